// patch-server and nginx + php-fpm under a slowloris attack, and patch-server's memory under a
// header flood, each figure next to a reference measured in the same run.
//
//   server_attack [--slow N] [--silent N] [--seconds N]
//
// Defaults: 500 connections that send one more header byte every 2 s and 100 silent ones, from
// 127.0.0.2 upward (50 per address), for 15 s; meanwhile a normal client from 127.0.0.1 fetches
// files.xml and posts a batch of 100 names every 250 ms, on a new connection each time. The
// reference: the same client for 2 s before the attack.
// The flood: 64 connections that send header lines until the server ends them, up to 400 MB in
// all; the figure is patch-server's peak resident memory (VmHWM) after it, beside the peak after
// the normal requests alone.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/command_options.h"
#include "testkit/attack_load.h"
#include "testkit/file_helpers.h"
#include "testkit/http_client.h"
#include "testkit/php_server.h"
#include "testkit/raw_connection.h"
#include "testkit/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Settings {
  int slow = 500;
  int silent = 100;
  int seconds = 15;
};

// The patch-server program on any free port of 127.0.0.1, ended with the object.
class PatchServerProcess {
 public:
  explicit PatchServerProcess(const fs::path& root) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const std::string rootText = root.string();
    const char* argv[] = {LAUNCHER_PATCH_SERVER_PROGRAM, "--root", rootText.c_str(), nullptr};
    posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    char line[256] = "";
    const ssize_t got = read(ends[0], line, sizeof line - 1);
    close(ends[0]);
    base_ = std::string(line, got > 0 ? static_cast<std::size_t>(got) : 0);
    base_ = base_.substr(0, base_.find('\n'));
  }
  ~PatchServerProcess() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  const std::string& BaseAddress() const { return base_; }
  // The peak resident memory so far, in KiB.
  long PeakKib() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  std::string base_;
};

// 1,000 small files and a files.xml of 100 KB; the batch names the first 100.
std::vector<std::string> WriteContent(const fs::path& root) {
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = "data\\" + std::to_string(i % 10) + "\\f" + std::to_string(i) + ".bz2";
    testing_support::WriteFile(
        root / "data" / std::to_string(i % 10) / ("f" + std::to_string(i) + ".bz2"),
        std::string(2000, static_cast<char>('a' + i % 26)));
    if (names.size() < 100) names.push_back(name);
  }
  testing_support::WriteFile(root / "files.xml", std::string(100000, 'x'));
  return names;
}

struct Latency {
  double median = 0;
  double worst = 0;
};

struct Latencies {
  Latency list;
  Latency batch;
};

Latency Summary(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  return {seconds[seconds.size() / 2], seconds.back()};
}

double Seconds(const std::function<bool()>& request) {
  const auto start = Clock::now();
  if (!request()) throw std::runtime_error("a normal request failed");
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A list fetch and a batch, each on a new connection, every `pause` until `span` has passed.
Latencies Measure(const std::string& base, const std::vector<std::string>& names,
                  std::chrono::milliseconds span, std::chrono::milliseconds pause) {
  std::vector<double> list;
  std::vector<double> batch;
  for (const auto end = Clock::now() + span; list.empty() || Clock::now() < end;) {
    list.push_back(Seconds([&] { return testing_support::Get(base, "files.xml").status == 200; }));
    batch.push_back(Seconds([&] { return testing_support::PostBatch(base, names).status == 200; }));
    std::this_thread::sleep_for(pause);
  }
  return {Summary(list), Summary(batch)};
}

void PrintRow(const char* what, const Latencies& latencies) {
  std::printf("  %-22s %9.4f %9.4f %9.4f %9.4f\n", what, latencies.list.median,
              latencies.list.worst, latencies.batch.median, latencies.batch.worst);
}

// The attack lasts past patch-server's 10 s header deadline and nginx's client_header_timeout,
// so the servers end slow connections and the attacker opens them again meanwhile.
void CompareUnderAttack(const char* server, const std::string& base,
                        const std::vector<std::string>& names, const Settings& settings) {
  std::printf("%s: a normal client's seconds (median, worst)\n  %-22s %9s %9s %9s %9s\n", server,
              "", "list", "worst", "batch", "worst");
  Measure(base, names, std::chrono::milliseconds(0), std::chrono::milliseconds(0));  // warm-up
  PrintRow("quiet (reference)",
           Measure(base, names, std::chrono::seconds(2), std::chrono::milliseconds(100)));
  const testing_support::AttackLoad attack(
      testing_support::PortOf(base),
      {settings.slow, settings.silent, 50, std::chrono::milliseconds(2000)});
  PrintRow("slowloris + silent", Measure(base, names, std::chrono::seconds(settings.seconds),
                                         std::chrono::milliseconds(250)));
  std::printf("  attack connections the server ended meanwhile: %d\n\n", attack.Reconnects());
}

// Connections that send header lines until the server ends them or `total` bytes went out.
void FloodHeaders(int port, int connections, std::size_t total) {
  std::vector<testing_support::RawConnection> open;
  for (int i = 0; i < connections; ++i) {
    open.emplace_back(port, "127.0.0." + std::to_string(2 + i / 50));
    open.back().Send("GET /files.xml HTTP/1.1\r\nHost: x\r\n");
  }
  const std::string lines = [] {
    std::string text;
    while (text.size() < 64 * 1024) text += "X-Flood: " + std::string(100, 'f') + "\r\n";
    return text;
  }();
  std::vector<bool> ended(open.size(), false);
  for (std::size_t sent = 0; sent < total;) {
    bool any = false;
    for (std::size_t i = 0; i < open.size(); ++i) {
      if (ended[i] || !open[i].Send(lines)) {
        ended[i] = true;
        continue;
      }
      sent += lines.size();
      any = true;
    }
    if (!any) break;
  }
}

void ReportFlood(const PatchServerProcess& server) {
  const long quiet = server.PeakKib();
  FloodHeaders(testing_support::PortOf(server.BaseAddress()), 64, std::size_t{400} << 20);
  std::printf(
      "patch-server's peak resident memory: %.1f MiB after a header flood of 64 "
      "connections (up to 400 MB offered); %.1f MiB after normal requests alone\n",
      static_cast<double>(server.PeakKib()) / 1024, static_cast<double>(quiet) / 1024);
}

// Both ends of every attack connection live in this machine: room for them all.
void RaiseDescriptorLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!bench::ReadOptionsOrShowUsage(argc, argv,
                                     {{"--slow", &settings.slow},
                                      {"--silent", &settings.silent},
                                      {"--seconds", &settings.seconds}},
                                     0, "server_attack [--slow N] [--silent N] [--seconds N]")) {
    return 2;
  }
  RaiseDescriptorLimit();
  const testing_support::TempFolder temp;
  const fs::path content = temp.Path() / "content";
  const std::vector<std::string> names = WriteContent(content);
  const PatchServerProcess patch(content);
  CompareUnderAttack("patch-server", patch.BaseAddress(), names, settings);
  const testing_support::PhpServer php(content);
  CompareUnderAttack("nginx + php-fpm", php.BaseAddress(), names, settings);
  ReportFlood(patch);
  return 0;
}

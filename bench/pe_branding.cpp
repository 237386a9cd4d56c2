// Branding a launcher-sized executable, as `pakwright brand` will: read the file, read its
// resources, replace the settings record (64832) and the image pack (1), write the new file. The
// reference, measured in the same run on the same file: a plain copy (read the file, write it).
//
//   pe_branding FILE.exe [--pack FILE] [--rounds N]     (default: the pack's own bytes reversed;
//                                                        9 rounds)
//
// Each round runs both in a child process of their own, so that the peak resident memory of each
// (ru_maxrss of the child) is its own; the figures are the medians over the rounds.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/command_options.h"
#include "platform/files.h"
#include "tools/pakwright/pe_resources.h"

namespace {

using tools::brand::kRcDataType;

struct Figures {
  double seconds;
  double cpuSeconds;  // user + system, which a loaded machine blurs less than wall time
  double peakMiB;
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

std::vector<std::byte> Read(const std::string& path) {
  return platform::ReadWholeFile(std::filesystem::path(path).u16string()).value();
}

void Write(const std::string& path, std::span<const std::byte> bytes) {
  if (!platform::WriteWholeFile(std::filesystem::path(path).u16string(), bytes)) std::exit(3);
}

void Copy(const std::string& in, const std::string& out, const std::vector<std::byte>&) {
  Write(out, Read(in));
}

void Brand(const std::string& in, const std::string& out, const std::vector<std::byte>& pack) {
  const std::vector<std::byte> file = Read(in);
  tools::brand::ResourceSet set = tools::brand::ReadPeResources(file);
  set.Put(kRcDataType, std::uint16_t{64832}, std::vector<std::byte>(389, std::byte{0x33}), 1033);
  set.Put(kRcDataType, std::uint16_t{1}, pack, 1033);
  Write(out, tools::brand::WritePeResources(file, set, false));
}

using Job =
    std::function<void(const std::string&, const std::string&, const std::vector<std::byte>&)>;

// Runs the job in a child process: its wall time, the child's processor time and peak resident
// memory.
Figures InChild(const Job& job, const std::string& in, const std::string& out,
                const std::vector<std::byte>& pack) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    job(in, out, pack);
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(2);
  return {seconds, Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
          static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// The executable's own image pack, reversed: a pack of the same size with other bytes. The file is
// gone from memory before the children start.
std::vector<std::byte> OwnPackReversed(const std::string& exe) {
  const tools::brand::ResourceSet set = tools::brand::ReadPeResources(Read(exe));
  const tools::brand::Resource* own = set.Find(kRcDataType, std::uint16_t{1});
  if (!own) std::exit(1);
  return {own->data.rbegin(), own->data.rend()};
}

double Median(const std::vector<Figures>& rounds, double Figures::*figure) {
  std::vector<double> values;
  for (const Figures& f : rounds) values.push_back(f.*figure);
  std::ranges::sort(values);
  return values[values.size() / 2];
}

void Print(const char* what, const std::vector<Figures>& rounds) {
  std::printf("%s: %.1f ms (processor %.1f ms), peak %.1f MiB\n", what,
              Median(rounds, &Figures::seconds) * 1e3, Median(rounds, &Figures::cpuSeconds) * 1e3,
              Median(rounds, &Figures::peakMiB));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pe_branding FILE.exe [--pack FILE] [--rounds N]\n");
    return 1;
  }
  const std::string exe = argv[1];
  std::string packPath;
  int rounds = 9;
  if (!bench::ReadOptionsOrShowUsage(argc - 1, argv + 1,
                                     {{"--pack", &packPath}, {"--rounds", &rounds}}, 1,
                                     "pe_branding FILE.exe [--pack FILE] [--rounds N]"))
    return 1;
  const std::vector<std::byte> pack = packPath.empty() ? OwnPackReversed(exe) : Read(packPath);
  const std::string out =
      (std::filesystem::temp_directory_path() / "pe-branding-bench.exe").string();
  std::vector<Figures> copies;
  std::vector<Figures> brands;
  for (int round = 0; round < rounds; ++round) {
    copies.push_back(InChild(Copy, exe, out, pack));
    brands.push_back(InChild(Brand, exe, out, pack));
  }
  std::filesystem::remove(out);
  const double mib = static_cast<double>(std::filesystem::file_size(exe)) / (1024.0 * 1024.0);
  std::printf("file: %.2f MiB, pack: %.2f MiB, %d rounds (medians)\n", mib,
              static_cast<double>(pack.size()) / (1024.0 * 1024.0), rounds);
  Print("brand", brands);
  Print("copy ", copies);
  std::printf("ratio: wall %.2f, processor %.2f, peak %.2f\n",
              Median(brands, &Figures::seconds) / Median(copies, &Figures::seconds),
              Median(brands, &Figures::cpuSeconds) / Median(copies, &Figures::cpuSeconds),
              Median(brands, &Figures::peakMiB) / Median(copies, &Figures::peakMiB));
  return 0;
}

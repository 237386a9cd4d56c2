// Batch throughput of patch-server and of nginx + php-fpm with download.php, measured in one run on
// the same published folder of small files, with the launcher's own request form: a POST of the
// bzip2-compressed, percent-escaped name list, on a reused connection per client.
//
//   server_throughput [--files N] [--batch NAMES] [--clients N] [--passes N]
//
// Defaults: 10,000 files, batches of 100 names, 2 clients, 10 passes over all files per server,
// then the launcher's shape: every file in one batch (they fit its 18 MiB batch limit).
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/count_options.h"
#include "testkit/file_helpers.h"
#include "testkit/http_client.h"
#include "testkit/php_server.h"
#include "testkit/running_patch_server.h"
#include "testkit/temp_folder.h"
#include "tools/publish/publish_command.h"

namespace {

namespace fs = std::filesystem;

struct Settings {
  int files = 10000;
  int batch = 100;
  int clients = 2;
  int passes = 10;
};

// The published folder: small files of 200 to 4,000 bytes of text-like content.
struct Content {
  testing_support::TempFolder temp;
  std::vector<std::string> names;    // as the launcher requests them
  std::vector<std::uint64_t> sizes;  // of each .bz2
};

void Publish(Content& content, int count) {
  std::mt19937 random(42);
  const std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do ";
  for (int i = 0; i < count; ++i) {
    std::string text;
    const std::size_t length = 200 + random() % 3800;
    while (text.size() < length)
      text += words.substr(random() % words.size(), 7) + std::to_string(random() % 1000);
    const std::string relative =
        "data/" + std::to_string(i % 50) + "/file" + std::to_string(i) + ".txt";
    testing_support::WriteFile(content.temp.Path() / "game" / relative, text);
  }
  std::ostringstream log;
  const fs::path out = content.temp.Path() / "content";
  if (publish::RunPublish({(content.temp.Path() / "game").string(), out.string()}, log, log,
                          false) != 0) {
    throw std::runtime_error("publish failed: " + log.str());
  }
  for (int i = 0; i < count; ++i) {
    const std::string folder = std::to_string(i % 50);
    content.names.push_back("data\\" + folder + "\\file" + std::to_string(i) + ".txt.bz2");
    content.sizes.push_back(
        fs::file_size(out / "data" / folder / ("file" + std::to_string(i) + ".txt.bz2")));
  }
}

std::size_t Count(char*, std::size_t size, std::size_t count, void* received) {
  *static_cast<std::uint64_t*>(received) += size * count;
  return size * count;
}

struct Batch {
  std::string body;
  std::uint64_t expectedBytes = 0;
  int files = 0;
};

std::vector<Batch> Batches(const Content& content, int perBatch) {
  std::vector<Batch> batches;
  for (std::size_t first = 0; first < content.names.size(); first += perBatch) {
    Batch batch;
    std::vector<std::string> names;
    for (std::size_t i = first; i < std::min(content.names.size(), first + perBatch); ++i) {
      names.push_back(content.names[i]);
      batch.expectedBytes += content.sizes[i];
    }
    batch.body = testing_support::BatchBody(names);
    batch.files = static_cast<int>(names.size());
    batches.push_back(std::move(batch));
  }
  return batches;
}

struct Result {
  double seconds = 0;
  double requests = 0;
  double files = 0;
  double bytes = 0;
};

// One client: takes batches from the shared index and POSTs them on one reused handle.
void Client(const std::string& url, const std::vector<Batch>& batches,
            std::atomic<std::size_t>& next, std::size_t total, std::atomic<std::uint64_t>& bytes) {
  CURL* handle = curl_easy_init();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_POST, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Count);
  for (std::size_t i = next++; i < total; i = next++) {
    const Batch& batch = batches[i % batches.size()];
    std::uint64_t received = 0;
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, batch.body.c_str());
    if (curl_easy_perform(handle) != CURLE_OK || received != batch.expectedBytes) {
      std::cerr << "a batch came back wrong (" << received << " of " << batch.expectedBytes
                << " bytes)\n";
      std::exit(1);
    }
    bytes += received;
  }
  curl_easy_cleanup(handle);
}

Result Measure(const std::string& base, const std::vector<Batch>& batches, int clients,
               int passes) {
  const std::size_t total = batches.size() * passes;
  std::atomic<std::size_t> next = 0;
  std::atomic<std::uint64_t> bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < clients; ++i) {
      threads.emplace_back([&] { Client(base + "download.php", batches, next, total, bytes); });
    }
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::uint64_t files = 0;
  for (const Batch& batch : batches) files += batch.files;
  return {elapsed.count(), static_cast<double>(total), static_cast<double>(files * passes),
          static_cast<double>(bytes.load())};
}

void PrintRow(const char* server, const Result& result) {
  std::printf("  %-15s %10.1f %11.0f %9.1f %9.2f\n", server, result.requests / result.seconds,
              result.files / result.seconds, result.bytes / result.seconds / 1e6, result.seconds);
}

void Compare(const char* title, const std::string& patchBase, const std::string& phpBase,
             const std::vector<Batch>& batches, int clients, int passes) {
  std::printf("%s\n  %-15s %10s %11s %9s %9s\n", title, "server", "requests/s", "files/s", "MB/s",
              "seconds");
  const Result patch = Measure(patchBase, batches, clients, passes);
  PrintRow("patch-server", patch);
  const Result php = Measure(phpBase, batches, clients, passes);
  PrintRow("nginx+php-fpm", php);
  std::printf("  ratio patch-server / nginx+php-fpm: %.2f\n\n", php.seconds / patch.seconds);
}

Settings ReadSettings(int argc, char** argv) {
  Settings settings;
  bench::ReadCountOptions(argc, argv,
                          {{"--files", &settings.files},
                           {"--batch", &settings.batch},
                           {"--clients", &settings.clients},
                           {"--passes", &settings.passes}},
                          1);
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  try {
    settings = ReadSettings(argc, argv);
  } catch (const std::exception&) {
    std::cerr
        << "usage: server_throughput [--files N] [--batch NAMES] [--clients N] [--passes N]\n";
    return 2;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  Content content;
  Publish(content, settings.files);
  std::uint64_t total = 0;
  for (const std::uint64_t size : content.sizes) total += size;
  std::printf("%d files published, %.1f MB of .bz2 (%.0f bytes each on average)\n\n",
              settings.files, static_cast<double>(total) / 1e6,
              static_cast<double>(total) / settings.files);
  const fs::path folder = content.temp.Path() / "content";
  const testing_support::RunningPatchServer patch(folder);
  const testing_support::PhpServer php(folder);
  char title[160];
  std::snprintf(title, sizeof title, "batches of %d names, %d clients, %d passes over all files",
                settings.batch, settings.clients, settings.passes);
  Compare(title, patch.BaseAddress(), php.BaseAddress(), Batches(content, settings.batch),
          settings.clients, settings.passes);
  std::snprintf(title, sizeof title,
                "the launcher's shape: all %d files in one batch, 1 client, %d passes",
                settings.files, settings.passes);
  Compare(title, patch.BaseAddress(), php.BaseAddress(), Batches(content, settings.files), 1,
          settings.passes);
  curl_global_cleanup();
  return 0;
}

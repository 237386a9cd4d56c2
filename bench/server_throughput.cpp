// Batch throughput of patch-server and of nginx + php-fpm with download.php, measured in one run on
// the same published folder of small files, with the launcher's own request form: a POST of the
// bzip2-compressed, percent-escaped name list, on a reused connection per client.
//
//   server_throughput [--files N] [--batch NAMES] [--clients N] [--passes N]
//   server_throughput --php-reference FILE [--rounds N] [--files N] [--batch NAMES] [--clients N]
//                     [--passes N]
//
// Defaults: 10,000 files, batches of 100 names, 2 clients, 10 passes over all files per server,
// then the launcher's shape: every file in one batch (they fit its 18 MiB batch limit).
// With --php-reference: download.php against the reference script (an earlier download.php),
// by the processor time of the servers per request, in both shapes, `rounds` turns each (default
// 7) of `passes` passes (default 1 here).
#include <curl/curl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/batch_load.h"
#include "bench/command_options.h"
#include "bench/php_processor_time.h"
#include "testkit/php_server.h"
#include "testkit/running_patch_server.h"

namespace {

struct Settings {
  int files = 10000;
  int batch = 100;
  int clients = 2;
  int passes = 0;  // not given: the mode's default
  int rounds = 7;
  std::string reference;
};

void PrintRow(const char* server, const bench::LoadResult& result) {
  std::printf("  %-15s %10.1f %11.0f %9.1f %9.2f\n", server, result.requests / result.seconds,
              result.files / result.seconds, result.bytes / result.seconds / 1e6, result.seconds);
}

void Compare(const std::string& title, const std::string& patchBase, const std::string& phpBase,
             const std::vector<bench::Batch>& batches, int clients, int passes) {
  std::printf("%s\n  %-15s %10s %11s %9s %9s\n", title.c_str(), "server", "requests/s", "files/s",
              "MB/s", "seconds");
  const bench::LoadResult patch = bench::PostBatches(patchBase, batches, clients, passes);
  PrintRow("patch-server", patch);
  const bench::LoadResult php = bench::PostBatches(phpBase, batches, clients, passes);
  PrintRow("nginx+php-fpm", php);
  std::printf("  ratio patch-server / nginx+php-fpm: %.2f\n\n", php.seconds / patch.seconds);
}

std::string ManyTitle(const Settings& settings) {
  return "batches of " + std::to_string(settings.batch) + " names, " +
         std::to_string(settings.clients) + " clients, " + std::to_string(settings.passes) +
         " passes over all files";
}

std::string LauncherTitle(const Settings& settings) {
  return "the launcher's shape: all " + std::to_string(settings.files) + " files in one batch, " +
         "1 client, " + std::to_string(settings.passes) + " passes";
}

void CompareServers(const bench::PublishedFiles& files, const Settings& settings) {
  const testing_support::RunningPatchServer patch(files.Folder());
  const testing_support::PhpServer php(files.Folder());
  Compare(ManyTitle(settings), patch.BaseAddress(), php.BaseAddress(),
          bench::Batches(files, settings.batch), settings.clients, settings.passes);
  Compare(LauncherTitle(settings), patch.BaseAddress(), php.BaseAddress(),
          bench::Batches(files, settings.files), 1, settings.passes);
}

void CompareProcessorTime(const bench::PublishedFiles& files, const Settings& settings) {
  bench::ProcessorTimeSettings cost{settings.reference, settings.clients, settings.passes,
                                    settings.rounds};
  bench::ComparePhpProcessorTime(files, bench::Batches(files, settings.batch), ManyTitle(settings),
                                 cost);
  cost.clients = 1;
  bench::ComparePhpProcessorTime(files, bench::Batches(files, settings.files),
                                 LauncherTitle(settings), cost);
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!bench::ReadOptionsOrShowUsage(
          argc, argv,
          {{"--files", &settings.files},
           {"--batch", &settings.batch},
           {"--clients", &settings.clients},
           {"--passes", &settings.passes},
           {"--rounds", &settings.rounds},
           {"--php-reference", &settings.reference}},
          1,
          "server_throughput [--php-reference FILE [--rounds N]] [--files N] [--batch NAMES] "
          "[--clients N] [--passes N]")) {
    return 2;
  }
  if (settings.passes == 0) settings.passes = settings.reference.empty() ? 10 : 1;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  bench::PublishedFiles files;
  bench::Publish(files, settings.files);
  std::uint64_t total = 0;
  for (const std::uint64_t size : files.sizes) total += size;
  std::printf("%d files published, %.1f MB of .bz2 (%.0f bytes each on average)\n\n",
              settings.files, static_cast<double>(total) / 1e6,
              static_cast<double>(total) / settings.files);
  if (settings.reference.empty()) {
    CompareServers(files, settings);
  } else {
    CompareProcessorTime(files, settings);
  }
  curl_global_cleanup();
  return 0;
}

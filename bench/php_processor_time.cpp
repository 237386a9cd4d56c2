/*
 * Measures the processor time that php-fpm's pool and nginx spend per request, for download.php
 * and for a reference script serving the same folder. Stretch snapshots the processor time of each
 * server's processes, runs one PostBatches load and turns the difference into per-request figures.
 * ComparePhpProcessorTime warms both servers up, runs the rounds, and prints each round and the
 * median ratios.
 */
#include "bench/php_processor_time.h"

#include <algorithm>
#include <cstdio>

#include "testkit/php_server.h"
#include "testkit/process_stats.h"

namespace bench {
namespace {

using testing_support::PhpServer;
using testing_support::ProcessorTime;

// Microseconds of processor time per request.
struct Spent {
  double pool = 0;
  double nginx = 0;

  double Servers() const { return pool + nginx; }
};

Spent Stretch(const PhpServer& server, const std::vector<Batch>& batches,
              const ProcessorTimeSettings& settings) {
  // The process lists are taken once, before the load, and these same lists are read again after
  // it.
  const std::vector<int> pool = server.PoolProcesses();
  const std::vector<int> nginx = server.NginxProcesses();
  const auto poolBefore = ProcessorTime(pool);
  const auto nginxBefore = ProcessorTime(nginx);
  const LoadResult load =
      PostBatches(server.BaseAddress(), batches, settings.clients, settings.passes);
  // Each difference's count is scaled by 1e-3 and divided by the requests posted (batches times
  // passes).
  const double perRequest = 1e-3 / load.requests;
  return {static_cast<double>((ProcessorTime(pool) - poolBefore).count()) * perRequest,
          static_cast<double>((ProcessorTime(nginx) - nginxBefore).count()) * perRequest};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // An even count averages the two middle values: 4 ratios give the mean of the 2nd and 3rd
  // smallest, while 7 give the 4th.
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

void ComparePhpProcessorTime(const PublishedFiles& files, const std::vector<Batch>& batches,
                             const std::string& title, const ProcessorTimeSettings& settings) {
  const PhpServer current(files.Folder());
  const PhpServer reference(files.Folder(), {.script = settings.reference});
  Stretch(current, batches, settings);  // warm-up: caches, opcache, workers
  Stretch(reference, batches, settings);
  std::printf("%s\n  processor time per request, microseconds (pool; pool + nginx)\n",
              title.c_str());
  std::printf("  %5s %12s %12s %7s %12s %12s %7s\n", "round", "download.php", "reference", "ratio",
              "with nginx", "reference", "ratio");
  std::vector<double> poolRatios;
  std::vector<double> serverRatios;
  for (int round = 0; round < settings.rounds; ++round) {
    Spent now;
    Spent before;
    // The order alternates, with current first on even rounds, so neither script always runs right
    // after the other's load.
    if (round % 2 == 0) {
      now = Stretch(current, batches, settings);
      before = Stretch(reference, batches, settings);
    } else {
      before = Stretch(reference, batches, settings);
      now = Stretch(current, batches, settings);
    }
    // A ratio above 1 means download.php spent more processor time per request than the reference.
    poolRatios.push_back(now.pool / before.pool);
    serverRatios.push_back(now.Servers() / before.Servers());
    std::printf("  %5d %12.1f %12.1f %7.3f %12.1f %12.1f %7.3f\n", round + 1, now.pool, before.pool,
                poolRatios.back(), now.Servers(), before.Servers(), serverRatios.back());
  }
  std::printf("  median ratio download.php / reference: %.3f (pool), %.3f (pool + nginx)\n\n",
              Median(poolRatios), Median(serverRatios));
}

}  // namespace bench

#pragma once
// download.php against a reference script (an earlier download.php), each under its own nginx +
// php-fpm on the same published folder, by the processor time that the servers' processes spend
// per request. On a machine shared with other work a wall-clock figure moves by a factor of two;
// the time the servers themselves spend on the processor moves far less. The two take turns, the
// order changing every round, and the figure is the median of the rounds' ratios.
#include <filesystem>
#include <string>
#include <vector>

#include "bench/batch_load.h"

namespace bench {

struct ProcessorTimeSettings {
  std::filesystem::path reference;
  int clients = 2;
  int passes = 1;  // over all batches, per server and round
  int rounds = 7;
};

// Prints a row per round (microseconds per request: php-fpm's pool, and pool and nginx together,
// for download.php and the reference) and the median ratios.
void ComparePhpProcessorTime(const PublishedFiles& files, const std::vector<Batch>& batches,
                             const std::string& title, const ProcessorTimeSettings& settings);

}  // namespace bench

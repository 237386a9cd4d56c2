#pragma once
// The servers' benchmark load: a published folder of small files, and clients that post batches
// of its names in the launcher's own request form (the bzip2-compressed, percent-escaped name
// list), each on one reused connection.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/temp_folder.h"

namespace bench {

// Small files of 200 to 4,000 bytes of text-like content, published.
struct PublishedFiles {
  testing_support::TempFolder temp;
  std::vector<std::string> names;    // as the launcher requests them
  std::vector<std::uint64_t> sizes;  // of each .bz2

  std::filesystem::path Folder() const { return temp.Path() / "content"; }
};

// Writes and publishes `count` files; throws std::runtime_error when publish fails.
void Publish(PublishedFiles& files, int count);

struct Batch {
  std::string body;
  std::uint64_t expectedBytes = 0;
  int files = 0;
};

// All the files, `perBatch` names a batch, in order.
std::vector<Batch> Batches(const PublishedFiles& files, int perBatch);

struct LoadResult {
  double seconds = 0;
  double requests = 0;
  double files = 0;
  double bytes = 0;
};

// `clients` threads post the batches `passes` times over to baseAddress + "download.php", as fast
// as the server answers. Ends the program when an answer is not the bytes the batch asked for.
LoadResult PostBatches(const std::string& baseAddress, const std::vector<Batch>& batches,
                       int clients, int passes);

}  // namespace bench

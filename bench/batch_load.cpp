/*
 * Builds and drives the benchmark load. Publish writes seeded pseudo-random text files, runs
 * publish over them, and records each file's launcher-style name and .bz2 size. Batches groups
 * those names into request bodies, each with the byte count its answer must have. PostBatches
 * starts client threads that share one atomic index into the batches and POST them until the total
 * is reached. Publish must run first, because Batches reads only the names and sizes it filled.
 */
#include "bench/batch_load.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "testkit/file_helpers.h"
#include "testkit/http_client.h"
#include "tools/publish/publish_command.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// libcurl write callback: adds the chunk's size to the counter given as WRITEDATA and returns the
// whole size, since any other return makes libcurl abort the transfer.
std::size_t Count(char*, std::size_t size, std::size_t count, void* received) {
  *static_cast<std::uint64_t*>(received) += size * count;
  return size * count;
}

// One client: takes batches from the shared index and POSTs them on one reused handle.
void Client(const std::string& url, const std::vector<Batch>& batches,
            std::atomic<std::size_t>& next, std::size_t total, std::atomic<std::uint64_t>& bytes) {
  CURL* handle = curl_easy_init();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_POST, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Count);
  // Each client claims its next index atomically, so no two threads post the same index. The
  // modulo repeats the batches: 3 batches and 2 passes give indices 0 to 5, which post batches 0,
  // 1, 2, 0, 1, 2.
  for (std::size_t i = next++; i < total; i = next++) {
    const Batch& batch = batches[i % batches.size()];
    std::uint64_t received = 0;
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
    // POSTFIELDS does not copy the body, so batch.body must stay alive until the transfer ends;
    // the batches vector outlives every thread.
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

}  // namespace

void Publish(PublishedFiles& files, int count) {
  // A fixed seed gives the same files, and so the same expected sizes, on every run.
  std::mt19937 random(42);
  const std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do ";
  for (int i = 0; i < count; ++i) {
    std::string text;
    // Lengths run from 200 to 3,999 bytes; the loop below may overshoot by one word piece.
    const std::size_t length = 200 + random() % 3800;
    while (text.size() < length)
      text += words.substr(random() % words.size(), 7) + std::to_string(random() % 1000);
    const std::string relative =
        "data/" + std::to_string(i % 50) + "/file" + std::to_string(i) + ".txt";
    testing_support::WriteFile(files.temp.Path() / "game" / relative, text);
  }
  std::ostringstream log;
  if (publish::RunPublish({(files.temp.Path() / "game").string(), files.Folder().string()}, log,
                          log, false) != 0) {
    throw std::runtime_error("publish failed: " + log.str());
  }
  for (int i = 0; i < count; ++i) {
    const std::string folder = std::to_string(i % 50);
    // Names use backslashes and the .bz2 suffix, as the launcher requests them; sizes come from
    // the published folder in the same order as the names.
    files.names.push_back("data\\" + folder + "\\file" + std::to_string(i) + ".txt.bz2");
    files.sizes.push_back(fs::file_size(files.Folder() / "data" / folder /
                                        ("file" + std::to_string(i) + ".txt.bz2")));
  }
}

std::vector<Batch> Batches(const PublishedFiles& files, int perBatch) {
  std::vector<Batch> batches;
  // The last batch takes the rest: 120 files at 50 a batch give 50, 50 and 20.
  for (std::size_t first = 0; first < files.names.size(); first += perBatch) {
    Batch batch;
    std::vector<std::string> names;
    for (std::size_t i = first; i < std::min(files.names.size(), first + perBatch); ++i) {
      names.push_back(files.names[i]);
      batch.expectedBytes += files.sizes[i];
    }
    batch.body = testing_support::BatchBody(names);
    batch.files = static_cast<int>(names.size());
    batches.push_back(std::move(batch));
  }
  return batches;
}

LoadResult PostBatches(const std::string& baseAddress, const std::vector<Batch>& batches,
                       int clients, int passes) {
  // With no batches, total is 0 and no client indexes the empty vector.
  const std::size_t total = batches.size() * passes;
  std::atomic<std::size_t> next = 0;
  std::atomic<std::uint64_t> bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < clients; ++i) {
      threads.emplace_back(
          [&] { Client(baseAddress + "download.php", batches, next, total, bytes); });
    }
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::uint64_t files = 0;
  for (const Batch& batch : batches) files += batch.files;
  return {elapsed.count(), static_cast<double>(total), static_cast<double>(files * passes),
          static_cast<double>(bytes.load())};
}

}  // namespace bench

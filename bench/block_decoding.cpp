// How block-parallel decoding scales with its workers: one .bz2 file decoded in memory, fed in
// 16 KiB chunks as libcurl delivers them, by 1, 2, ... workers, against libbz2 decoding the same
// stream on one thread (what `bzip2 -d` does, without its file I/O).
//
//   block_decoding FILE.bz2 [WORKERS...]     (default 1 2 3 4 8)
#include <bzlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/parallel_bz2_decoder.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds for libbz2 alone; the decoded size in `size`.
double OneThread(std::string input, std::size_t& size) {
  const auto start = std::chrono::steady_clock::now();
  bz_stream stream{};
  BZ2_bzDecompressInit(&stream, 0, 0);
  stream.next_in = input.data();
  stream.avail_in = static_cast<unsigned>(input.size());
  std::array<char, 65536> buffer;
  int result = BZ_OK;
  size = 0;
  while (result == BZ_OK) {
    stream.next_out = buffer.data();
    stream.avail_out = buffer.size();
    result = BZ2_bzDecompress(&stream);
    size += buffer.size() - stream.avail_out;
  }
  BZ2_bzDecompressEnd(&stream);
  if (result != BZ_STREAM_END) std::exit(1);
  return Seconds(start);
}

double Parallel(const std::string& input, unsigned workers, std::size_t& size) {
  engine::ParallelBz2Decoder decoder(workers);
  decoder.Init();  // the workers start here, outside the measured time
  const auto start = std::chrono::steady_clock::now();
  size = 0;
  const engine::bz2::DecodedSink sink = [&size](std::span<const char> bytes) {
    size += bytes.size();
    return true;
  };
  engine::DecodeResult result = engine::DecodeResult::kNeedInput;
  for (std::size_t at = 0; at < input.size() && result == engine::DecodeResult::kNeedInput;) {
    std::string_view chunk = std::string_view(input).substr(at, 16384);
    at += chunk.size();
    result = decoder.Decompress(chunk, sink);
  }
  if (result != engine::DecodeResult::kStreamEnd) std::exit(1);
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: block_decoding FILE.bz2 [WORKERS...]\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<unsigned> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(static_cast<unsigned>(std::atoi(argv[i])));
  if (counts.empty()) counts = {1, 2, 3, 4, 8};
  std::size_t size = 0;
  const double reference = OneThread(input, size);
  std::printf("libbz2 on one thread: %.2f s, %.0f MB/s of output\n", reference,
              static_cast<double>(size) / reference / 1e6);
  for (const unsigned workers : counts) {
    std::size_t decoded = 0;
    const double seconds = Parallel(input, workers, decoded);
    if (decoded != size) return 1;
    std::printf("%u worker%s: %.2f s, speed-up %.2f\n", workers, workers == 1 ? "" : "s", seconds,
                reference / seconds);
  }
  return 0;
}

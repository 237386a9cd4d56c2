// How block-parallel decoding scales with its workers: one .bz2 file decoded in memory, fed in
// 16 KiB chunks as libcurl delivers them, by 1, 2, ... workers, against libbz2 decoding the same
// stream on one thread (what `bzip2 -d` does, without its file I/O).
//
//   block_decoding FILE.bz2 [WORKERS...]     (default 1 2 3 4 8)
#include <bzlib.h>
#include <sys/resource.h>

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

// Wall-clock seconds, and the process's CPU seconds (every thread), since a start.
struct Clock {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = CpuSeconds();

  static double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
  double Wall() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  }
  double Cpu() const { return CpuSeconds() - cpu; }
};

struct Times {
  double wall;
  double cpu;
};

// Times of libbz2 alone; the decoded size in `size`.
Times OneThread(std::string input, std::size_t& size) {
  const Clock clock;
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
  return {clock.Wall(), clock.Cpu()};
}

Times Parallel(const std::string& input, unsigned workers, std::size_t& size) {
  engine::ParallelBz2Decoder decoder(workers);
  decoder.Init();  // the workers start here, outside the measured time
  const Clock clock;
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
  return {clock.Wall(), clock.Cpu()};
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
  const Times reference = OneThread(input, size);
  std::printf("libbz2 on one thread: %.2f s (CPU %.2f s), %.1f MB/s of output\n", reference.wall,
              reference.cpu, static_cast<double>(size) / reference.wall / 1e6);
  for (const unsigned workers : counts) {
    std::size_t decoded = 0;
    const Times times = Parallel(input, workers, decoded);
    if (decoded != size) return 1;
    std::printf("%u worker%s: %.2f s (CPU %.2f s), speed-up %.2f, CPU %.2f of libbz2's\n", workers,
                workers == 1 ? "" : "s", times.wall, times.cpu, reference.wall / times.wall,
                times.cpu / reference.cpu);
  }
  return 0;
}

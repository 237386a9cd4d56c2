// How block-parallel decoding scales with its workers: one .bz2 file decoded in memory, fed in
// 16 KiB chunks as libcurl delivers them, by 1, 2, ... workers, against libbz2 decoding the same
// stream on one thread (what `bzip2 -d` does, without its file I/O).
//
//   block_decoding FILE.bz2 [--rounds N] [WORKERS...]     (default 3 rounds; 1 2 3 4 8 workers)
//
// Single runs on a shared machine move by a fifth, so libbz2 is measured again right before each
// run of the decoder: every ratio compares two runs taken close in time, and the figures printed
// are medians over the rounds.
#include <bzlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One worker count's rounds: each pairs a libbz2 run with the decoder's run that followed it.
struct Rounds {
  std::vector<double> referenceWall, referenceCpu, wall, cpu, speedUp, cpuShare;

  void Add(const Times& reference, const Times& times) {
    referenceWall.push_back(reference.wall);
    referenceCpu.push_back(reference.cpu);
    wall.push_back(times.wall);
    cpu.push_back(times.cpu);
    speedUp.push_back(reference.wall / times.wall);
    cpuShare.push_back(times.cpu / reference.cpu);
  }
};

void Print(unsigned workers, const Rounds& rounds) {
  const auto [low, high] = std::minmax_element(rounds.speedUp.begin(), rounds.speedUp.end());
  std::printf(
      "%u worker%s: %.2f s (CPU %.2f s) against libbz2's %.2f s (CPU %.2f s): speed-up %.2f"
      " (rounds %.2f to %.2f), CPU %.2f of libbz2's\n",
      workers, workers == 1 ? "" : "s", Median(rounds.wall), Median(rounds.cpu),
      Median(rounds.referenceWall), Median(rounds.referenceCpu), Median(rounds.speedUp), *low,
      *high, Median(rounds.cpuShare));
}

struct Options {
  const char* path = nullptr;
  unsigned rounds = 3;
  std::vector<unsigned> workers;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  if (argc < 2) return false;
  options.path = argv[1];
  for (int i = 2; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--rounds" && i + 1 < argc) {
      options.rounds = static_cast<unsigned>(std::atoi(argv[++i]));
    } else {
      options.workers.push_back(static_cast<unsigned>(std::atoi(argv[i])));
    }
  }
  if (options.workers.empty()) options.workers = {1, 2, 3, 4, 8};
  return options.rounds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: block_decoding FILE.bz2 [--rounds N] [WORKERS...]\n");
    return 2;
  }
  std::ifstream file(options.path, std::ios::binary);
  const std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::size_t size = 0;
  OneThread(input, size);  // a warm-up, and the decoded size every run must match
  std::printf("%.1f MB decoded, medians of %u rounds\n", static_cast<double>(size) / 1e6,
              options.rounds);
  std::vector<Rounds> rounds(options.workers.size());
  for (unsigned round = 0; round < options.rounds; ++round) {
    for (std::size_t i = 0; i < options.workers.size(); ++i) {
      std::size_t decoded = 0;
      const Times reference = OneThread(input, decoded);
      const Times times = Parallel(input, options.workers[i], decoded);
      if (decoded != size) return 1;
      rounds[i].Add(reference, times);
    }
  }
  for (std::size_t i = 0; i < options.workers.size(); ++i) Print(options.workers[i], rounds[i]);
  return 0;
}

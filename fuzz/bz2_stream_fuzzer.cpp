// Feeds arbitrary bytes to libbz2 and to the block-parallel decoder, in chunks of a size the input
// picks: the parallel decoder ends a stream exactly where and how libbz2 does, delivers only what
// libbz2 decodes, and never ends one that libbz2 refuses.
#include <bzlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/parallel_bz2_decoder.h"

namespace {

// Bigger outputs are skipped: a few input bytes can decode to tens of MiB of runs.
constexpr std::size_t kOutputLimit = 1 << 20;

struct Reference {
  int result = BZ_OK;
  std::string output;
  std::size_t taken = 0;
};

Reference DecodeWithLibbz2(std::string_view stream) {
  Reference reference;
  bz_stream bz{};
  if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK) std::abort();
  std::string input(stream);
  bz.next_in = input.data();
  bz.avail_in = static_cast<unsigned>(input.size());
  std::array<char, 65536> buffer;
  while (reference.result == BZ_OK && reference.output.size() <= kOutputLimit) {
    bz.next_out = buffer.data();
    bz.avail_out = buffer.size();
    reference.result = BZ2_bzDecompress(&bz);
    reference.output.append(buffer.data(), buffer.size() - bz.avail_out);
    if (reference.result == BZ_OK && bz.avail_out > 0) break;  // all input taken
  }
  reference.taken = input.size() - bz.avail_in;
  BZ2_bzDecompressEnd(&bz);
  return reference;
}

engine::ParallelBz2Decoder& Decoder(unsigned workers) {
  static std::array<engine::ParallelBz2Decoder, 3> decoders{
      engine::ParallelBz2Decoder(1), engine::ParallelBz2Decoder(2), engine::ParallelBz2Decoder(3)};
  return decoders[workers - 1];
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t chunk = 1 + data[0] % 64 * (data[0] % 5 == 0 ? 997 : 1);
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Reference reference = DecodeWithLibbz2(stream);
  if (reference.output.size() > kOutputLimit) return 0;
  engine::ParallelBz2Decoder& decoder = Decoder(1 + data[0] % 3);
  std::string output;
  decoder.Init();
  engine::DecodeResult result = engine::DecodeResult::kNeedInput;
  std::size_t taken = 0;
  for (std::size_t from = 0; from < stream.size() && result == engine::DecodeResult::kNeedInput;) {
    std::string_view input = stream.substr(from, chunk);
    from += input.size();
    result = decoder.Decompress(input, [&output](std::span<const char> bytes) {
      output.append(bytes.data(), bytes.size());
      return true;
    });
    taken = from - input.size();
  }
  Check(reference.output.starts_with(output));
  Check((result == engine::DecodeResult::kStreamEnd) == (reference.result == BZ_STREAM_END));
  Check((result == engine::DecodeResult::kNotBzip2) == (reference.result == BZ_DATA_ERROR_MAGIC));
  if (result == engine::DecodeResult::kStreamEnd) {
    Check(output == reference.output);
    Check(taken == reference.taken);
  }
  return 0;
}

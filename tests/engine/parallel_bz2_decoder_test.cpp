#include "engine/parallel_bz2_decoder.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/batch_request.h"

namespace engine {
namespace {

constexpr std::uint64_t kBlockMagic = 0x314159265359;
constexpr std::uint64_t kEndMagic = 0x177245385090;

// Bytes drawn from `values` with no byte repeating the one before (no runs, so no run-length
// counts join the block's byte map).
std::string NoRuns(const std::vector<int>& values, std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
  std::string out;
  while (out.size() < size) {
    const char next = static_cast<char>(values[pick(random)]);
    if (out.empty() || out.back() != next) out.push_back(next);
  }
  return out;
}

// Content whose every block carries `magic` in its coded bits: a block writes which of the 16
// ranges of byte values it uses (16 bits), then the used values of each range (16 bits each).
// Using exactly the ranges and values that spell the magic puts it there.
std::string SpellsInEveryBlock(std::uint64_t magic, std::size_t size) {
  const unsigned ranges = magic >> 32 & 0xFFFF;
  std::vector<unsigned> maps = {static_cast<unsigned>(magic >> 16 & 0xFFFF),
                                static_cast<unsigned>(magic & 0xFFFF)};
  std::vector<int> values;
  for (int range = 0; range < 16; ++range) {
    if ((ranges >> (15 - range) & 1) == 0) continue;
    const unsigned map = maps.empty() ? 0x8000 : maps.front();
    if (!maps.empty()) maps.erase(maps.begin());
    for (int value = 0; value < 16; ++value) {
      if (map >> (15 - value) & 1) values.push_back(range * 16 + value);
    }
  }
  return NoRuns(values, size, 7);
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(size, '\0');
  for (char& byte : out) byte = static_cast<char>(random());
  return out;
}

std::string Text(std::size_t size) {
  std::string out;
  for (int line = 0; out.size() < size; ++line) {
    out +=
        "line " + std::to_string(line) + ": the quick brown fox " + std::to_string(line * 7) + "\n";
  }
  return out.substr(0, size);
}

// What the decoder made of a stream fed in pieces.
struct Decoded {
  DecodeResult result = DecodeResult::kNeedInput;
  std::string output;
  std::string rest;  // what the stream's end left of the input
};

// Feeds `stream` cut at `cuts` (stream offsets, ascending) until a result other than kNeedInput.
Decoded Decode(ParallelBz2Decoder& decoder, const std::string& stream,
               std::vector<std::size_t> cuts) {
  Decoded decoded;
  const bz2::DecodedSink sink = [&decoded](std::span<const char> bytes) {
    decoded.output.append(bytes.data(), bytes.size());
    return true;
  };
  decoder.Init();
  cuts.push_back(stream.size());
  std::size_t from = 0;
  for (const std::size_t to : cuts) {
    std::string_view input = std::string_view(stream).substr(from, to - from);
    from = to;
    decoded.result = decoder.Decompress(input, sink);
    if (decoded.result == DecodeResult::kNeedInput) continue;
    decoded.rest = std::string(input) + stream.substr(from);
    break;
  }
  return decoded;
}

std::vector<std::size_t> Every(std::size_t step, std::size_t size) {
  std::vector<std::size_t> cuts;
  for (std::size_t at = step; at < size; at += step) cuts.push_back(at);
  return cuts;
}

std::string Libbz2(const std::string& stream, std::size_t size) {
  std::string out(size + 1, '\0');
  auto length = static_cast<unsigned>(out.size());
  std::string in = stream;
  EXPECT_EQ(BZ2_bzBuffToBuffDecompress(out.data(), &length, in.data(),
                                       static_cast<unsigned>(in.size()), 0, 0),
            BZ_OK);
  out.resize(length);
  return out;
}

struct Content {
  const char* name;
  std::string bytes;
  int level;
};

const std::vector<Content>& Contents() {
  static const std::vector<Content> kContents = {
      {"empty", "", 9},
      {"one block of text", Text(20'000), 9},
      {"false block magics", SpellsInEveryBlock(kBlockMagic, 150'000), 1},
      {"false end magics", SpellsInEveryBlock(kEndMagic, 150'000), 1},
      {"incompressible, two blocks", RandomBytes(150'000, 3), 1},
  };
  return kContents;
}

TEST(ParallelBz2DecoderTest, ChunksOfEverySizeDecodeLikeLibbz2) {
  for (const Content& content : Contents()) {
    const std::string stream = Bz2Compress(content.bytes, content.level, 0, 0);
    ASSERT_EQ(Libbz2(stream, content.bytes.size()), content.bytes) << content.name;
    // Every chunk size with several workers, and a few with one.
    const std::pair<unsigned, std::size_t> runs[] = {
        {3, 1}, {1, 13}, {3, 4096}, {1, stream.size()}, {3, stream.size()}};
    for (const auto& [workers, step] : runs) {
      SCOPED_TRACE(std::string(content.name) + ", workers " + std::to_string(workers) +
                   ", chunks of " + std::to_string(step));
      ParallelBz2Decoder decoder(workers);
      const Decoded decoded = Decode(decoder, stream + "after", Every(step, stream.size() + 5));
      EXPECT_EQ(decoded.result, DecodeResult::kStreamEnd);
      EXPECT_TRUE(decoded.output == content.bytes);
      EXPECT_EQ(decoded.rest, "after");
      EXPECT_EQ(decoder.TotalIn(), static_cast<std::int64_t>(stream.size()));
    }
  }
}

TEST(ParallelBz2DecoderTest, ABlockBeyondTheKeptBudgetIsDecodedAgainInItsTurn) {
  // A level-9 block of zeros decodes to about 46 MB.
  const std::string content(47'000'000, '\0');
  const std::string stream = Bz2Compress(content, 9, 0, 0);
  ParallelBz2Decoder decoder(2);
  const Decoded decoded = Decode(decoder, stream, Every(7, stream.size()));
  EXPECT_EQ(decoded.result, DecodeResult::kStreamEnd);
  EXPECT_TRUE(decoded.output == content);
}

// Bits, most significant first.
class Bits {
 public:
  void Put(std::uint64_t value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) bits_.push_back((value >> bit & 1) != 0);
  }
  void PutFrom(const std::string& bytes, std::uint64_t from, std::uint64_t to) {
    for (std::uint64_t bit = from; bit < to; ++bit) bits_.push_back(BitOf(bytes, bit));
  }
  std::uint64_t Size() const { return bits_.size(); }
  std::string Bytes() const {
    std::string out((bits_.size() + 7) / 8, '\0');
    for (std::size_t bit = 0; bit < bits_.size(); ++bit) {
      if (bits_[bit]) out[bit / 8] = static_cast<char>(out[bit / 8] | 0x80 >> bit % 8);
    }
    return out;
  }
  static bool BitOf(const std::string& bytes, std::uint64_t bit) {
    return (static_cast<unsigned char>(bytes[bit / 8]) >> (7 - bit % 8) & 1) != 0;
  }
  static std::uint64_t Read(const std::string& bytes, std::uint64_t from, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 1 | (BitOf(bytes, from + i) ? 1 : 0);
    return value;
  }

 private:
  std::vector<bool> bits_;
};

// One stream of many blocks, spliced from single-block streams of `parts`; `boundaries` receives
// the bit where each block and the end begin.
std::string ManyBlocks(const std::vector<std::string>& parts,
                       std::vector<std::uint64_t>& boundaries) {
  Bits out;
  out.Put(0x425A6831, 32);  // "BZh1"
  std::uint32_t combined = 0;
  for (const std::string& part : parts) {
    const std::string single = Bz2Compress(part, 1, 0, 0);
    std::uint64_t end = single.size() * 8 - 80;
    while (Bits::Read(single, end, 48) != kEndMagic) --end;  // before the padding
    boundaries.push_back(out.Size());
    out.PutFrom(single, 32, end);
    const auto crc = static_cast<std::uint32_t>(Bits::Read(single, 80, 32));
    combined = (combined << 1 | combined >> 31) ^ crc;
  }
  boundaries.push_back(out.Size());
  out.Put(kEndMagic, 48);
  out.Put(combined, 32);
  return out.Bytes();
}

std::size_t CountMagic(const std::string& stream, std::uint64_t magic) {
  std::size_t count = 0;
  std::uint64_t window = 0;
  for (const char byte : stream) {
    window = window << 8 | static_cast<unsigned char>(byte);
    for (int shift = 7; shift >= 0; --shift) {
      if ((window >> shift & 0xFFFFFFFFFFFF) == magic) ++count;
    }
  }
  return count;
}

TEST(ParallelBz2DecoderTest, TheFixturesHoldFalseMagicsInsideBlocks) {
  const std::string blocks = Bz2Compress(SpellsInEveryBlock(kBlockMagic, 150'000), 1, 0, 0);
  EXPECT_EQ(CountMagic(blocks, kBlockMagic), 4u) << "2 blocks, each with one false magic";
  const std::string ends = Bz2Compress(SpellsInEveryBlock(kEndMagic, 150'000), 1, 0, 0);
  EXPECT_EQ(CountMagic(ends, kEndMagic), 3u) << "2 false ends and the true one";
}

TEST(ParallelBz2DecoderTest, AThousandBlocksCutAtEveryBoundaryAndInsideEveryBlock) {
  std::vector<std::string> parts;
  std::string content;
  for (int i = 0; i < 1000; ++i) {
    parts.push_back(i % 3 == 0 ? SpellsInEveryBlock(kEndMagic, 300 + i) : Text(200 + i));
    content += parts.back();
  }
  std::vector<std::uint64_t> boundaries;
  const std::string stream = ManyBlocks(parts, boundaries);
  ASSERT_EQ(Libbz2(stream, content.size()), content);
  // One decode cut at every boundary (on its byte, or one byte after) and inside every block.
  std::vector<std::size_t> cuts;
  for (std::size_t i = 1; i < boundaries.size(); ++i) {
    cuts.push_back((boundaries[i - 1] + boundaries[i]) / 16);
    cuts.push_back(boundaries[i] / 8 + i % 2);
  }
  ParallelBz2Decoder decoder(2);
  const Decoded decoded = Decode(decoder, stream, cuts);
  EXPECT_EQ(decoded.result, DecodeResult::kStreamEnd);
  EXPECT_TRUE(decoded.output == content);
}

// Flips one bit of the stream.
std::string Flipped(std::string stream, std::uint64_t bit) {
  stream[bit / 8] = static_cast<char>(stream[bit / 8] ^ 0x80 >> bit % 8);
  return stream;
}

TEST(ParallelBz2DecoderTest, DamagedStreamsNeverEndAndDeliverOnlyWholeBlocks) {
  const std::string content = SpellsInEveryBlock(kBlockMagic, 250'000);
  std::vector<std::string> parts = {content.substr(0, 90'000), content.substr(90'000, 90'000),
                                    content.substr(180'000)};
  std::vector<std::uint64_t> at;  // blocks at at[0..2], the end at at[3]
  const std::string stream = ManyBlocks(parts, at);
  const struct {
    const char* name;
    std::string stream;
    DecodeResult result;
    std::size_t blocksDelivered;  // a block is delivered once the boundary after it is proven
  } cases[] = {
      {"a bit of the first block's data", Flipped(stream, at[0] + 4000), DecodeResult::kDataError,
       0},
      {"a bit of the middle block's CRC", Flipped(stream, at[1] + 60), DecodeResult::kDataError, 1},
      {"a bit of the last block's data", Flipped(stream, at[3] - 100), DecodeResult::kDataError, 2},
      {"the middle block's magic", Flipped(stream, at[1] + 10), DecodeResult::kDataError, 0},
      {"the combined CRC", Flipped(stream, at[3] + 70), DecodeResult::kDataError, 3},
      {"the first block's magic", Flipped(stream, 40), DecodeResult::kDataError, 0},
      {"the header's letters", "BZx" + stream.substr(3), DecodeResult::kNotBzip2, 0},
      {"the header's level", "BZh0" + stream.substr(4), DecodeResult::kNotBzip2, 0},
      {"cut before the end", stream.substr(0, stream.size() - 3), DecodeResult::kNeedInput, 3},
      {"cut inside the last block", stream.substr(0, at[2] / 8 + 500), DecodeResult::kNeedInput, 2},
  };
  ParallelBz2Decoder decoder(2);
  for (const auto& damaged : cases) {
    SCOPED_TRACE(damaged.name);
    for (const std::size_t step : {std::size_t{4096}, damaged.stream.size()}) {
      const Decoded decoded = Decode(decoder, damaged.stream, Every(step, damaged.stream.size()));
      EXPECT_EQ(decoded.result, damaged.result);
      std::string whole;
      for (std::size_t i = 0; i < damaged.blocksDelivered; ++i) whole += parts[i];
      // Delivery lags behind arrival: a stream that waits for more may have fewer blocks out.
      if (damaged.result == DecodeResult::kNeedInput) {
        EXPECT_TRUE(whole.starts_with(decoded.output));
      } else {
        EXPECT_TRUE(decoded.output == whole);
      }
    }
  }
}

TEST(ParallelBz2DecoderTest, StreamsBackToBackEndOneByOne) {
  const std::string first = Text(150'000), second = RandomBytes(120'000, 5);
  const std::string both = Bz2Compress(first, 1, 0, 0) + Bz2Compress(second, 1, 0, 0);
  ParallelBz2Decoder decoder(2);
  for (const std::size_t step : {std::size_t{1000}, both.size()}) {
    const Decoded one = Decode(decoder, both, Every(step, both.size()));
    EXPECT_EQ(one.result, DecodeResult::kStreamEnd);
    EXPECT_TRUE(one.output == first);
    const Decoded two = Decode(decoder, one.rest, Every(step, one.rest.size()));
    EXPECT_EQ(two.result, DecodeResult::kStreamEnd);
    EXPECT_TRUE(two.output == second);
    EXPECT_EQ(two.rest, "");
  }
}

// The launcher ends the workers after every update run, some waiting for work, some decoding a
// block of a cut transfer. Ending them races with their waking; a wake-up lost there hangs the
// launcher at its exit, so the race is run many times over.
TEST(ParallelBz2DecoderTest, WorkersEndWhetherTheyWaitOrDecode) {
  const std::vector<std::string> parts = {Text(3000), Text(2000)};
  std::vector<std::uint64_t> at;  // blocks at at[0..1], the end at at[2]
  const std::string stream = ManyBlocks(parts, at);
  // Cut after the second block's magic: the first block is on a worker.
  const std::string cut = stream.substr(0, at[1] / 8 + 20);
  ParallelBz2Decoder decoder(2);
  for (int round = 0; round < 250; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (round % 2 == 0) {
      const Decoded decoded = Decode(decoder, stream, {});
      ASSERT_EQ(decoded.result, DecodeResult::kStreamEnd);
      ASSERT_TRUE(decoded.output == parts[0] + parts[1]);
    } else {
      ASSERT_EQ(Decode(decoder, cut, {}).result, DecodeResult::kNeedInput);
    }
    decoder.StopWorkers();
  }
}

TEST(ParallelBz2DecoderTest, AnEndedDecoderTakesNothing) {
  ParallelBz2Decoder decoder(1);
  std::string_view input = "BZh9";
  EXPECT_EQ(decoder.Decompress(input, [](std::span<const char>) { return true; }),
            DecodeResult::kIdle);
}

}  // namespace
}  // namespace engine

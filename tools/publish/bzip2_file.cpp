#include "tools/publish/bzip2_file.h"

#include <bzlib.h>

#include <cassert>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "tools/publish/utf8_paths.h"

namespace publish {
namespace {

constexpr int kBlockSize100k = 9;

// The compressor's state, ended on every path out.
class Compressor {
 public:
  // Only a lack of memory stops bzip2 from starting; it must not pass unseen in a release build.
  Compressor() {
    if (BZ2_bzCompressInit(&stream_, kBlockSize100k, 0, 0) != BZ_OK) {
      throw std::runtime_error("bzip2 cannot start a compression (out of memory)");
    }
  }
  ~Compressor() { BZ2_bzCompressEnd(&stream_); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // Feeds `input` (all of it) and writes what comes out; returns true once the stream has ended.
  bool Step(std::vector<char>& input, std::size_t count, int action, std::ostream& out) {
    stream_.next_in = input.data();
    stream_.avail_in = static_cast<unsigned>(count);
    int result = BZ_RUN_OK;
    do {
      char output[1 << 16];
      stream_.next_out = output;
      stream_.avail_out = sizeof output;
      result = BZ2_bzCompress(&stream_, action);
      assert(result == BZ_RUN_OK || result == BZ_FINISH_OK || result == BZ_STREAM_END);
      out.write(output, static_cast<std::streamsize>(sizeof output - stream_.avail_out));
    } while (stream_.avail_in > 0 || result == BZ_FINISH_OK);
    return result == BZ_STREAM_END;
  }

 private:
  bz_stream stream_{};
};

}  // namespace

std::int64_t CompressFile(const std::filesystem::path& source,
                          const std::filesystem::path& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + Utf8Text(source));
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + Utf8Text(target));
  Compressor compressor;
  std::vector<char> buffer(1 << 16);
  bool ended = false;
  while (!ended) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.bad()) throw std::runtime_error("cannot read " + Utf8Text(source));
    const bool last = in.eof();
    ended = compressor.Step(buffer, static_cast<std::size_t>(in.gcount()),
                            last ? BZ_FINISH : BZ_RUN, out);
  }
  out.close();
  if (!out) throw std::runtime_error("cannot write " + Utf8Text(target));
  return static_cast<std::int64_t>(std::filesystem::file_size(target));
}

}  // namespace publish

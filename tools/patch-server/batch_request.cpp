#include "tools/patch-server/batch_request.h"

#include <bzlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text_rules.h"
#include "tools/patch-server/beneath_open.h"

namespace patch_server {
namespace {

// The value of the last field called `name` (PHP keeps the last), or nothing.
std::optional<std::string> FormField(std::string_view body, std::string_view name) {
  std::optional<std::string> value;
  while (true) {
    const std::size_t end = body.find('&');
    const std::string_view pair = body.substr(0, end);
    const std::size_t equals = pair.find('=');
    if (FormDecode(pair.substr(0, equals)) == name) {
      value = equals == std::string_view::npos ? "" : FormDecode(pair.substr(equals + 1));
    }
    if (end == std::string_view::npos) return value;
    body.remove_prefix(end + 1);
  }
}

struct Decompressed {
  std::string text;
  bool malformed = false;
  bool tooLong = false;
};

// Decompresses the first bzip2 stream of `data` and stops once the output passes `limit`: a bomb
// never grows past one piece beyond it. Bytes after the stream are ignored; a stream cut short is
// malformed, as PHP's bzread reads it.
Decompressed DecompressBounded(std::string_view data, std::size_t limit) {
  bz_stream stream{};
  if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return {"", true, false};
  stream.next_in = const_cast<char*>(data.data());
  stream.avail_in = static_cast<unsigned>(data.size());
  Decompressed result;
  int status = BZ_OK;
  bool more = !data.empty();
  while (status == BZ_OK && more && result.text.size() <= limit) {
    char output[1 << 16];
    stream.next_out = output;
    stream.avail_out = sizeof output;
    status = BZ2_bzDecompress(&stream);
    result.text.append(output, sizeof output - stream.avail_out);
    // A full piece may leave decoded bytes behind even when all input is taken.
    more = stream.avail_in > 0 || stream.avail_out == 0;
  }
  BZ2_bzDecompressEnd(&stream);
  result.tooLong = result.text.size() > limit;
  // A stream cut short is no launcher's request either; an empty field is an empty list.
  result.malformed = !result.tooLong && status != BZ_STREAM_END && !data.empty();
  return result;
}

std::optional<Refusal> CheckName(std::string_view name) {
  if (!name.ends_with(".bz2")) {
    return Refusal{400, "Bad request: not a .bz2 name: " + std::string(name) + "\n"};
  }
  if (!IsPlainRelativePath(RelativePath(name))) {
    return Refusal{400,
                   "Bad request: unsafe name in the request list: " + std::string(name) + "\n"};
  }
  return std::nullopt;
}

// Where each name starts, or the refusal for a list with a bad name or more names than a batch
// can hold. Offsets, not strings: a list of a million names must not become a million strings.
std::variant<std::vector<std::uint32_t>, Refusal> NameStarts(std::string_view list) {
  std::vector<std::uint32_t> starts;
  for (std::size_t position = 0; position <= list.size();) {
    if (starts.size() == kMostNames) {
      return Refusal{
          400, "Bad request: more than " + std::to_string(kMostNames) + " names in one batch\n"};
    }
    starts.push_back(static_cast<std::uint32_t>(position));
    if (auto refusal = CheckName(NextName(list, position))) return *refusal;
  }
  return starts;
}

// The first name, in list order, that repeats one before it. Sorted by name and then by place,
// each repeat sits right after an equal name; the earliest of them is the first repeat.
std::optional<std::string_view> FirstRepeat(std::string_view list,
                                            std::vector<std::uint32_t> starts) {
  const auto name = [list](std::uint32_t start) {
    std::size_t position = start;
    return NextName(list, position);
  };
  std::sort(starts.begin(), starts.end(), [&name](std::uint32_t a, std::uint32_t b) {
    const int order = name(a).compare(name(b));
    return order != 0 ? order < 0 : a < b;
  });
  std::optional<std::uint32_t> first;
  for (std::size_t i = 1; i < starts.size(); ++i) {
    if (name(starts[i]) == name(starts[i - 1]) && (!first || starts[i] < *first)) first = starts[i];
  }
  if (!first) return std::nullopt;
  return name(*first);
}

std::optional<Refusal> CheckNames(std::string_view list) {
  auto starts = NameStarts(list);
  if (auto* refusal = std::get_if<Refusal>(&starts)) return *refusal;
  const auto repeat = FirstRepeat(list, std::move(std::get<std::vector<std::uint32_t>>(starts)));
  if (!repeat) return std::nullopt;
  return Refusal{400, "Bad request: a name is requested twice: " + std::string(*repeat) + "\n"};
}

}  // namespace

std::string FormDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool escape = text[i] == '%' && i + 2 < text.size() &&
                        platform::HexDigitValue(text[i + 1]) >= 0 &&
                        platform::HexDigitValue(text[i + 2]) >= 0;
    if (escape) {
      decoded += static_cast<char>(platform::HexDigitValue(text[i + 1]) * 16 +
                                   platform::HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i] == '+' ? ' ' : text[i];
    }
  }
  return decoded;
}

std::string RelativePath(std::string_view name) {
  return platform::ForwardSlashes(name);
}

Refusal BodyTooLarge() {
  return {413, "Request too large: the body is over " + std::to_string(kLongestBody) + " bytes\n"};
}

Refusal NotAFormPost(bool isPost) {
  if (!isPost) return {405, "Method not allowed: download.php takes a POST\n"};
  return {400, "Bad request: send the form as application/x-www-form-urlencoded\n"};
}

std::string_view NextName(std::string_view list, std::size_t& position) {
  const std::size_t end = std::min(list.find('*', position), list.size());
  const std::string_view name = list.substr(position, end - position);
  position = end + 1;
  return name;
}

std::variant<std::string, Refusal> ReadBatchRequest(std::string_view formBody) {
  const std::optional<std::string> field = FormField(formBody, "files");
  if (!field) return Refusal{400, "Bad request: the form has no \"files\" field\n"};
  const Decompressed list = DecompressBounded(*field, kLongestList);
  if (list.malformed) return Refusal{400, "Bad request: \"files\" is not bzip2 data\n"};
  if (list.tooLong) {
    return Refusal{
        400, "Bad request: the request list is over " + std::to_string(kLongestList) + " bytes\n"};
  }
  if (list.text.empty()) return Refusal{400, "Bad request: the request list is empty\n"};
  if (auto refusal = CheckNames(list.text)) return *refusal;
  return list.text;
}

}  // namespace patch_server

#pragma once
// The request of a download.php batch: a form with one field, "files", that holds the
// percent-escaped bzip2 form of the requested names joined by "*". server/download.php reads it by
// the same rules and answers with the same texts; keep the two in step.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace patch_server {

// A request body beyond this is refused before it is read (HTTP 413). The launcher's largest
// batches (a few hundred thousand names) stay far below it.
constexpr std::size_t kLongestBody = 16 * 1024 * 1024;
// The decompressed name list may not grow beyond this: it bounds a bzip2 bomb.
constexpr std::size_t kLongestList = 16 * 1024 * 1024;
// The most names one batch can need. The launcher ends a batch with the entry that takes the
// summed .bz2 sizes of its entries past 18 MiB, and publish never writes a .bz2 below 14 bytes
// (the stream of an empty file), so every name but the last brings at least 14 bytes:
// 18 MiB / 14 + 1. Refusing more bounds the work of one request before any answer leaves.
constexpr std::size_t kMostNames = 18 * 1024 * 1024 / 14 + 1;

// A refused request: the HTTP status and the plain text that explains it.
struct Refusal {
  int status = 400;
  std::string text;
};

// The decompressed request list (the names as the launcher wrote them, backslashes and ".bz2" at
// the end, joined by "*") once every name has been checked, or the refusal for a body that is not
// such a request: no "files" field, a field that is not bzip2 data, a list beyond kLongestList, an
// empty list, more than kMostNames names, a name that is empty, does not end in ".bz2", is
// absolute, or has an empty, "." or ".." component, or a name given twice (the answer would carry
// the file twice: one small request could ask for gigabytes).
std::variant<std::string, Refusal> ReadBatchRequest(std::string_view formBody);

// The name that starts at `position` of a request list; moves `position` past it and its "*"
// (beyond the end after the last name).
std::string_view NextName(std::string_view list, std::size_t& position);

// The text for a body over kLongestBody (status 413).
Refusal BodyTooLarge();
// The text for a request that is not a form POST (405 or 400).
Refusal NotAFormPost(bool isPost);

// Form decoding as PHP does it: "+" is a blank, "%" and two hexadecimal digits one byte, and any
// other "%" stays as it is.
std::string FormDecode(std::string_view text);

// The name's path below the content folder: backslashes become "/".
std::string RelativePath(std::string_view name);

}  // namespace patch_server

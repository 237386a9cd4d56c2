#pragma once
// A small HTTP client for tests and benchmarks (libcurl), with the batch request built exactly as
// the launcher builds it: the names joined by "*", compressed in one call with bzip2 block size 9,
// every byte but A-Z a-z 0-9 - . _ ~ percent-escaped, sent as the form field "files".
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct HttpAnswer {
  long status = 0;  // 0 when the transfer failed
  std::string body;
  std::string contentType;
};

// The names as the launcher lists them ("a\b.dat.bz2") become the body "files=...".
std::string BatchBody(const std::vector<std::string>& names);
// The percent-escaped bzip2 form of `list` (the launcher's escaping).
std::string EscapedBzip2(std::string_view list);

// POSTs a batch to baseAddress + "download.php".
HttpAnswer PostBatch(const std::string& baseAddress, const std::vector<std::string>& names);
// POSTs `body` with the given content type; an empty type sends none at all.
HttpAnswer Post(const std::string& url, const std::string& body, const std::string& contentType);
// GETs `target` from `baseAddress` with the path sent exactly as given (no "." or ".." squashing).
HttpAnswer Get(const std::string& baseAddress, const std::string& target);

}  // namespace testing_support

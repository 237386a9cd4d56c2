/*
 * Builds the addresses an update run fetches: the base address plus the list's name, or plus a
 * path with slashes for backslashes, percent-escaped through libcurl and ended by ".bz2". Per-file
 * paths are escaped as UTF-8 and get their slashes back; launcher paths are escaped in the system
 * code page.
 */
#include "engine/urls.h"

#include <curl/curl.h>

#include <memory>

#include "engine/text_conversions.h"
#include "platform/text.h"

namespace engine {
namespace {

std::u16string WithSlashes(std::u16string_view path) {
  std::u16string text(path);
  for (char16_t& c : text) {
    if (c == u'\\') c = u'/';
  }
  return text;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement is never searched again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

}  // namespace

std::string PercentEscape(std::string_view bytes) {
  // libcurl allocates the escaped copy and curl_free releases it; a failed escape gives an empty
  // string.
  const std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(nullptr, bytes.data(), static_cast<int>(bytes.size())), &curl_free);
  return escaped ? std::string(escaped.get()) : std::string();
}

std::string ListUrl(std::u16string_view baseAddress) {
  return platform::ToSystemCodePage(std::u16string(baseAddress) + u"files.xml");
}

std::string PerFileUrl(std::u16string_view baseAddress, std::u16string_view path) {
  std::string url =
      platform::ToSystemCodePage(baseAddress) + PercentEscape(ToUtf8(WithSlashes(path))) + ".bz2";
  ReplaceAll(url, "%2F", "/");
  return url;
}

std::string LauncherUrl(std::u16string_view baseAddress, std::u16string_view path) {
  return platform::ToSystemCodePage(baseAddress) +
         PercentEscape(platform::ToSystemCodePage(WithSlashes(path) + u".bz2"));
}

}  // namespace engine

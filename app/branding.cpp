/*
 * Turns the bytes of the BRANDING resource into a Branding. ParseBranding drops a UTF-8 byte-order
 * mark, splits the text at each '\n' and hands every line to ReadLine. ReadLine trims the line,
 * skips comments and uses Field to find the member that the key sets. A repeated key overwrites
 * the earlier value, and a key that Field does not list throws.
 */
#include "app/branding.h"

#include <string_view>

#include "platform/exception.h"
#include "platform/resources.h"
#include "platform/text.h"

namespace app {
namespace {

std::string_view Trimmed(std::string_view text) {
  // A carriage return counts as a blank, so files with CRLF line endings parse the same as files
  // with LF.
  const auto first = text.find_first_not_of(" \t\r");
  // A line of blanks only trims to empty, and ReadLine then skips it.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::u16string* Field(Branding& branding, std::string_view key) {
  if (key == "caption") return &branding.caption;
  if (key == "website") return &branding.website;
  if (key == "account") return &branding.account;
  if (key == "discord") return &branding.discord;
  if (key == "facebook") return &branding.facebook;
  if (key == "forum") return &branding.forum;
  if (key == "news") return &branding.news;
  return nullptr;
}

void ReadLine(Branding& branding, std::string_view line) {
  line = Trimmed(line);
  if (line.empty() || line.front() == ';' || line.front() == '#') return;
  const auto equals = line.find('=');
  // A line without '=' gets no field, so it is refused like an unknown key: a bare "website"
  // throws.
  std::u16string* field =
      equals == std::string_view::npos ? nullptr : Field(branding, Trimmed(line.substr(0, equals)));
  if (!field) {
    throw platform::Exception(u"Branding: unknown line \"" + platform::Utf16FromUtf8(line) + u"\"");
  }
  *field = platform::Utf16FromUtf8(Trimmed(line.substr(equals + 1)));
}

}  // namespace

Branding ParseBranding(std::span<const std::byte> text) {
  std::string_view rest(reinterpret_cast<const char*>(text.data()), text.size());
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  Branding branding;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    ReadLine(branding, rest.substr(0, end));
    // A last line without '\n' is still read, and text that ends in '\n' adds no extra empty line.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return branding;
}

Branding LoadBranding() {
  const auto bytes = platform::FindResourceData(platform::ResourceType::kRcData, u"BRANDING");
  if (!bytes) throw platform::Exception(u"No branding resource!");
  return ParseBranding(*bytes);
}

}  // namespace app

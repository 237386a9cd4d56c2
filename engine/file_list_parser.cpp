/*
 * Parses files.xml into a FileSet and an optional self entry. The body loses a UTF-8 byte-order
 * mark and has its line endings turned into LF before pugixml parses it. A document holding any
 * timestamp element is refused, a leading self child is read apart, and each later child of the
 * root becomes an entry. Refusals show a message box and return false, while malformed hashes and
 * timestamps throw from the entry readers. `files` is swapped out before the entry loop so that a
 * refusal can put the caller's set back.
 */
#include "engine/file_list_parser.h"

#include <bit>
#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "engine/path_safety.h"
#include "engine/text_conversions.h"
#include "platform/exception.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/text_rules.h"

namespace engine {
namespace {

constexpr std::u16string_view kRefusalCaption = u"Error in XML file!";

void ShowRefusal(std::u16string_view text) {
  platform::ShowMessageBox(text, kRefusalCaption, platform::MessageIcon::kError);
}

// The body as text lines, each followed by one LF: CR LF, LF and a lone CR all end a line.
std::string NormalisedLines(std::string_view body) {
  std::string text;
  text.reserve(body.size() + 1);
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\r') {
      // A CR LF pair is taken as one ending, so "a\r\nb" becomes "a\nb\n" rather than holding an
      // empty line.
      if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
      text += '\n';
    } else {
      text += body[i];
    }
  }
  // A non-empty text always ends in LF; an empty body stays empty.
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

// A UTF-8 byte-order mark is dropped: the list is UTF-8 either way.
std::string_view WithoutByteOrderMark(std::string_view body) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  return body.substr(0, kBom.size()) == kBom ? body.substr(kBom.size()) : body;
}

bool HasTimestampElement(const pugi::xml_document& document) {
  // find_node searches the whole tree, so a timestamp element is refused at any depth, not only
  // among the entries.
  return document.find_node([](const pugi::xml_node& node) {
    return std::string_view(node.name()) == "timestamp";
  }) != pugi::xml_node();
}

// The entry's sha256 attribute, when the launcher reads them and the entry has one.
void ReadSha256Attribute(const pugi::xml_node& node, Sha256Attributes sha256, File& entry) {
  const pugi::xml_attribute attribute = node.attribute("sha256");
  // With kIgnored the attribute is not parsed at all, so a malformed sha256 value throws only when
  // attributes are read.
  if (sha256 == Sha256Attributes::kRead && attribute) entry.sha256 = ReadSha256(attribute.value());
}

File ReadSelfEntry(const pugi::xml_node& node, Sha256Attributes sha256) {
  File self;
  self.path = FromUtf8(node.attribute("path").value());
  ParseSelfHash(self, node.attribute("hash").value());
  const pugi::xml_attribute size = node.attribute("size");
  // A self element without a size attribute gets -1, while a file entry without one gets 0.
  self.size = size ? size.as_llong() : -1;
  ReadSha256Attribute(node, sha256, self);
  return self;
}

// The fields in the list's order, so that a hash error comes before a timestamp error.
File ReadFileEntry(const pugi::xml_node& node, Sha256Attributes sha256) {
  // The element's name alone decides criticality: "critical" is critical and any other name is
  // ordinary. `once` counts when present with any value.
  File entry(std::string_view(node.name()) == "critical", static_cast<bool>(node.attribute("once")),
             FromUtf8(node.attribute("path").value()), node.attribute("hash").value(),
             node.attribute("size").as_llong(0), 0.0);
  // Like once, any value counts; Windows reads it and has nothing to do with it.
  entry.runnable = static_cast<bool>(node.attribute("exec"));
  // Without the attribute the entry keeps timestamp 0.
  if (const pugi::xml_attribute timestamp = node.attribute("timestamp")) {
    entry.timestamp = ReadTimestamp(timestamp.value());
  }
  ReadSha256Attribute(node, sha256, entry);
  return entry;
}

bool RefuseUnsafePath(const std::u16string& path) {
  if (IsSafeRelativePath(path)) return false;
  ShowRefusal(u"Invalid XML (unsafe path \"" + path + u"\")!");
  return true;
}

}  // namespace

double ReadTimestamp(std::string_view text) {
  std::uint64_t bits = 0;
  int significant = 0;
  for (const char c : text) {
    const int digit = platform::HexDigitValue(c);
    // Counts digits from the first nonzero one, so leading zeros are free: "00003ff0000000000000"
    // passes, while 17 digits after a nonzero lead throw.
    significant += (significant > 0 || digit > 0);
    if (digit < 0 || significant > 16) {
      throw platform::ConvertError(u"0x" + platform::Utf16FromUtf8(text));
    }
    bits = bits << 4 | static_cast<std::uint64_t>(digit);
  }
  // The loop does nothing for empty text, which would otherwise read as 0.0.
  if (text.empty()) throw platform::ConvertError(u"0x");
  // The digits are the double's bit pattern, for example "3ff0000000000000" gives 1.0.
  return std::bit_cast<double>(bits);
}

bool ParseFileList(std::string_view body, FileSet& files, File& self, Sha256Attributes sha256) {
  const std::string text = NormalisedLines(WithoutByteOrderMark(body));
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    ShowRefusal(platform::Utf16FromUtf8(parsed.description()));
    return false;
  }
  if (HasTimestampElement(document)) {
    ShowRefusal(u"Invalid XML (contains <timestamp />)!");
    return false;
  }
  pugi::xml_node node = document.document_element().first_child();
  File listSelf;
  // Only the first child can be the self entry; a later "self" element is read as an ordinary
  // entry.
  if (std::string_view(node.name()) == "self") {
    listSelf = ReadSelfEntry(node, sha256);
    // Refused before `files` is touched, so the caller's set and self are unchanged.
    if (RefuseUnsafePath(listSelf.path)) return false;
    node = node.next_sibling();
  }
  FileSet previous;
  previous.swap(files);
  for (; node; node = node.next_sibling()) {
    File entry = ReadFileEntry(node, sha256);
    if (RefuseUnsafePath(entry.path)) {
      // Puts the caller's set back, dropping the entries read so far.
      files.swap(previous);
      return false;
    }
    files.insert(std::move(entry));
  }
  // `self` changes only on success, and becomes a default File when the list has no self element.
  self = std::move(listSelf);
  return true;
}

}  // namespace engine

/*
 * Turns list entries into files.xml text and reads such text back with pugixml. Writing builds
 * each element as a string with a fixed attribute order. Reading takes an optional leading self
 * element and treats every later child as an entry keyed by path, lower-casing its hashes.
 * Timestamps that TimestampText wrote are read back through engine::ReadTimestamp.
 */
#include "tools/publish/file_list_xml.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <pugixml.hpp>
#include <stdexcept>

#include "engine/file_list_parser.h"
#include "platform/exception.h"

namespace publish {
namespace {

// Paths never hold < or " (publish refuses them), but the writer stays correct XML regardless.
std::string AttributeText(std::string_view text) {
  // Only &, < and " are escaped, since > and ' are legal inside a double-quoted attribute.
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// hash and sha256 go in unescaped because they hold hex digits only; the self element passes
// withTimestamp false and so gets no timestamp.
std::string ElementText(std::string_view name, const ListEntry& entry, bool withTimestamp) {
  std::string line = "<" + std::string(name) + " path=\"" + AttributeText(entry.path) +
                     "\" size=\"" + std::to_string(entry.size) + "\" hash=\"" + entry.hash + "\"";
  if (withTimestamp) line += " timestamp=\"" + TimestampText(entry.timestamp) + "\"";
  if (entry.once) line += " once=\"once\"";
  if (entry.exec) line += " exec=\"exec\"";
  if (!entry.sha256.empty()) line += " sha256=\"" + entry.sha256 + "\"";
  return line + "/>\n";
}

// Lowers only A-F (adding 32 maps 'A' to 'a'), so an upper-case hash in an earlier list reads the
// same as one written in lower case.
std::string LowerHash(std::string_view hash) {
  std::string lower(hash);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return (c >= 'A' && c <= 'F') ? static_cast<char>(c + 32) : c; });
  return lower;
}

ListEntry ReadEntry(const pugi::xml_node& node) {
  ListEntry entry;
  // Any element name other than "critical", including an unknown one, reads as a normal entry.
  entry.critical = std::string_view(node.name()) == "critical";
  entry.once = static_cast<bool>(node.attribute("once"));
  entry.exec = static_cast<bool>(node.attribute("exec"));
  entry.path = node.attribute("path").value();
  entry.hash = LowerHash(node.attribute("hash").value());
  entry.sha256 = LowerHash(node.attribute("sha256").value());
  // A missing size reads as 0.
  entry.size = node.attribute("size").as_llong(0);
  const pugi::xml_attribute timestamp = node.attribute("timestamp");
  try {
    // A missing timestamp is 0. A bad one turns the engine's exception into a runtime_error that
    // names the entry.
    entry.timestamp = timestamp ? engine::ReadTimestamp(timestamp.value()) : 0.0;
  } catch (const platform::Exception&) {
    throw std::runtime_error("bad timestamp \"" + std::string(timestamp.value()) + "\" of " +
                             entry.path);
  }
  return entry;
}

}  // namespace

std::string TimestampText(double timestamp) {
  // 17 bytes hold 16 digits and the terminator. For example, 1.0 has the bits 0x3FF0000000000000
  // and prints as "3FF0000000000000".
  char text[17];
  std::snprintf(text, sizeof text, "%016llX",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(timestamp)));
  return text;
}

std::string WriteFileList(const std::optional<ListEntry>& self,
                          const std::vector<ListEntry>& entries) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<files>\n";
  if (self) text += ElementText("self", *self, false);
  for (const ListEntry& entry : entries) {
    text += ElementText(entry.critical ? "critical" : "normal", entry, true);
  }
  return text + "</files>\n";
}

PublishedList ReadPublishedList(std::string_view xml) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
  if (!parsed) throw std::runtime_error(parsed.description());
  PublishedList list;
  // document_element() is the root, <files>; a self element counts only when it is the root's
  // first child.
  pugi::xml_node node = document.document_element().first_child();
  if (std::string_view(node.name()) == "self") {
    list.self = ReadEntry(node);
    node = node.next_sibling();
  }
  for (; node; node = node.next_sibling()) {
    ListEntry entry = ReadEntry(node);
    list.newestTimestamp = std::max(list.newestTimestamp, entry.timestamp);
    // A later entry with the same path replaces the earlier one, yet newestTimestamp has already
    // taken both into account.
    list.entries[entry.path] = std::move(entry);
  }
  return list;
}

}  // namespace publish

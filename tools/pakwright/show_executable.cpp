/*
 * Prints a readable summary of a launcher executable for pakwright show. ShowExecutable parses the
 * bytes and prints the program, version and format. It then prints the decoded settings record,
 * the branding lines and one SHA-256 per list key. Last comes every resource with its type, name
 * and size, in the order the reader met them.
 */
#include <openssl/evp.h>

#include <iomanip>
#include <sstream>

#include "platform/text.h"
#include "tools/pakwright/brand_command.h"
#include "tools/pakwright/launcher_executable.h"
#include "tools/pakwright/resource_edits.h"
#include "tools/pakwright/settings_lines.h"

namespace tools::brand {
namespace {

std::string KeyText(const ResourceKey& key) {
  if (const auto* id = std::get_if<std::uint16_t>(&key)) return std::to_string(*id);
  return "\"" + platform::Utf8FromUtf16(std::get<std::u16string>(key)) + "\"";
}

std::string TypeText(const ResourceKey& type) {
  const auto* id = std::get_if<std::uint16_t>(&type);
  // Known numeric types print by name; other types print as their number or their quoted name.
  if (id == nullptr) return KeyText(type);
  switch (*id) {
    case kIconType:
      return "ICON";
    case kStringType:
      return "STRING";
    case kRcDataType:
      return "RCDATA";
    case kGroupIconType:
      return "GROUP_ICON";
    case kManifestType:
      return "MANIFEST";
    default:
      return KeyText(type);
  }
}

std::string Sha256(const std::vector<std::byte>& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // size receives the digest length, which is 32 for SHA-256, so the loop prints 64 hex digits.
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  std::ostringstream hex;
  for (unsigned int i = 0; i < size; ++i) {
    // The cast to int prints the byte as a number, not a character. setw is set again on each pass
    // because it applies to one output only, so 0x0a prints as "0a".
    hex << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(digest[i]);
  }
  return hex.str();
}

void ShowSettings(const ResourceSet& resources, std::ostream& out) {
  // Looks for the RCDATA resource with the numeric id kSettingsResource.
  const Resource* settings = resources.Find(kRcDataType, kSettingsResource);
  if (settings == nullptr) {
    out << "settings:        none (the launcher says \"No settings. Please use Pakwright.exe\")\n";
    return;
  }
  WriteSettingsLines(app::DecodeSettingsRecord(settings->data), out);
}

void ShowBranding(const ResourceSet& resources, std::ostream& out) {
  const Resource* branding = resources.Find(kRcDataType, std::u16string(u"BRANDING"));
  if (branding == nullptr) return;
  std::istringstream lines(
      std::string(reinterpret_cast<const char*>(branding->data.data()), branding->data.size()));
  for (std::string line; std::getline(lines, line);) {
    // Strips a Windows line end first. Empty lines and lines that start with # or ; are comments
    // and are not printed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#' && line[0] != ';')
      out << "branding:        " << line << "\n";
  }
}

// One line per key the launcher holds, with its SHA-256: the first 16 digits are the id by which
// a list signed with several keys names it.
void ShowListKeys(const ResourceSet& resources, std::ostream& out) {
  constexpr std::size_t kKeyBytes = 32;
  const Resource* keys = resources.Find(kRcDataType, std::u16string(u"LIST_KEY"));
  if (keys == nullptr) {
    out << "list key:        none (the launcher takes unsigned lists)\n";
    return;
  }
  const std::vector<std::byte>& bytes = keys->data;
  // Keys are packed back to back, 32 bytes each. For example, 64 bytes print two lines, and 40
  // bytes print "damaged".
  if (bytes.empty() || bytes.size() % kKeyBytes != 0) {
    out << "list key:        damaged (" << bytes.size() << " bytes, not whole keys of 32)\n";
    return;
  }
  for (auto key = bytes.begin(); key != bytes.end(); key += kKeyBytes) {
    // Hashes each 32-byte slice on its own.
    out << "list key:        SHA-256 " << Sha256({key, key + kKeyBytes}) << "\n";
  }
}

}  // namespace

void ShowExecutable(const std::u16string& path, std::vector<std::byte> bytes, std::ostream& out) {
  const LauncherExecutable executable = LauncherExecutableOf(path, std::move(bytes));
  out << "program:         " << executable.program << " " << executable.version << " ("
      << (executable.format == ExecutableFormat::kPe ? "Windows PE" : "Linux ELF") << ")\n";
  ShowSettings(executable.resources, out);
  ShowBranding(executable.resources, out);
  ShowListKeys(executable.resources, out);
  // Every resource is listed, including the settings and keys already shown above, this time with
  // their sizes.
  for (const Resource& r : executable.resources.entries) {
    out << "resource:        " << TypeText(r.type) << " " << KeyText(r.name) << ", "
        << r.data.size() << " bytes\n";
  }
}

}  // namespace tools::brand

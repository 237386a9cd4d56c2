/*
 * Reads a skin folder into a PackSource: each <id>.png file becomes a picture once it decodes as
 * exactly one PNG, and aliases.txt is parsed into id-to-id aliases. Other names are skipped with a
 * note to the caller's stream, and an unreadable file, a bad alias line or a repeated id throws
 * SkinpackError for the operator.
 */
#include "tools/skinpack/skin_folder.h"

#include <charconv>
#include <filesystem>
#include <optional>

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/text_rules.h"
#include "skin/png_image.h"

namespace tools {
namespace {

// The whole text as a 32-bit integer, or nothing.
std::optional<std::int32_t> ParseId(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes a leading minus for int32_t but no plus sign or spaces, and fails out of
  // range. Example: "-3" gives -3, "07" gives 7, "7a" gives nothing.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string Utf8(const std::filesystem::path& path) {
  return platform::Utf8FromUtf16(path.u16string());
}

std::vector<std::byte> ReadFile(const std::filesystem::path& path) {
  auto bytes = platform::ReadWholeFile(path.u16string());
  if (!bytes) {
    throw SkinpackError("cannot read " + Utf8(path) + " (system error " +
                        std::to_string(platform::LastErrorCode()) + ")");
  }
  return std::move(*bytes);
}

// Throws unless `png` is exactly one PNG file that decodes.
void CheckPicture(const std::filesystem::path& path, const std::vector<std::byte>& png) {
  skin::PngImage image;
  try {
    // LoadFromStream returns the bytes it used; fewer than the file's size means data after the
    // PNG. Decode failures arrive as platform::Exception and are passed on with the file name.
    if (image.LoadFromStream(png) != png.size()) {
      throw SkinpackError(Utf8(path) + " has bytes after its PNG end chunk");
    }
  } catch (const platform::Exception& error) {
    throw SkinpackError(Utf8(path) + ": " + error.what());
  }
}

}  // namespace

std::map<std::int32_t, std::int32_t> ParseAliases(std::string_view text) {
  std::map<std::int32_t, std::int32_t> aliases;
  int number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    // Lines split on '\n' only and are trimmed; a last line without '\n' is still read, and `text`
    // is empty after it.
    const std::string_view line = platform::Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so the numbers in errors match the
    // file's own lines.
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const auto equals = line.find('=');
    const auto alias = ParseId(platform::Trim(line.substr(0, equals)));
    // A line without '=' gives no target and is rejected. Example: " 12 = 7 " maps 12 to 7.
    const auto target = equals == std::string_view::npos
                            ? std::nullopt
                            : ParseId(platform::Trim(line.substr(equals + 1)));
    if (!alias || !target) {
      throw SkinpackError("aliases.txt line " + std::to_string(number) +
                          ": expected ID=OTHER_ID, found \"" + std::string(line) + "\"");
    }
    // A second line for the same alias id throws instead of replacing the first.
    if (!aliases.emplace(*alias, *target).second) {
      throw SkinpackError("aliases.txt line " + std::to_string(number) + ": id " +
                          std::to_string(*alias) + " has an alias already");
    }
  }
  return aliases;
}

PackSource ReadSkinFolder(const std::u16string& folder, std::ostream& notes) {
  PackSource source;
  std::error_code error;
  // The listing order is unspecified, so in the repeated-id error `name` is whichever file came
  // second.
  std::filesystem::directory_iterator files(std::filesystem::path(folder), error);
  if (error)
    throw SkinpackError("cannot list " + platform::Utf8FromUtf16(folder) + ": " + error.message());
  for (const std::filesystem::directory_entry& file : files) {
    const std::filesystem::path& path = file.path();
    const std::string name = Utf8(path.filename());
    // The comparison is exact: "Aliases.txt" does not end in ".png" either, so it is skipped with
    // a note.
    if (name == "aliases.txt") {
      const std::vector<std::byte> text = ReadFile(path);
      source.aliases =
          ParseAliases(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
      continue;
    }
    const auto id = name.ends_with(".png")
                        ? ParseId(std::string_view(name).substr(0, name.size() - 4))
                        : std::nullopt;
    if (!id) {
      notes << "skinpack: skipped " << name << " (not <id>.png or aliases.txt)\n";
      continue;
    }
    std::vector<std::byte> png = ReadFile(path);
    CheckPicture(path, png);
    // Different names can give one id, such as "7.png" and "007.png".
    if (!source.pictures.emplace(*id, std::move(png)).second) {
      throw SkinpackError("two files have the id " + std::to_string(*id) + " (" + name + ")");
    }
  }
  return source;
}

}  // namespace tools

#include "engine/own_files.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/once_files.h"
#include "engine/stored_timestamp.h"
#include "platform/text.h"
#include "platform/text_rules.h"

namespace engine {
namespace {

using Names = std::vector<std::u16string_view>;

constexpr std::array<std::u16string_view, 3> kStateNames = {u"data.dat", u"data.ver",
                                                            u"data.ver.new"};
constexpr std::array<std::u16string_view, 2> kScriptNames = {u"update.bat", u"update.sh"};

bool IsAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

// Equal ignoring letter case, as a player's Windows machine may take names. Lower-case mapping
// keeps every code point in its plane, so texts of other lengths differ; two ASCII texts differ
// in ASCII letters alone. The platform's comparison, which allocates, is left to the rare name
// beyond ASCII: a list may hold half a million.
bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  if (platform::EqualIgnoringAsciiCase(a, b)) return true;
  return !(IsAscii(a) && IsAscii(b)) && platform::CompareTextIgnoreCase(a, b) == 0;
}

bool SameNames(std::span<const std::u16string_view> a, std::span<const std::u16string_view> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameName);
}

bool IsOneOf(std::u16string_view name, std::span<const std::u16string_view> names) {
  return std::any_of(names.begin(), names.end(),
                     [name](std::u16string_view other) { return SameName(name, other); });
}

Names Components(std::u16string_view path) {
  Names names;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of(u"\\/", start), path.size());
    const std::u16string_view name = path.substr(start, end - start);
    if (!name.empty() && name != u".") names.push_back(name);
    start = end + 1;
  }
  return names;
}

bool IsUnfinishedCopy(std::u16string_view name) {
  static const std::u16string kSuffix = OnceTemporaryName(u"");
  return name.size() >= kSuffix.size() &&
         SameName(name.substr(name.size() - kSuffix.size()), kSuffix);
}

constexpr std::u16string_view kSuccessorSuffix = u".new";

bool IsSuccessor(std::span<const std::u16string_view> names, const std::u16string& launcher) {
  return SameNames(names, Components(launcher + std::u16string(kSuccessorSuffix)));
}

// Whether `name` could be one of `own`, by its name alone: nearly every name of a list fails this
// first, cheap test, and a list may hold half a million.
bool MayBeOwnName(std::u16string_view name, const OwnFiles& own) {
  return IsUnfinishedCopy(name) || IsOneOf(name, kStateNames) || IsOneOf(name, kScriptNames) ||
         std::any_of(own.launchers.begin(), own.launchers.end(), [name](const auto& launcher) {
           return name.size() == platform::FileName(launcher).size() + kSuccessorSuffix.size();
         });
}

// Whether `names`, a path from the game folder, is one of `own` itself.
bool IsOwnPath(std::span<const std::u16string_view> names, const OwnFiles& own) {
  const std::u16string_view name = names.back();
  const std::span<const std::u16string_view> folder = names.first(names.size() - 1);
  if (IsUnfinishedCopy(name)) return true;
  if (folder.empty() && IsOneOf(name, kScriptNames)) return true;
  if (IsOneOf(name, kStateNames) &&
      (!own.stateFolder || SameNames(folder, Components(*own.stateFolder)))) {
    return true;
  }
  return std::any_of(
      own.launchers.begin(), own.launchers.end(),
      [names](const std::u16string& launcher) { return IsSuccessor(names, launcher); });
}

}  // namespace

OwnFiles LauncherOwnFiles(std::u16string_view gameExecutable,
                          std::vector<std::u16string> launchers) {
  return {StateFilePath(u"", gameExecutable, u""), std::move(launchers)};
}

bool IsOwnFile(std::u16string_view path, const OwnFiles& own) {
  // The path itself and every folder on it, each judged by its last name first.
  for (std::size_t start = 0;;) {
    const std::size_t end = path.find_first_of(u"\\/", start);
    const std::u16string_view name = path.substr(start, end - start);
    if (MayBeOwnName(name, own) && IsOwnPath(Components(path.substr(0, end)), own)) return true;
    if (end == std::u16string_view::npos) return false;
    start = end + 1;
  }
}

std::u16string FirstOwnFile(const FileSet& files, const File& self, const OwnFiles& own) {
  if (!self.path.empty() && IsOwnFile(self.path, own)) return self.path;
  for (const File& entry : files) {
    if (IsOwnFile(entry.path, own)) return entry.path;
  }
  return u"";
}

}  // namespace engine

#pragma once
// Which game paths publish accepts: only names that a player's Windows machine can hold and that
// the launcher writes inside the game folder.
#include <optional>
#include <string>
#include <string_view>

namespace publish {

// Why `listPath` (UTF-8, backslash separators, relative to the game folder) must not be published,
// or nothing when it is fine. Refused: absolute or rooted paths, empty or "." or ".." components,
// every name the Windows name rules refuse (engine/windows_names.h: device names, forbidden and
// control characters, a trailing dot or blank), text that is not UTF-8, and paths too long for the
// launcher's conversions.
std::optional<std::string> UnsafePathReason(std::string_view listPath);

}  // namespace publish

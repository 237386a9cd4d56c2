#pragma once
// Whether a path from the server may be written below the game folder.
#include <string>
#include <string_view>

namespace engine {

// False for a path that could reach outside the game folder or a device, or that a Windows machine
// would not hold as written, when the (elevated) launcher writes it: absolute or rooted paths,
// components that climb up (".."), and components that break the Windows name rules
// (windows_names.h: device names, forbidden and control characters, drive letters and streams
// among them, a trailing dot or blank), and paths too long for the launcher's requests. Both
// separators count.
bool IsSafeRelativePath(std::u16string_view path);

// Writes never follow a link out of the game folder: another user of a shared folder could plant
// one (a symbolic link, a junction) to have an elevated launcher overwrite any file. Throws
// platform::Exception naming the first link found on `relative` (its folders and its last
// component) below `folder`, which ends with a separator.
void RefuseLinkOnPath(std::u16string_view folder, std::u16string_view relative);

}  // namespace engine

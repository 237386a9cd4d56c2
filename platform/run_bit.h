#pragma once
// The run bit of a program that the launcher wrote: a Linux game folder holds no file modes of its
// own, and a program written with the default mode cannot be started.
#include <string_view>

namespace platform {

// Gives the file at `path` the execute bit for every class (user, group, other) that has the read
// bit, the user's at least. A link is never followed (whatever it points at is not the launcher's
// to change); a missing file, a link or anything but a regular file is left alone and gives false.
// Windows has no run bit: nothing is done there, and the answer is true.
bool GiveRunBit(std::u16string_view path);

}  // namespace platform

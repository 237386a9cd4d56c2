#pragma once
// The run bit of a program that the launcher wrote: a Linux game folder holds no file modes of its
// own, and a program written with the default mode cannot be started.
#include <string_view>

namespace platform {

// Gives the file `relative` below `folder` (which ends with a separator) the execute bit for every
// class (user, group, other) that has the read bit, the user's at least; no other bit of its mode
// changes. The file is opened below the folder through no link (platform/beneath.h) and changed
// through that descriptor, so a link on the way or at the name is never followed (whatever it
// points at is not the launcher's to change); a missing file, a link or anything but a regular
// file is left alone and gives false. Windows has no run bit: nothing is done there, and the
// answer is true.
bool GiveRunBit(std::u16string_view folder, std::u16string_view relative);

}  // namespace platform

#pragma once
// Writing below a folder the caller trusts without following a link planted inside it. A check for
// links followed by an open by name leaves a moment in which a link can be put in place; these
// calls refuse a link at the moment they open, remove or move. `folder` ends with a separator and
// is taken as it is; `relative` uses the file list's backslashes (either separator counts).
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace platform {

// Creates `relative` below `folder` anew (an existing file is truncated) for writing, like
// CreateAnew. No component of `relative`, its folders or its last one, may be a symbolic link, a
// junction or another reparse point: such a link throws Exception with RefuseLink's message,
// naming it, and nothing is created, truncated or written where it points. A FIFO, a socket or a
// device node at the name (POSIX) is removed and the file created in its place; the handle is
// always one of a regular file. Other failures give a closed handle (see LastErrorCode).
FileHandle CreateBeneath(std::u16string_view folder, std::u16string_view relative, ShareMode share);

// Writes `bytes` as the whole content of `relative` below `folder` through CreateBeneath, flushed
// to the disk; false when any of it failed.
bool WriteWholeFileBeneath(std::u16string_view folder, std::u16string_view relative,
                           std::span<const std::byte> bytes);

// Opens the existing regular file `relative` below `folder` for reading, through no link and
// without waiting on whatever lies at the name: a link on the way or at the name itself, and
// anything but a regular file there (a FIFO, a device, a folder), give a closed handle, as a
// missing file does. Nothing is ever read where a link points.
FileHandle OpenRegularBeneath(std::u16string_view folder, std::u16string_view relative,
                              ShareMode share);

// The first bytes of the regular file `relative` below `folder` (OpenRegularBeneath): at most
// `limit`, and never more than the file held when it was opened, so a file that keeps growing
// costs no more than one that does not. Nothing when it cannot be opened or read.
std::optional<std::vector<std::byte>> ReadFileStartBeneath(std::u16string_view folder,
                                                           std::u16string_view relative,
                                                           std::size_t limit);

// Removes the file `relative` below `folder`; false when it could not be removed, also when it does
// not exist or a folder on the way is a link (nothing is removed through one).
bool RemoveBeneath(std::u16string_view folder, std::u16string_view relative);

// Puts the file `from` in the place of `to` in one step (MoveIntoPlace), both below `folder` and
// in the same folder there; false when it could not, also when a folder on the way is a link. A
// link at `to` is replaced, never followed.
bool MoveIntoPlaceBeneath(std::u16string_view folder, std::u16string_view from,
                          std::u16string_view to);

}  // namespace platform

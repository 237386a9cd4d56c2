#pragma once
// Opening a name below a folder handle without ever resolving to a place outside it.
#include <string>
#include <string_view>

#include "tools/patch-server/file_descriptor.h"

namespace patch_server {

// Opens `relative` below the folder `folder` for reading, without blocking (a FIFO does not wait
// for a writer) and without becoming the controlling terminal. With openat2 (Linux 5.6) symbolic
// links are followed while they stay beneath the folder; where openat2 is missing or filtered,
// each component is opened in turn and no link is followed at all. Closed on any failure.
FileDescriptor OpenBeneath(int folder, const std::string& relative);

// True when `path` names something below a folder without climbing: not absolute, no empty, "."
// or ".." component, no NUL.
bool IsPlainRelativePath(std::string_view path);

// The component walk alone (the fallback of OpenBeneath); closed for a path that is not plain.
FileDescriptor OpenBeneathByComponents(int folder, const std::string& relative);

}  // namespace patch_server

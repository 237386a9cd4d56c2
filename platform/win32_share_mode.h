#pragma once
// The Win32 share flags of a ShareMode, for the backends that open files.
#include "platform/files.h"

namespace platform {

// FILE_SHARE_* flags (a DWORD).
unsigned long ShareFlags(ShareMode share);

}  // namespace platform

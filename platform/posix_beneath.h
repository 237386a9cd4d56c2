#pragma once
// The POSIX walk below a trusted folder, for the POSIX sources that need a descriptor of their own
// (the run bit's fchmod).
#include <string_view>

namespace platform {

// A descriptor of the existing regular file `relative` below `folder`, opened for reading through
// no link (each folder with O_NOFOLLOW, the name too) and without blocking (a FIFO planted at the
// name is refused, not waited on); -1 for a link, anything but a regular file, or a failure. The
// caller closes it.
int OpenRegularDescriptorBeneath(std::u16string_view folder, std::u16string_view relative);

}  // namespace platform

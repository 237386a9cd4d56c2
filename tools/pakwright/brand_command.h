#pragma once
// pakwright brand and pakwright show of an executable.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace tools::brand {

// `brand IN_EXE OUT_EXE [flags]`: returns the exit status (0 written, 2 refused; why on `err`).
int Brand(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err);

// `show EXE` of one of the kit's launchers: the settings, the branding, the list key and every
// resource with its size.
void ShowExecutable(const std::u16string& path, std::vector<std::byte> bytes, std::ostream& out);

}  // namespace tools::brand

#pragma once
// One of the kit's launcher programs as a file: its format, bytes and resources, and the kit's mark
// that tells which program it is.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "tools/pakwright/resource_set.h"

namespace tools::brand {

enum class ExecutableFormat { kPe, kElf };

struct LauncherExecutable {
  ExecutableFormat format = ExecutableFormat::kPe;
  std::vector<std::byte> file;
  ResourceSet resources;
  std::string program;  // "launcher" or "launcher-cli", from the mark
  std::string version;  // the kit's version that built it
};

// Reads an executable that carries the kit's mark. Throws BrandError naming `path` for a file that
// cannot be read, is neither a PE nor an ELF executable, is malformed, or is not one of the kit's
// launchers.
LauncherExecutable ReadLauncherExecutable(const std::u16string& path);
// The same for the bytes of `path` already read.
LauncherExecutable LauncherExecutableOf(const std::u16string& path, std::vector<std::byte> bytes);

// The file's bytes with `resources` in place of its own. Throws BrandError as the format's writer
// does (a signed PE without `dropSignature`, sizes the format cannot hold).
std::vector<std::byte> RebuildExecutable(const LauncherExecutable& executable, bool dropSignature);

// Writes `bytes` to `path` through a temporary beside it and a rename, so that `path` is the old
// file or the new one, never a part; an ELF program keeps its run bit. Throws BrandError.
void WriteExecutable(const std::u16string& path, std::span<const std::byte> bytes,
                     ExecutableFormat format);

// The resource key of the kit's mark (RCDATA "LAUNCHER_KIT").
ResourceKey MarkName();

}  // namespace tools::brand

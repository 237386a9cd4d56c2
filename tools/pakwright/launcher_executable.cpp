/*
 * Loads a kit launcher from disk, checks it, and writes a rebuilt one back. LauncherExecutableOf
 * decides PE or ELF from the file's start, reads its resources with that format's reader and
 * requires the RCDATA LAUNCHER_KIT mark, from which ReadMark fills the program and version.
 * RebuildExecutable hands the resources to the same format's writer, and WriteExecutable puts the
 * result in place through a temporary file. Every failure becomes a BrandError that starts with
 * the path.
 */
#include "tools/pakwright/launcher_executable.h"

#include <sstream>
#include <utility>

#include "platform/files.h"
#include "platform/run_bit.h"
#include "platform/text.h"
#include "platform/text_rules.h"
#include "tools/pakwright/elf_resources.h"
#include "tools/pakwright/pe_resources.h"

namespace tools::brand {
namespace {

std::string Utf8(std::u16string_view text) {
  return platform::Utf8FromUtf16(text);
}

[[noreturn]] void Refuse(const std::u16string& path, const std::string& why) {
  throw BrandError(Utf8(path) + ": " + why);
}

// The run bit of the file at `path`, a path of the operator's own: the folder it names is taken
// as it is, the current one when it names none.
bool GiveRunBit(std::u16string_view path) {
  const std::u16string_view name = platform::FileName(path);
  // "out/launcher" gives folder "out/" and name "launcher"; a bare "launcher" gives an empty
  // folder, which becomes "./".
  const std::u16string_view folder = path.substr(0, path.size() - name.size());
  return platform::GiveRunBit(folder.empty() ? u"./" : folder, name);
}

ResourceSet ReadResources(std::span<const std::byte> file, ExecutableFormat format) {
  return format == ExecutableFormat::kPe ? ReadPeResources(file) : ReadElfResources(file);
}

// "zentora-launcher-kit PROGRAM VERSION": the program and version, or false for another text.
bool ReadMark(const Resource& mark, LauncherExecutable& executable) {
  const std::string text(reinterpret_cast<const char*>(mark.data.data()), mark.data.size());
  std::istringstream words(text);
  std::string kit;
  // Reads three words split by whitespace; words after the third are ignored, and a missing word
  // leaves its string empty, which the check below refuses.
  words >> kit >> executable.program >> executable.version;
  return kit == "zentora-launcher-kit" &&
         (executable.program == "launcher" || executable.program == "launcher-cli") &&
         !executable.version.empty();
}

}  // namespace

ResourceKey MarkName() {
  return std::u16string(u"LAUNCHER_KIT");
}

LauncherExecutable ReadLauncherExecutable(const std::u16string& path) {
  auto bytes = platform::ReadWholeFile(path);
  if (!bytes) {
    Refuse(path, "cannot be read (system error " + std::to_string(platform::LastErrorCode()) + ")");
  }
  return LauncherExecutableOf(path, std::move(*bytes));
}

LauncherExecutable LauncherExecutableOf(const std::u16string& path, std::vector<std::byte> bytes) {
  LauncherExecutable executable;
  // PE is tried before ELF.
  if (LooksLikePe(bytes)) {
    executable.format = ExecutableFormat::kPe;
  } else if (LooksLikeElf(bytes)) {
    executable.format = ExecutableFormat::kElf;
  } else {
    Refuse(path, "is neither a Windows (PE) nor a Linux (ELF) executable");
  }
  try {
    executable.resources = ReadResources(bytes, executable.format);
  } catch (const BrandError& error) {
    // The format reader's message gets the path put in front.
    Refuse(path, error.what());
  }
  const Resource* mark = executable.resources.Find(kRcDataType, MarkName());
  // Both a missing mark and a mark whose text is not accepted are refused the same way.
  if (mark == nullptr || !ReadMark(*mark, executable)) {
    Refuse(path, "is not one of this kit's launchers (it has no LAUNCHER_KIT mark)");
  }
  // The bytes are moved in only after every check has passed.
  executable.file = std::move(bytes);
  return executable;
}

std::vector<std::byte> RebuildExecutable(const LauncherExecutable& executable, bool dropSignature) {
  if (executable.format == ExecutableFormat::kPe) {
    return WritePeResources(executable.file, executable.resources, dropSignature);
  }
  return WriteElfResources(executable.file, executable.resources);
}

void WriteExecutable(const std::u16string& path, std::span<const std::byte> bytes,
                     ExecutableFormat format) {
  const std::u16string temporary = path + u".pakwright-new";
  const auto fail = [&](const char* what) {
    // The error code is read before RemoveFile, which could change it.
    const auto code = platform::LastErrorCode();
    platform::RemoveFile(temporary);
    Refuse(path, std::string(what) + " (system error " + std::to_string(code) + ")");
  };
  if (!platform::WriteWholeFile(temporary, bytes)) fail("cannot be written");
  // The run bit goes on the temporary before the rename, so the file at `path` has it from the
  // moment it appears.
  if (format == ExecutableFormat::kElf && !GiveRunBit(temporary)) fail("cannot be made executable");
  if (!platform::MoveIntoPlace(temporary, path)) fail("cannot be replaced");
}

}  // namespace tools::brand

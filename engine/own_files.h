#pragma once
// The files the launcher writes for itself in the game folder: data.dat and data.ver beside the
// game executable (and data.ver.new, the record's replacement), the update script in the program
// folder (update.bat, update.sh: the list is the same for every platform), a launcher's successor
// (its path + ".new") and the unfinished copies of once entries (".zl-unfinished", in any folder).
// A list entry at one of them would have the run write the operator's copy over the player's own
// record (a replayed older list is then taken) or give data.dat the run bit; the launcher refuses
// such a list and publish skips such files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_entry.h"

namespace engine {

struct OwnFiles {
  // The folder of data.dat and data.ver below the game folder, empty or ending with a separator;
  // nothing: every folder (publish does not know the game executable).
  std::optional<std::u16string> stateFolder;
  // Paths below the game folder whose successor is written beside them as PATH.new: with a self
  // entry in the list, the running launcher's file name and the entry's path.
  std::vector<std::u16string> launchers;
};

// The own files of a launcher whose settings name `gameExecutable`.
OwnFiles LauncherOwnFiles(std::u16string_view gameExecutable,
                          std::vector<std::u16string> launchers);

// Whether `path` (relative to the game folder; either separator, "." and empty components count
// for nothing) is one of `own` or lies below one, in any letter case: Windows folds it.
bool IsOwnFile(std::u16string_view path, const OwnFiles& own);

// The path of the self entry or the first entry of `files` that IsOwnFile; empty when none.
std::u16string FirstOwnFile(const FileSet& files, const File& self, const OwnFiles& own);

}  // namespace engine

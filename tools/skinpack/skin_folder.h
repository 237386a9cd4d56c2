#pragma once
// The operator's side of a pack: a folder of "<id>.png" files with an optional "aliases.txt" whose
// lines "ID=OTHER_ID" make an id share another's picture.
#include <ostream>
#include <string>

#include "tools/skinpack/pack_builder.h"

namespace tools {

// Reads every "<id>.png" of `folder` (the id is the file name's 32-bit integer, "-1.png" included)
// and its aliases. Other files are skipped with a note on `notes`. Throws SkinpackError for a
// picture that is not one sound PNG file, two files of the same id, or a bad alias line.
PackSource ReadSkinFolder(const std::u16string& folder, std::ostream& notes);

// The aliases of "aliases.txt": one "ID=OTHER_ID" per line; blank lines and lines that begin with
// "#" are skipped. Throws SkinpackError naming the line of anything else.
std::map<std::int32_t, std::int32_t> ParseAliases(std::string_view text);

}  // namespace tools

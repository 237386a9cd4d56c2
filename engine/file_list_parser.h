#pragma once
// The reader of the server's file list, files.xml.
#include <string_view>

#include "engine/file_entry.h"

namespace engine {

// Whether a list's sha256 attributes are read: a launcher that holds a list key checks them, which
// only a signature makes worth anything; every other launcher ignores them.
enum class Sha256Attributes { kIgnored, kRead };

// Reads a complete list into `files` (emptied first) and `self` (the list's first child when it is
// named "self", else a default File). Returns true when the list was accepted. Returns false after
// a refusal that it has already shown in a message box captioned "Error in XML file!": XML that is
// not well-formed, an element named "timestamp", or a path that could write outside the game
// folder; the set is then left as it was. Throws platform::Exception for a malformed hash and
// platform::ConvertError for a malformed timestamp (and, when it reads them, platform::Exception
// for a sha256 attribute that is not 64 hexadecimal digits); the set then holds the entries read so
// far.
bool ParseFileList(std::string_view body, FileSet& files, File& self,
                   Sha256Attributes sha256 = Sha256Attributes::kIgnored);

// The bits of a timestamp attribute: hexadecimal digits, at most 16 significant ones, taken as the
// bits of a double. Throws platform::ConvertError for any other text.
double ReadTimestamp(std::string_view text);

}  // namespace engine

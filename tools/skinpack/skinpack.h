#pragma once
// skinpack: the operator's tool that writes the launcher's image pack (the skin's pictures).
//
//   skinpack build DIR OUT     packs every <id>.png of DIR, and the aliases of DIR/aliases.txt
//   skinpack list PACK         verifies a pack; one line "id offset reserved" per record, in table
//                              order
//   skinpack extract PACK DIR  writes the pictures back as <id>.png, and aliases.txt for ids that
//                              share a picture
#include <ostream>
#include <string>
#include <vector>
#include "platform/program_help.h"

namespace tools {

// What --help and --version say.
extern const platform::ProgramHelp kSkinpackHelp;

// Runs one command; returns the exit status: 0 done, 1 a pack that fails its check, 2 a usage,
// folder or file error. Reasons go to `err`.
int RunSkinpack(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace tools

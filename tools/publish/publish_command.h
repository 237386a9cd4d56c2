#pragma once
// publish: turns a game folder into the content of a patch server.
//
//   publish GAME_DIR OUT_DIR [--rules FILE] [--self FILE] [--game-exe PATH] [--prune]
//                            [--follow-links] [--threads N]
//                            [--sign KEY [--sign NEXT_KEY] [--list-version N] [--expires DAYS]]
//   publish --make-key PRIVATE_KEY PUBLIC_KEY
//
// --rules names a rules file (publish_rules.h), --self the launcher's executable (published as the
// list's self entry, named after its file name), --game-exe the game executable as the launchers'
// settings name it (where the launcher's own data.dat and data.ver are, which are skipped), --prune
// removes .bz2 files that the new list no longer names, --threads sets the worker count (default:
// one per processor). --sign writes files.xml.sig (list_signing.h), with one signature per key
// given, and a SHA-256 per entry, and records its version in files.xml.version
// (version_record.h); --make-key writes a new key pair for it.
#include <ostream>
#include <string>
#include <vector>
#include "platform/program_help.h"

namespace publish {

// What --help and --version say.
extern const platform::ProgramHelp kPublishHelp;

// Runs one publish; returns the exit status (0 done, 1 failed, 2 usage), told on `out` and `err`.
// `terminal` makes progress one updating line.
int RunPublish(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               bool terminal);

}  // namespace publish

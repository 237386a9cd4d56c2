#pragma once
// pakwright: the operator's tool that writes the launcher's scrambled settings resource and brands
// a released launcher with the operator's resources.
//
//   pakwright write OUT --address URL --game-exe PATH [--shortcut-name NAME]
//                       [--no-shortcut TEXT] [--spare-text TEXT] [--spare-switch TEXT]
//   pakwright brand IN_EXE OUT_EXE [record flags | --settings FILE] [--skin PACK] [--branding INI]
//                   [--list-key PUB]... [--strings TXT] [--icon ICO] [--font TTF]
//                   [--drop-signature]
//   pakwright show FILE
//
// One flag per field of the record. The two switch fields are texts: "0" means false, any other
// text true; --no-shortcut defaults to "0" (write the shortcut when it has a name), --spare-switch
// to "0".
#include <ostream>
#include <string>
#include <vector>
#include "platform/program_help.h"

namespace tools {

// What --help and --version say.
extern const platform::ProgramHelp kPakwrightHelp;

// Runs one command; returns the exit status (0 done, 2 for a usage or file error, told on `err`).
int RunPakwright(const std::vector<std::u16string>& arguments, std::ostream& out,
                 std::ostream& err);

}  // namespace tools

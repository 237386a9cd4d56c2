#pragma once
// patch-server: serves a published folder over HTTP until SIGINT or SIGTERM, which stop it
// accepting and give the answers under way --drain-seconds to finish (exit status 0). SIGHUP opens
// the access log again, for a rotation.
//
//   patch-server --root DIR [--port N] [--bind ADDR] [--log FILE] [--health PATH]
//                [--max-connections N] [--per-address N] [--trusted-proxy ADDR]...
//                [--drain-seconds N]
//
// The first line of standard output is the base address it serves, ending with "/" (for scripts
// and tests that start it on port 0, any free port). The default address is 127.0.0.1.
#include <ostream>
#include <string>
#include <vector>
#include "platform/program_help.h"

namespace patch_server {

// What --help and --version say.
extern const platform::ProgramHelp kPatchServerHelp;

// Runs the server; returns the exit status (0 after a signal, 1 when it cannot serve: the folder,
// the address, the log; 2 usage).
int RunPatchServer(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace patch_server

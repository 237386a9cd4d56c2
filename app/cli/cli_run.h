#pragma once
// One update run of launcher-cli, from the embedded settings to its exit status.
#include "app/cli/cli_options.h"

namespace cli {

inline constexpr int kExitUpToDate = 0;
inline constexpr int kExitStartUp = 1;
inline constexpr int kExitFailed = 2;
inline constexpr int kExitReplaced = 3;

int RunCli(const CliOptions& options);

}  // namespace cli

#pragma once
// One pakwright command run in the test's process: its status and what it wrote on each stream.
#include <sstream>
#include <string>
#include <vector>

#include "tools/pakwright/pakwright.h"

namespace tools {

struct PakwrightRun {
  int status;
  std::string out;
  std::string err;
};

inline PakwrightRun Pakwright(std::vector<std::u16string> arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunPakwright(arguments, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace tools

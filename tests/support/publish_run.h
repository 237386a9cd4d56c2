#pragma once
// One publish command run in process, with what it printed on each stream.
#include <sstream>
#include <string>
#include <vector>

#include "tools/publish/publish_command.h"

namespace testing_support {

struct PublishRun {
  int status;
  std::string out;
  std::string err;
};

inline PublishRun RunPublishCommand(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = publish::RunPublish(arguments, out, err, false);
  return {status, out.str(), err.str()};
}

}  // namespace testing_support

#pragma once
// The rules file of publish: which files are critical, which are once entries and which are
// programs (given the run bit by a POSIX launcher).
//
//   # a comment; blank lines are ignored
//   critical PATTERN
//   once PATTERN
//   exec PATTERN
//
// PATTERN is a glob over the path relative to the game folder, with "/" (or "\") between folders:
// "*" matches any run of characters within one name, "?" one character, "**" any run across
// folders ("**/" also matches no folder at all). A pattern without a separator is matched against
// the file name alone, in every folder. Letters A-Z match either case, as on Windows.
#include <string>
#include <string_view>
#include <vector>

namespace publish {

struct PublishRules {
  std::vector<std::string> critical;  // patterns as the file gives them
  std::vector<std::string> once;
  std::vector<std::string> exec;

  bool IsCritical(std::string_view listPath) const;
  bool IsOnce(std::string_view listPath) const;
  bool IsExec(std::string_view listPath) const;
};

// Reads the text of a rules file; throws std::runtime_error naming the line of the first fault.
PublishRules ReadPublishRules(std::string_view text);

// Whether `path` ("/" separators) matches `pattern` as described above.
bool GlobMatches(std::string_view pattern, std::string_view path);

}  // namespace publish

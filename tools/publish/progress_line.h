#pragma once
// Progress of a publish step: one line that updates itself on a terminal, a plain line for every
// tenth of the work otherwise (logs and pipes).
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace publish {

class ProgressLine {
 public:
  ProgressLine(std::ostream& out, bool terminal, std::string step, std::size_t files,
               std::uint64_t bytes);
  void Show(std::size_t filesDone, std::uint64_t bytesDone);
  // Shows the final state and ends the line.
  void Finish();

 private:
  std::string Text(std::size_t filesDone, std::uint64_t bytesDone) const;

  std::ostream& out_;
  bool terminal_;
  std::string step_;
  std::size_t files_;
  std::uint64_t bytes_;
  int shownTenth_ = -1;
};

}  // namespace publish

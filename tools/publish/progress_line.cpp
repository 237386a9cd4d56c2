/*
 * Formats step progress as files and megabytes done out of the totals, redrawing one line with a
 * carriage return on a terminal and printing a new line at each tenth otherwise.
 */
#include "tools/publish/progress_line.h"

#include <cstdio>

namespace publish {

ProgressLine::ProgressLine(std::ostream& out, bool terminal, std::string step, std::size_t files,
                           std::uint64_t bytes)
    : out_(out), terminal_(terminal), step_(std::move(step)), files_(files), bytes_(bytes) {}

std::string ProgressLine::Text(std::size_t filesDone, std::uint64_t bytesDone) const {
  char text[160];
  std::snprintf(text, sizeof text, "%s: %zu of %zu files, %.1f of %.1f MB", step_.c_str(),
                filesDone, files_, static_cast<double>(bytesDone) / 1e6,
                static_cast<double>(bytes_) / 1e6);
  return text;
}

void ProgressLine::Show(std::size_t filesDone, std::uint64_t bytesDone) {
  if (terminal_) {
    // The blanks wipe what a longer earlier text left behind.
    out_ << '\r' << Text(filesDone, bytesDone) << "   " << std::flush;
    return;
  }
  // For example 17 of 50 files is tenth 3; with no files the tenth is always 10, so one line
  // prints.
  const int tenth = files_ == 0 ? 10 : static_cast<int>(filesDone * 10 / files_);
  if (tenth == shownTenth_) return;
  shownTenth_ = tenth;
  out_ << Text(filesDone, bytesDone) << '\n';
}

void ProgressLine::Finish() {
  // On a terminal this draws the totals; elsewhere it prints them unless tenth 10 was already
  // shown.
  Show(files_, bytes_);
  if (terminal_) out_ << '\n';
}

}  // namespace publish

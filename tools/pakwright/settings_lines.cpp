/*
 * Prints the six fields of a settings record as aligned UTF-8 lines for show. The two switch
 * fields also print how app::SwitchValue reads them.
 */
#include "tools/pakwright/settings_lines.h"

#include "platform/text.h"

namespace tools {
namespace {

std::string Utf8(std::u16string_view text) {
  return platform::Utf8FromUtf16(text);
}

std::string SwitchLine(std::u16string_view text) {
  // Shows the raw text in quotes and then its reading, so a value such as "yes" also shows the
  // boolean it becomes.
  return "\"" + Utf8(text) + "\" (" + (app::SwitchValue(text) ? "true" : "false") + ")";
}

}  // namespace

void WriteSettingsLines(const app::SettingsRecord& record, std::ostream& out) {
  out << "spare text:      " << Utf8(record.spareText) << "\n"
      << "address:         " << Utf8(record.address) << "\n"
      << "shortcut name:   " << Utf8(record.shortcutName) << "\n"
      << "no shortcut:     " << SwitchLine(record.noShortcut) << "\n"
      << "spare switch:    " << SwitchLine(record.spareSwitch) << "\n"
      << "game executable: " << Utf8(record.gameExecutable) << "\n";
}

}  // namespace tools

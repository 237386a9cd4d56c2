#include "tools/pakwright/pakwright.h"

#include <map>
#include <optional>

#include "app/settings_record.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/text.h"

namespace tools {
namespace {

constexpr platform::OptionHelp kOptions[] = {
    {"write OUT", "write a settings resource to the file OUT"},
    {"show FILE", "print the fields of a settings resource"},
    {"--address URL", "the server's base address; must end with \"/\""},
    {"--game-exe PATH", "the game's executable relative to the launcher, with backslashes"},
    {"--shortcut-name NAME", "the desktop shortcut's name (default: none)"},
    {"--no-shortcut TEXT", "\"0\" (default) writes the shortcut, any other text does not"},
    {"--spare-text TEXT", "kept in the record for compatibility; unused"},
    {"--spare-switch TEXT", "kept in the record for compatibility; unused (default \"0\")"},
};

constexpr std::string_view kUsage =
    "usage: pakwright write OUT --address URL --game-exe PATH [--shortcut-name NAME]\n"
    "                          [--no-shortcut TEXT] [--spare-text TEXT] [--spare-switch TEXT]\n"
    "       pakwright show FILE\n";

using Fields = std::map<std::u16string, std::u16string>;

std::string Utf8(std::u16string_view text) {
  return platform::Utf8FromUtf16(text);
}

// The flags of `write` as name -> value; nothing (after telling why) for an unknown or valueless
// flag.
std::optional<Fields> ReadFlags(const std::vector<std::u16string>& arguments, std::ostream& err) {
  Fields fields = {{u"--spare-text", u""},    {u"--shortcut-name", u""}, {u"--no-shortcut", u"0"},
                   {u"--spare-switch", u"0"}, {u"--address", u""},       {u"--game-exe", u""}};
  for (std::size_t i = 2; i < arguments.size(); i += 2) {
    if (!fields.contains(arguments[i]) || i + 1 >= arguments.size()) {
      err << "pakwright: unknown flag or missing value: " << Utf8(arguments[i]) << "\n" << kUsage;
      return std::nullopt;
    }
    fields[arguments[i]] = arguments[i + 1];
  }
  return fields;
}

// What the launcher would refuse or trip over, told before anything is written.
bool CheckFields(const Fields& fields, std::ostream& err) {
  const std::u16string& address = fields.at(u"--address");
  if (address.empty() || address.back() != u'/') {
    err << "pakwright: --address must be given and end with \"/\" (every server path is appended "
           "to it)\n";
    return false;
  }
  if (!app::IsPlainShortcutName(fields.at(u"--shortcut-name"))) {
    err << "pakwright: --shortcut-name must be a plain file name, without \"/\", \"\\\" or "
           "\"..\"\n";
    return false;
  }
  if (fields.at(u"--game-exe").empty()) {
    err << "pakwright: --game-exe must name the game's executable, relative to the launcher\n";
    return false;
  }
  return true;
}

bool IsPlainHttp(std::u16string_view address) {
  constexpr std::u16string_view kScheme = u"http://";
  return address.size() >= kScheme.size() &&
         platform::CompareTextIgnoreCase(address.substr(0, kScheme.size()), kScheme) == 0;
}

// On plain HTTP nothing but a signed list keeps a stranger on the way from running code on every
// player's machine through the list's self entry; pakwright cannot see whether the build has a key.
void WarnOfPlainHttp(std::u16string_view address, std::ostream& err) {
  if (!IsPlainHttp(address)) return;
  err << "pakwright: warning: " << Utf8(address)
      << " is plain HTTP: without a list key anyone on the way can change what players run. "
         "Build the launcher with LAUNCHER_LIST_PUBLIC_KEY_FILE and publish with --sign, or use "
         "https://\n";
}

int Write(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err) {
  const std::optional<Fields> fields = ReadFlags(arguments, err);
  if (!fields || !CheckFields(*fields, err)) return 2;
  const app::SettingsRecord record{fields->at(u"--spare-text"),    fields->at(u"--address"),
                                   fields->at(u"--shortcut-name"), fields->at(u"--no-shortcut"),
                                   fields->at(u"--spare-switch"),  fields->at(u"--game-exe")};
  const std::vector<std::byte> bytes = app::EncodeSettingsRecord(record);
  if (!platform::WriteWholeFile(arguments[1], bytes)) {
    err << "pakwright: cannot write " << Utf8(arguments[1]) << " (system error "
        << platform::LastErrorCode() << ")\n";
    return 2;
  }
  out << "wrote " << Utf8(arguments[1]) << " (" << bytes.size() << " bytes)\n";
  WarnOfPlainHttp(record.address, err);
  return 0;
}

std::string SwitchLine(std::u16string_view text) {
  return "\"" + Utf8(text) + "\" (" + (app::SwitchValue(text) ? "true" : "false") + ")";
}

int Show(const std::u16string& path, std::ostream& out, std::ostream& err) {
  const auto bytes = platform::ReadWholeFile(path);
  if (!bytes) {
    err << "pakwright: cannot read " << Utf8(path) << " (system error " << platform::LastErrorCode()
        << ")\n";
    return 2;
  }
  const app::SettingsRecord record = app::DecodeSettingsRecord(*bytes);
  out << "spare text:      " << Utf8(record.spareText) << "\n"
      << "address:         " << Utf8(record.address) << "\n"
      << "shortcut name:   " << Utf8(record.shortcutName) << "\n"
      << "no shortcut:     " << SwitchLine(record.noShortcut) << "\n"
      << "spare switch:    " << SwitchLine(record.spareSwitch) << "\n"
      << "game executable: " << Utf8(record.gameExecutable) << "\n";
  return 0;
}

}  // namespace

const platform::ProgramHelp kPakwrightHelp{
    "pakwright", "writes and shows the launcher's scrambled settings resource", kUsage, kOptions};

int RunPakwright(const std::vector<std::u16string>& arguments, std::ostream& out,
                 std::ostream& err) {
  try {
    if (arguments.size() >= 2 && arguments[0] == u"write") return Write(arguments, out, err);
    if (arguments.size() == 2 && arguments[0] == u"show") return Show(arguments[1], out, err);
  } catch (const platform::Exception& error) {
    err << "pakwright: " << error.what() << "\n";
    return 2;
  }
  err << kUsage;
  return 2;
}

}  // namespace tools

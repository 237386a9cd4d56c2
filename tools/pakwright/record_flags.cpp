/*
 * Turns command-line flags into a settings record and checks it. RecordFromFlags starts from
 * kDefaults, lays the given flags over it, builds the record and hands it to CheckRecord, which
 * writes the first problem it finds to err. IsRecordFlag answers from the same default map, so a
 * flag is a record flag exactly when it has a default here. WarnOfPlainHttp stands apart and only
 * writes a warning; it never refuses.
 */
#include "tools/pakwright/record_flags.h"

#include "platform/text.h"

namespace tools {
namespace {

// Every record flag with its default. A flag left out of this map would make flags.at throw in
// RecordFromFlags, and IsRecordFlag would reject it.
const RecordFlags kDefaults = {{u"--spare-text", u""},   {u"--shortcut-name", u""},
                               {u"--no-shortcut", u"0"}, {u"--spare-switch", u"0"},
                               {u"--address", u""},      {u"--game-exe", u""}};

bool IsPlainHttp(std::u16string_view address) {
  constexpr std::u16string_view kScheme = u"http://";
  return address.size() >= kScheme.size() &&
         platform::CompareTextIgnoreCase(address.substr(0, kScheme.size()), kScheme) == 0;
}

}  // namespace

bool IsRecordFlag(std::u16string_view flag) {
  return kDefaults.contains(std::u16string(flag));
}

bool CheckRecord(const app::SettingsRecord& record, std::ostream& err) {
  // The empty test runs first, so back() is never called on an empty string.
  if (record.address.empty() || record.address.back() != u'/') {
    err << "pakwright: --address must be given and end with \"/\" (every server path is appended "
           "to it)\n";
    return false;
  }
  if (!app::IsPlainShortcutName(record.shortcutName)) {
    err << "pakwright: --shortcut-name must be a plain file name, without \"/\", \"\\\" or "
           "\"..\"\n";
    return false;
  }
  if (record.gameExecutable.empty()) {
    err << "pakwright: --game-exe must name the game's executable, relative to the launcher\n";
    return false;
  }
  return true;
}

std::optional<app::SettingsRecord> RecordFromFlags(const RecordFlags& given, std::ostream& err) {
  // Given values override the defaults. A flag outside the six is copied in too, but it is never
  // read, because only the six keys are looked up below.
  RecordFlags flags = kDefaults;
  for (const auto& [flag, value] : given) flags[flag] = value;
  // The values are passed by position, so this order must follow the record's fields. The switches
  // stay as their text, for example "0".
  app::SettingsRecord record{flags.at(u"--spare-text"),    flags.at(u"--address"),
                             flags.at(u"--shortcut-name"), flags.at(u"--no-shortcut"),
                             flags.at(u"--spare-switch"),  flags.at(u"--game-exe")};
  if (!CheckRecord(record, err)) return std::nullopt;
  return record;
}

// On plain HTTP nothing but a signed list keeps a stranger on the way from running code on every
// player's machine through the list's self entry; pakwright write cannot see whether the launcher
// will carry a key.
void WarnOfPlainHttp(std::u16string_view address, std::ostream& err) {
  if (!IsPlainHttp(address)) return;
  err << "pakwright: warning: " << platform::Utf8FromUtf16(address)
      << " is plain HTTP: without a list key anyone on the way can change what players run. "
         "Brand the launcher with --list-key and publish with --sign, or use https://\n";
}

}  // namespace tools

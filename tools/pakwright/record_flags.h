#pragma once
// The flags that make a settings record, shared by `pakwright write` and `pakwright brand`.
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/settings_record.h"

namespace tools {

using RecordFlags = std::map<std::u16string, std::u16string>;

// True for the flags that name a field of the record (--address, --game-exe, ...).
bool IsRecordFlag(std::u16string_view flag);

// The record of the given flags, the others at their defaults; nothing (after telling why on `err`)
// for a record that the launcher would refuse or trip over.
std::optional<app::SettingsRecord> RecordFromFlags(const RecordFlags& given, std::ostream& err);

// The same checks for a record read from a file.
bool CheckRecord(const app::SettingsRecord& record, std::ostream& err);

// Warns on `err` when the address is plain HTTP.
void WarnOfPlainHttp(std::u16string_view address, std::ostream& err);

}  // namespace tools

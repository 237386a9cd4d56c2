#pragma once
// The fields of a settings record as `pakwright show` prints them, one per line.
#include <ostream>

#include "app/settings_record.h"

namespace tools {

void WriteSettingsLines(const app::SettingsRecord& record, std::ostream& out);

}  // namespace tools

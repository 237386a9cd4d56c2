#pragma once
// The files that `pakwright brand` puts into a launcher, read and checked before anything is
// written: each must be something the launcher can use.
#include <cstddef>
#include <optional>
#include <ostream>
#include <vector>

#include "app/settings_record.h"
#include "tools/pakwright/brand_request.h"
#include "tools/pakwright/launcher_strings.h"

namespace tools::brand {

struct BrandInputs {
  std::optional<app::SettingsRecord> record;
  std::optional<std::vector<std::byte>> settings;  // the record's scrambled bytes
  std::optional<std::vector<std::byte>> pack;
  std::optional<std::vector<std::byte>> branding;
  std::optional<std::vector<std::byte>> listKeys;  // each 32 bytes, back to back
  std::optional<StringTable> strings;
  std::optional<std::vector<std::byte>> icon;
  std::optional<std::vector<std::byte>> font;
};

// Reads and checks every file the request names, and makes the record of its fields. Throws
// BrandError naming the flag and the file; a record the launcher would refuse is told on `err` and
// gives nothing.
std::optional<BrandInputs> LoadBrandInputs(const BrandRequest& request, std::ostream& err);

}  // namespace tools::brand

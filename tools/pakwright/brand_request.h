#pragma once
// The command line of `pakwright brand IN_EXE OUT_EXE [flags]`.
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/pakwright/record_flags.h"

namespace tools::brand {

struct BrandRequest {
  std::u16string in;
  std::u16string out;
  RecordFlags recordFlags;                         // the record's fields, as `write` takes them
  std::map<std::u16string, std::u16string> files;  // --settings, --skin, ... -> the file's path
  std::vector<std::u16string> listKeys;            // each --list-key, in order
  bool dropSignature = false;
};

// The request of arguments[1..]; nothing (after telling why on `err`) for an unknown flag, a flag
// without its value, or a record given both by fields and by --settings.
std::optional<BrandRequest> ParseBrandRequest(const std::vector<std::u16string>& arguments,
                                              std::ostream& err);

}  // namespace tools::brand

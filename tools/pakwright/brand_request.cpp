/*
 * Turns the words of `pakwright brand` into a BrandRequest: arguments[1] and arguments[2] are the
 * input and output executables, and every later word is a flag. TakeFlag sorts each flag into the
 * switch --drop-signature, the repeatable --list-key, the record's field flags or the six file
 * flags, and once all are taken ParseBrandRequest refuses field flags mixed with --settings.
 */
#include "tools/pakwright/brand_request.h"

#include <algorithm>
#include <array>

#include "platform/text.h"

namespace tools::brand {
namespace {

// The flags whose value is a file path, stored in request.files under the flag itself.
constexpr std::array<std::u16string_view, 6> kFileFlags = {u"--settings", u"--skin", u"--branding",
                                                           u"--strings",  u"--icon", u"--font"};

bool IsFileFlag(std::u16string_view flag) {
  return std::find(kFileFlags.begin(), kFileFlags.end(), flag) != kFileFlags.end();
}

// Takes one flag at `i` (and its value); false for one that is not known or lacks its value.
bool TakeFlag(const std::vector<std::u16string>& arguments, std::size_t& i, BrandRequest& request) {
  const std::u16string& flag = arguments[i];
  if (flag == u"--drop-signature") {
    request.dropSignature = true;
    return true;
  }
  const bool recordFlag = IsRecordFlag(flag);
  const bool keyFlag = flag == u"--list-key";  // one per key the launcher is to hold
  // An unknown flag, or a known one that is the last word, fails before `i` moves, so the caller's
  // message names that flag.
  if ((!recordFlag && !keyFlag && !IsFileFlag(flag)) || i + 1 >= arguments.size()) return false;
  // Moves `i` onto the value; the caller's ++i then steps past it to the next flag.
  const std::u16string& value = arguments[++i];
  if (keyFlag) {
    request.listKeys.push_back(value);
  } else {
    (recordFlag ? request.recordFlags : request.files)[flag] = value;
  }
  return true;
}

}  // namespace

std::optional<BrandRequest> ParseBrandRequest(const std::vector<std::u16string>& arguments,
                                              std::ostream& err) {
  // Fewer than three words gives nothing, with no message on `err`.
  if (arguments.size() < 3) return std::nullopt;
  BrandRequest request{arguments[1], arguments[2], {}, {}, {}, false};
  for (std::size_t i = 3; i < arguments.size(); ++i) {
    if (!TakeFlag(arguments, i, request)) {
      err << "pakwright: unknown flag or missing value: " << platform::Utf8FromUtf16(arguments[i])
          << "\n";
      return std::nullopt;
    }
  }
  // Checked only after every flag is taken, so the order of --settings and the field flags does
  // not matter.
  if (!request.recordFlags.empty() && request.files.contains(u"--settings")) {
    err << "pakwright: give the settings either as fields (--address, --game-exe, ...) or as "
           "--settings RECORD_FILE, not both\n";
    return std::nullopt;
  }
  return request;
}

}  // namespace tools::brand

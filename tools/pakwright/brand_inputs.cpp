/*
 * Reads every file that a brand request names and checks that the launcher could use it before
 * anything is written, gathering the results into BrandInputs. LoadBrandInputs settles the
 * settings record first, from --settings or from the field flags, and gives nothing when that
 * record is refused; only then are the skin, branding, list keys, icon, font and strings read.
 * Each optional file goes through CheckedFile, which turns a checker's platform::Exception or
 * std::runtime_error into a BrandError naming the flag and the path. A flag that is not given
 * leaves its field empty.
 */
#include "tools/pakwright/brand_inputs.h"

#include <algorithm>

#include "app/branding.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/icon_file.h"
#include "platform/text.h"
#include "skin/image_pack_format.h"
#include "tools/pakwright/font_check.h"

namespace tools::brand {
namespace {

// The size every --list-key file must have; the duplicate scan in LoadListKeys also steps through
// the gathered keys by this size.
constexpr std::size_t kListKeySize = 32;

using Bytes = std::vector<std::byte>;
using FileFlags = std::map<std::u16string, std::u16string>;

[[noreturn]] void Refuse(std::u16string_view flag, std::u16string_view path,
                         const std::string& why) {
  // Throws a BrandError whose text reads "FLAG PATH: WHY", with the flag and path converted from
  // UTF-16 to UTF-8.
  throw BrandError(platform::Utf8FromUtf16(flag) + " " + platform::Utf8FromUtf16(path) + ": " +
                   why);
}

Bytes ReadInput(std::u16string_view flag, std::u16string_view path) {
  auto bytes = platform::ReadWholeFile(path);
  // The system's error code is read straight after the failed read, before anything else can
  // change it.
  if (!bytes) {
    Refuse(flag, path,
           "cannot be read (system error " + std::to_string(platform::LastErrorCode()) + ")");
  }
  return std::move(*bytes);
}

std::optional<Bytes> ReadFlagFile(const FileFlags& files, std::u16string_view flag) {
  const auto found = files.find(std::u16string(flag));
  // A flag that was not given gives nothing; a given flag whose file cannot be read throws through
  // ReadInput instead.
  if (found == files.end()) return std::nullopt;
  return ReadInput(flag, found->second);
}

// Checks the file of `flag`, if given, with `check`, which throws a text or platform::Exception.
template <typename Check>
std::optional<Bytes> CheckedFile(const FileFlags& files, std::u16string_view flag, Check check) {
  std::optional<Bytes> bytes = ReadFlagFile(files, flag);
  // An absent flag returns its empty result without calling `check`.
  if (!bytes) return bytes;
  try {
    check(*bytes);
  } catch (const platform::Exception& error) {
    // files.at cannot miss here, since ReadFlagFile found the same flag; both kinds of error are
    // refused alike, and any other exception passes through untouched.
    Refuse(flag, files.at(std::u16string(flag)), error.what());
  } catch (const std::runtime_error& error) {
    Refuse(flag, files.at(std::u16string(flag)), error.what());
  }
  return bytes;
}

void CheckPack(const Bytes& pack) {
  // Only whether the pack opens is tested; the opened pack itself is not kept.
  if (!skin::OpenImagePack(pack)) {
    throw std::runtime_error("not an image pack of skinpack's, or one that fails its digest");
  }
}

void CheckBranding(const Bytes& branding) {
  // The parsed branding is dropped; only whether parsing throws matters.
  app::ParseBranding(branding);
}

// Every --list-key back to back, as resource LIST_KEY holds them: the launcher takes a list that
// any of them signed.
std::optional<Bytes> LoadListKeys(const std::vector<std::u16string>& paths) {
  // No --list-key gives nothing rather than an empty buffer, so the field stays unset.
  if (paths.empty()) return std::nullopt;
  Bytes keys;
  for (const std::u16string& path : paths) {
    const Bytes key = ReadInput(u"--list-key", path);
    // Each key file must be exactly 32 bytes; a 33-byte file is refused with its size in the
    // message.
    if (key.size() != kListKeySize) {
      Refuse(u"--list-key", path,
             "has " + std::to_string(key.size()) +
                 " bytes; publish --make-key writes the 32-byte public key to use");
    }
    // The new key is compared with each earlier one at offsets 0, 32, 64 and so on; with three
    // keys given, the third is checked against the bytes at 0 and at 32.
    for (std::size_t at = 0; at < keys.size(); at += kListKeySize) {
      if (std::equal(key.begin(), key.end(), keys.begin() + static_cast<std::ptrdiff_t>(at))) {
        Refuse(u"--list-key", path, "is a key given before; give each key once");
      }
    }
    // Keys are appended in the order given, so three keys make 96 bytes.
    keys.insert(keys.end(), key.begin(), key.end());
  }
  return keys;
}

void CheckIcon(const Bytes& icon) {
  if (platform::IconEntries(icon).empty()) {
    throw std::runtime_error("not an icon file (.ico) with pictures inside it");
  }
}

void CheckFont(const Bytes& font) {
  if (!FontLoads(font)) throw std::runtime_error("not a font that the system can load");
}

// The record of --settings, or of the field flags; nothing after telling why it is refused.
bool LoadRecord(const BrandRequest& request, BrandInputs& inputs, std::ostream& err) {
  // ParseBrandRequest refuses --settings together with field flags, so at most one of the two
  // branches below has input.
  if (auto bytes = ReadFlagFile(request.files, u"--settings")) {
    try {
      inputs.record = app::DecodeSettingsRecord(*bytes);
    } catch (const platform::Exception& error) {
      Refuse(u"--settings", request.files.at(u"--settings"), error.what());
    }
    // The file's bytes are kept as given rather than encoded again from the decoded record.
    inputs.settings = std::move(bytes);
    // A decoded record still goes through CheckRecord, which tells on `err`; its false makes
    // LoadBrandInputs give nothing.
    return CheckRecord(*inputs.record, err);
  }
  // Neither --settings nor field flags leaves record and settings empty, which is not a refusal.
  if (request.recordFlags.empty()) return true;
  inputs.record = RecordFromFlags(request.recordFlags, err);
  if (!inputs.record) return false;
  // A record built from fields is encoded here, so both record and settings are set from the same
  // fields.
  inputs.settings = app::EncodeSettingsRecord(*inputs.record);
  return true;
}

}  // namespace

std::optional<BrandInputs> LoadBrandInputs(const BrandRequest& request, std::ostream& err) {
  BrandInputs inputs;
  // The record is settled first, so a refused record stops before any other file is read.
  if (!LoadRecord(request, inputs, err)) return std::nullopt;
  const FileFlags& files = request.files;
  inputs.pack = CheckedFile(files, u"--skin", CheckPack);
  inputs.branding = CheckedFile(files, u"--branding", CheckBranding);
  // List keys are read apart from CheckedFile because the flag repeats and each file is checked by
  // its size.
  inputs.listKeys = LoadListKeys(request.listKeys);
  inputs.icon = CheckedFile(files, u"--icon", CheckIcon);
  inputs.font = CheckedFile(files, u"--font", CheckFont);
  // The parsed table is what is kept, so the check itself stores it into inputs.strings and
  // CheckedFile's bytes are dropped; its errors meet the same catches as the other checks.
  CheckedFile(files, u"--strings",
              [&](const Bytes& bytes) { inputs.strings = ParseLauncherStrings(bytes); });
  return inputs;
}

}  // namespace tools::brand

/*
 * Fetches the update list and, when the launcher holds list keys, its signature file. It then
 * decides whether the list is taken, and writes the accepted-list record. FetchTrustedList runs
 * FetchSignedPair, which calls FetchFileList and then FetchSignature on the shared transferHandle.
 * It fetches the pair once more when the signature does not check, then passes the pair through
 * ListRefusal: signature, then expiry, then version against data.ver. A taken list that differs
 * from data.ver comes back with its record, and RecordAcceptedList writes it later.
 */
#include "engine/signed_list.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "engine/list_signature.h"
#include "engine/path_safety.h"
#include "engine/stored_timestamp.h"
#include "engine/transfer_failure.h"
#include "engine/transfer_globals.h"
#include "engine/transfer_options.h"
#include "engine/transfer_perform.h"
#include "engine/urls.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/text.h"

namespace engine {
namespace {

// A signature file is at most 24 + 16 x 72 bytes; anything much longer is not one.
constexpr std::size_t kLongestSignatureFile = 4096;
// Every refusal opens with this text, so the player sees the same start whatever the reason.
constexpr std::u16string_view kRefused = u"The updates list was refused: ";

std::u16string Number(std::uint64_t number) {
  return platform::Utf16FromUtf8(std::to_string(number));
}

// A UTC date to the minute.
std::u16string DateText(std::uint64_t utcSeconds) {
  using namespace std::chrono;
  // Flooring to days gives that day's midnight, and the rest is the time of day. For example,
  // 90061 s gives 1970-01-02 and 01:01:01, shown as "1970-01-02 01:01 UTC" with the seconds
  // dropped.
  const sys_seconds moment{seconds{static_cast<std::int64_t>(utcSeconds)}};
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss time{moment - day};
  // The text is 20 characters for a four-digit year; snprintf cuts anything longer at the buffer
  // rather than writing past it.
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld UTC", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()));
  return platform::Utf16FromUtf8(text);
}

// The ids of the keys that signed, as the refusal names them.
std::u16string KeyIdsText(std::string_view signatureFile) {
  std::u16string text;
  // Reached only from the kUnknownKey case, after CheckListSignature has already looked at this
  // same file.
  const ListSignature signature = *ReadListSignature(signatureFile);
  for (const KeyedSignature& keyed : signature.signatures) {
    if (!text.empty()) text += u", ";
    text += platform::Utf16FromUtf8(KeyIdText(*keyed.keyId));
  }
  return text;
}

std::u16string SignatureRefusal(std::span<const std::byte> keys, std::string_view signatureFile,
                                std::string_view list) {
  // kGood gives the empty text that means taken. kNoMatch, and any value not listed, falls out to
  // the general mismatch text below.
  switch (CheckListSignature(keys, signatureFile, list)) {
    case SignatureCheck::kGood:
      return u"";
    case SignatureCheck::kUnknownKey:
      // The operator compares these with the launcher's keys (pakwright show).
      return std::u16string(kRefused) + u"it is signed by a key this launcher does not hold: " +
             KeyIdsText(signatureFile) + u".";
    case SignatureCheck::kNoMatch:
      break;
  }
  return std::u16string(kRefused) + u"its signature does not match it.";
}

std::u16string VersionRefusal(const ListSignature& signature, std::string_view list,
                              const AcceptedList& newest) {
  // With newest at version 7: version 6 is refused here, and version 7 passes only when its
  // content gives the same record as newest. Version 8 passes.
  if (signature.version < newest.version) {
    return std::u16string(kRefused) + u"it is version " + Number(signature.version) +
           u", older than version " + Number(newest.version) + u", which this computer holds.";
  }
  if (signature.version == newest.version && AcceptedListOf(signature.version, list) != newest) {
    return std::u16string(kRefused) + u"it is version " + Number(newest.version) +
           u", which this computer holds with other content.";
  }
  return u"";
}

// Collects the signature bytes into a std::string. A chunk that would take the total past
// kLongestSignatureFile returns 0; for example, 4000 held plus 200 more. libcurl treats that short
// count as a write error and ends the transfer.
std::size_t SignatureWriteCallback(char* data, std::size_t size, std::size_t count, void* target) {
  return GuardCallback([&]() -> std::size_t {
    auto& bytes = *static_cast<std::string*>(target);
    if (bytes.size() + size * count > kLongestSignatureFile) return 0;
    bytes.append(data, size * count);
    return size * count;
  });
}

// The signature file's bytes, or nothing with the reason put in `failure`.
std::optional<std::string> FetchSignature(std::u16string_view baseAddress, TransferSetup& transfer,
                                          std::u16string& failure) {
  transfer.urlText = ListUrl(baseAddress) + ".sig";
  CURL* const handle = transferHandle.get();
  std::string bytes;
  SetTransferOptions(handle, transfer, SignatureWriteCallback, &bytes);
  // Both the result and the HTTP status are read before curl_easy_reset clears the handle for the
  // next transfer. A finished transfer with a status outside 2xx, such as 404, still fails. So
  // does a status of 0 when no response arrived.
  const CURLcode result = PerformTransfer(handle);
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  const std::u16string reason = result != CURLE_OK ? TransferFailureReason(handle, result, transfer)
                                : status / 100 != 2 ? StatusFailureText(handle)
                                                    : u"";
  curl_easy_reset(handle);
  if (result == CURLE_OK && status / 100 == 2) return bytes;
  // The caller passes the list's failure text here, so this reason takes the place of whatever the
  // list fetch reported.
  failure = WithReason(std::u16string(kRefused) +
                           u"its signature (files.xml.sig) could not be "
                           u"fetched.",
                       reason);
  return std::nullopt;
}

// The player's own clock, in whole seconds since the epoch; that is why an expiry refusal shows it
// beside the signature's date.
std::uint64_t UtcSeconds() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// A list and, when asked for, its signature file.
struct SignedPair {
  ListFetch fetch;
  std::optional<std::string> signatureFile;  // only beside a list, and only when it came
};

// The list, then its signature when `withSignature`; a signature that could not be fetched leaves
// no list and says why.
SignedPair FetchSignedPair(std::u16string_view baseAddress, TransferSetup& transfer, RunView& view,
                           SpeedSample& speed, bool withSignature) {
  // The signature is asked for only after a list body arrived. When the signature cannot be
  // fetched, the body is dropped, so no list goes on without one.
  SignedPair pair{FetchFileList(baseAddress, transfer, view, speed), std::nullopt};
  if (!pair.fetch.body || !withSignature) return pair;
  pair.signatureFile = FetchSignature(baseAddress, transfer, pair.fetch.failure);
  if (!pair.signatureFile) pair.fetch.body.reset();
  return pair;
}

}  // namespace

// The checks run in order, and the first non-empty text wins. Expiry uses >=, so with expires =
// 1000 a `now` of 1000 is already refused.
std::u16string ListRefusal(std::span<const std::byte> keys, std::string_view signatureFile,
                           std::string_view list, const AcceptedList& newest, std::uint64_t now) {
  std::u16string refusal = SignatureRefusal(keys, signatureFile, list);
  if (!refusal.empty()) return refusal;
  // Parsed again only after SignatureRefusal returned empty, meaning the check answered kGood.
  const ListSignature signature = *ReadListSignature(signatureFile);
  if (now >= signature.expires) {
    // The player's clock beside the date: a player whose clock is wrong learns what to fix.
    return std::u16string(kRefused) + u"its signature expired on " + DateText(signature.expires) +
           u"; this computer's clock says " + DateText(now) + u".";
  }
  return VersionRefusal(signature, list, newest);
}

TrustedList FetchTrustedList(const DownloadSettings& settings, TransferSetup& transfer,
                             RunView& view, SpeedSample& speed) {
  // A signature is fetched only when the settings hold at least one key.
  SignedPair pair =
      FetchSignedPair(settings.baseAddress, transfer, view, speed, !settings.listKeys.empty());
  // A publish between the list's fetch and the signature's pairs one list with another's
  // signature: both are fetched once more before a routine publish is taken for an attack.
  if (pair.signatureFile && CheckListSignature(settings.listKeys, *pair.signatureFile,
                                               *pair.fetch.body) != SignatureCheck::kGood) {
    // Only one retry: the second pair is not fetched again whatever it holds; ListRefusal below
    // judges it.
    pair = FetchSignedPair(settings.baseAddress, transfer, view, speed, true);
  }
  TrustedList trusted{std::move(pair.fetch), std::nullopt};
  ListFetch& fetched = trusted.fetch;
  // No signature means either no keys or a signature fetch that already left a failure and no
  // body; both return as they are.
  if (!pair.signatureFile) return trusted;
  const AcceptedList newest = ReadAcceptedList(
      settings.programFolder, StateFilePath(u"", settings.gameExePath, kAcceptedListName));
  fetched.failure =
      ListRefusal(settings.listKeys, *pair.signatureFile, *fetched.body, newest, UtcSeconds());
  // A refused list loses its body, so the caller holds only the failure text.
  if (!fetched.failure.empty()) {
    fetched.body.reset();
    return trusted;
  }
  const AcceptedList accepted =
      AcceptedListOf(ReadListSignature(*pair.signatureFile)->version, *fetched.body);
  // An unchanged list brings no record, so nothing is written for it.
  if (accepted != newest) trusted.record = accepted;
  return trusted;
}

// Links are refused on the record's path and on its ".new" sibling. The record's parent folder is
// created first when the relative path has one. A failed write throws, naming the file and the
// last error code.
void RecordAcceptedList(const DownloadSettings& settings, const AcceptedList& record) {
  const std::u16string& folder = settings.programFolder;
  const std::u16string relative = StateFilePath(u"", settings.gameExePath, kAcceptedListName);
  RefuseLinkOnPath(folder, relative);
  RefuseLinkOnPath(folder, relative + u".new");
  const std::size_t separator = relative.find_last_of(u"\\/");
  if (separator != std::u16string::npos) {
    platform::CreateFolderPath(folder + relative.substr(0, separator));
  }
  if (!WriteAcceptedList(folder, relative, record)) {
    throw platform::Exception(
        u"Cannot create file \"" + folder + relative + u"\". " +
        platform::DecimalText(static_cast<long long>(platform::LastErrorCode())));
  }
}

}  // namespace engine

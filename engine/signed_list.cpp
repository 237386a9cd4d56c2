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

// A signature file is 88 bytes; anything much longer is not one.
constexpr std::size_t kLongestSignatureFile = 4096;
constexpr std::u16string_view kRefused = u"The updates list was refused: ";

std::u16string Number(std::uint64_t number) {
  return platform::Utf16FromUtf8(std::to_string(number));
}

// A UTC date to the minute.
std::u16string DateText(std::uint64_t utcSeconds) {
  using namespace std::chrono;
  const sys_seconds moment{seconds{static_cast<std::int64_t>(utcSeconds)}};
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss time{moment - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld UTC", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()));
  return platform::Utf16FromUtf8(text);
}

std::u16string VersionRefusal(const ListSignature& signature, std::string_view list,
                              const AcceptedList& newest) {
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
  const CURLcode result = PerformTransfer(handle);
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  const std::u16string reason = result != CURLE_OK ? TransferFailureReason(handle, result, transfer)
                                : status / 100 != 2 ? StatusFailureText(handle)
                                                    : u"";
  curl_easy_reset(handle);
  if (result == CURLE_OK && status / 100 == 2) return bytes;
  failure = WithReason(std::u16string(kRefused) +
                           u"its signature (files.xml.sig) could not be "
                           u"fetched.",
                       reason);
  return std::nullopt;
}

std::uint64_t UtcSeconds() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace

std::u16string ListRefusal(std::span<const std::byte> publicKey, std::string_view signatureFile,
                           std::string_view list, const AcceptedList& newest, std::uint64_t now) {
  const std::optional<ListSignature> signature = ReadListSignature(signatureFile);
  if (!signature || !IsSignedBy(publicKey, *signature, list)) {
    return std::u16string(kRefused) + u"its signature does not match it.";
  }
  if (now >= signature->expires) {
    // The player's clock beside the date: a player whose clock is wrong learns what to fix.
    return std::u16string(kRefused) + u"its signature expired on " + DateText(signature->expires) +
           u"; this computer's clock says " + DateText(now) + u".";
  }
  return VersionRefusal(*signature, list, newest);
}

TrustedList FetchTrustedList(const DownloadSettings& settings, TransferSetup& transfer,
                             RunView& view, SpeedSample& speed) {
  TrustedList trusted{FetchFileList(settings.baseAddress, transfer, view, speed), std::nullopt};
  ListFetch& fetched = trusted.fetch;
  if (!fetched.body || settings.listKey.empty()) return trusted;
  std::optional<std::string> signatureFile =
      FetchSignature(settings.baseAddress, transfer, fetched.failure);
  if (signatureFile) {
    const AcceptedList newest = ReadAcceptedList(
        settings.programFolder, StateFilePath(u"", settings.gameExePath, kAcceptedListName));
    fetched.failure =
        ListRefusal(settings.listKey, *signatureFile, *fetched.body, newest, UtcSeconds());
    if (fetched.failure.empty()) {
      const AcceptedList accepted =
          AcceptedListOf(ReadListSignature(*signatureFile)->version, *fetched.body);
      if (accepted != newest) trusted.record = accepted;
      return trusted;
    }
  }
  fetched.body.reset();
  return trusted;
}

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

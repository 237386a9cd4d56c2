#include "engine/list_transfer.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/downloader_thread.h"
#include "engine/transfer_failure.h"
#include "engine/transfer_globals.h"
#include "engine/transfer_options.h"
#include "engine/transfer_perform.h"
#include "engine/transfer_texts.h"
#include "engine/urls.h"
#include "platform/perf_counter.h"
#include "platform/text.h"

namespace engine {

namespace {

bool IsContentLength(std::string_view line) {
  constexpr std::string_view kName = "content-length:";
  return line.size() >= kName.size() &&
         std::equal(kName.begin(), kName.end(), line.begin(), [](char expected, char got) {
           return expected == std::tolower(static_cast<unsigned char>(got));
         });
}

void ShowListLength(TDownloaderThread& run, const std::string& line) {
  if (!IsContentLength(line)) return;
  long long length = 0;
  std::sscanf(line.c_str() + line.find(':') + 1, "%lld", &length);
  run.pending.SetFilePosition(0).SetFileMax(length).SetTotalPosition(0).SetTotalMax(length);
  run.Post();
}

// False when the list has grown past its limit.
bool TakeListChunk(TDownloaderThread& run, std::string_view chunk) {
  run.listStream.append(chunk);
  if (run.listStream.size() > kLongestListBytes) return false;
  const auto received = static_cast<std::int64_t>(run.listStream.size());
  run.pending.SetFilePosition(received).SetTotalPosition(received).SetDownloadText(
      ListDownloadText(received, run.settings.totalBar->Max()));
  run.nowTime = platform::PerformanceCounter();
  const double seconds =
      static_cast<double>(run.nowTime - run.sampleTime) / static_cast<double>(run.counterFrequency);
  run.pending.SetSpeedText(SpeedText(static_cast<double>(received) / seconds));
  run.Post();
  return true;
}

std::u16string ListTooLongText() {
  return u"The updates list is larger than " +
         platform::DecimalText(static_cast<long long>(kLongestListBytes >> 20)) +
         u" MB and was refused.";
}

// Why a performed list transfer gave no list; empty when it gave one.
std::u16string ListFailure(CURL* handle, CURLcode result, const TDownloaderThread& run) {
  if (result == CURLE_FILESIZE_EXCEEDED || run.listStream.size() > kLongestListBytes) {
    return ListTooLongText();
  }
  if (result != CURLE_OK) return TransferFailureReason(handle, result, run);
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  // FAILONERROR has taken 4xx and 5xx; a redirection is no list either.
  return status / 100 == 2 ? u"" : StatusFailureText(handle);
}

}  // namespace

std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* run) {
  return GuardCallback([&] {
    ShowListLength(*static_cast<TDownloaderThread*>(run), std::string(data, size * count));
    return size * count;
  });
}

std::size_t ListWriteCallback(char* data, std::size_t size, std::size_t count, void* run) {
  return GuardCallback([&]() -> std::size_t {
    auto& owner = *static_cast<TDownloaderThread*>(run);
    return TakeListChunk(owner, std::string_view(data, size * count)) ? size * count : 0;
  });
}

ListFetch FetchFileList(TDownloaderThread& run) {
  run.urlText = ListUrl(run.settings.baseAddress);
  run.listStream.clear();
  CURL* const handle = transferHandle.get();
  SetTransferOptions(handle, run, ListWriteCallback);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &HeaderCallback);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &run);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kLongestListBytes));
  run.settings.speedLabel->SetVisible(true);
  run.pending.SetSpeedText(u"");
  run.Post();
  run.sampleTime = platform::PerformanceCounter();
  const CURLcode result = PerformTransfer(handle);
  ListFetch fetched;
  fetched.failure = ListFailure(handle, result, run);
  curl_easy_reset(handle);
  if (result == CURLE_OK && fetched.failure.empty()) fetched.body = std::move(run.listStream);
  run.listStream.clear();
  return fetched;
}

}  // namespace engine

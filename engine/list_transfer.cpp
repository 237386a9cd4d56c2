#include "engine/list_transfer.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/downloader_thread.h"
#include "engine/transfer_globals.h"
#include "engine/transfer_options.h"
#include "engine/transfer_perform.h"
#include "engine/transfer_texts.h"
#include "engine/urls.h"
#include "platform/perf_counter.h"

namespace engine {

namespace {

void ShowListLength(TDownloaderThread& run, const std::string& line) {
  if (line.find("Content-Length:") == std::string::npos) return;
  long long length = 0;
  std::sscanf(line.c_str() + line.find(':') + 1, "%lld", &length);
  run.pending.SetFilePosition(0).SetFileMax(length).SetTotalPosition(0).SetTotalMax(length);
  run.Post();
}

void TakeListChunk(TDownloaderThread& run, std::string_view chunk) {
  run.listStream.append(chunk);
  const auto received = static_cast<std::int64_t>(run.listStream.size());
  run.pending.SetFilePosition(received).SetTotalPosition(received).SetDownloadText(
      ListDownloadText(received, run.settings.totalBar->Max()));
  run.nowTime = platform::PerformanceCounter();
  const double seconds =
      static_cast<double>(run.nowTime - run.sampleTime) / static_cast<double>(run.counterFrequency);
  run.pending.SetSpeedText(SpeedText(static_cast<double>(received) / seconds));
  run.Post();
}

}  // namespace

std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* run) {
  return GuardCallback([&] {
    ShowListLength(*static_cast<TDownloaderThread*>(run), std::string(data, size * count));
    return size * count;
  });
}

std::size_t ListWriteCallback(char* data, std::size_t size, std::size_t count, void* run) {
  return GuardCallback([&] {
    TakeListChunk(*static_cast<TDownloaderThread*>(run), std::string_view(data, size * count));
    return size * count;
  });
}

std::optional<std::string> FetchFileList(TDownloaderThread& run) {
  run.urlText = ListUrl(run.settings.baseAddress);
  run.listStream.clear();
  CURL* const handle = transferHandle.get();
  SetTransferOptions(handle, run, ListWriteCallback);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &HeaderCallback);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &run);
  run.settings.speedLabel->SetVisible(true);
  run.pending.SetSpeedText(u"");
  run.Post();
  run.sampleTime = platform::PerformanceCounter();
  const CURLcode result = PerformTransfer(handle);
  curl_easy_reset(handle);
  if (result != CURLE_OK) return std::nullopt;
  return std::move(run.listStream);
}

}  // namespace engine

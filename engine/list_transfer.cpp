#include "engine/list_transfer.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "engine/downloader_thread.h"
#include "engine/transfer_globals.h"
#include "engine/transfer_options.h"
#include "engine/transfer_texts.h"
#include "engine/urls.h"
#include "platform/perf_counter.h"

namespace engine {

std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* context) {
  auto& run = *static_cast<TDownloaderThread*>(context);
  const std::size_t n = size * count;
  const std::string line(data, n);
  if (line.find("Content-Length:") == std::string::npos) return n;
  long long length = 0;
  std::sscanf(line.c_str() + line.find(':') + 1, "%lld", &length);
  run.pending.SetFilePosition(0).SetFileMax(length).SetTotalPosition(0).SetTotalMax(length);
  run.Post();
  return n;
}

std::size_t ListWriteCallback(char* data, std::size_t size, std::size_t count, void* context) {
  auto& run = *static_cast<TDownloaderThread*>(context);
  const std::size_t n = size * count;
  run.listStream.append(data, n);
  const auto received = static_cast<std::int64_t>(run.listStream.size());
  run.pending.SetFilePosition(received).SetTotalPosition(received).SetDownloadText(
      ListDownloadText(received, run.settings.totalBar->Max()));
  run.nowTime = platform::PerformanceCounter();
  const double seconds =
      static_cast<double>(run.nowTime - run.sampleTime) / static_cast<double>(run.counterFrequency);
  run.pending.SetSpeedText(SpeedText(static_cast<double>(received) / seconds));
  run.Post();
  return n;
}

bool FetchFileList(TDownloaderThread& run) {
  run.urlText = ListUrl(run.settings.baseAddress);
  run.listStream.clear();
  SetTransferOptions(transferHandle, run, ListWriteCallback);
  curl_easy_setopt(transferHandle, CURLOPT_HEADERFUNCTION, &HeaderCallback);
  curl_easy_setopt(transferHandle, CURLOPT_HEADERDATA, &run);
  run.settings.speedLabel->SetVisible(true);
  run.pending.SetSpeedText(u"");
  run.Post();
  run.sampleTime = platform::PerformanceCounter();
  const CURLcode result = curl_easy_perform(transferHandle);
  curl_easy_reset(transferHandle);
  return result == CURLE_OK;
}

}  // namespace engine

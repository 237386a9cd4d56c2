/*
 * Downloads files.xml into memory through the program-wide curl handle. FetchFileList applies the
 * shared transfer options and adds a header callback that sizes the bars from Content-Length. It
 * also adds a write callback that appends chunks, enforces kLongestListBytes and posts progress.
 * After the transfer it turns the outcome into a body or a failure text. Both callbacks share the
 * ListTarget on FetchFileList's stack, and the handle is reset afterwards so later transfers do
 * not keep these callbacks.
 */
#include "engine/list_transfer.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/transfer_failure.h"
#include "engine/transfer_globals.h"
#include "engine/transfer_options.h"
#include "engine/transfer_perform.h"
#include "engine/transfer_texts.h"
#include "engine/urls.h"
#include "platform/text.h"

namespace engine {

namespace {

// Only the name is compared, lower-casing the received characters, so "Content-Length: 512" and
// "content-length: 512" both match.
bool IsContentLength(std::string_view line) {
  constexpr std::string_view kName = "content-length:";
  return line.size() >= kName.size() &&
         std::equal(kName.begin(), kName.end(), line.begin(), [](char expected, char got) {
           return expected == std::tolower(static_cast<unsigned char>(got));
         });
}

void ShowListLength(RunView& view, const std::string& line) {
  if (!IsContentLength(line)) return;
  long long length = 0;
  // The colon follows the matched name, so find succeeds; if no number follows, the length stays
  // 0.
  std::sscanf(line.c_str() + line.find(':') + 1, "%lld", &length);
  // The list is the only file, so the file and total bars share one range.
  view.pending.SetFilePosition(0).SetFileMax(length).SetTotalPosition(0).SetTotalMax(length);
  view.Post();
}

// False when the list has grown past its limit.
bool TakeListChunk(ListTarget& list, std::string_view chunk) {
  list.listStream.append(chunk);
  // The chunk is appended before the test, so the string can exceed the limit by one chunk before
  // the transfer stops.
  if (list.listStream.size() > kLongestListBytes) return false;
  const auto received = static_cast<std::int64_t>(list.listStream.size());
  RunView& view = list.view;
  view.pending.SetFilePosition(received).SetTotalPosition(received).SetDownloadText(
      ListDownloadText(received, view.TotalMax()));
  view.pending.SetSpeedText(SpeedText(list.speed.Average(received)));
  view.Post();
  return true;
}

std::u16string ListTooLongText() {
  return u"The updates list is larger than " +
         platform::DecimalText(static_cast<long long>(kLongestListBytes >> 20)) +
         u" MB and was refused.";
}

// Why a performed list transfer gave no list; empty when it gave one.
std::u16string ListFailure(CURL* handle, CURLcode result, const ListTarget& list,
                           const TransferSetup& transfer) {
  // CURLE_FILESIZE_EXCEEDED comes from the MAXFILESIZE option; the size test catches the stop made
  // by the write callback, which libcurl reports as a write error.
  if (result == CURLE_FILESIZE_EXCEEDED || list.listStream.size() > kLongestListBytes) {
    return ListTooLongText();
  }
  if (result != CURLE_OK) return TransferFailureReason(handle, result, transfer);
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  // FAILONERROR has taken 4xx and 5xx; a redirection is no list either.
  return status / 100 == 2 ? u"" : StatusFailureText(handle);
}

}  // namespace

std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* list) {
  return GuardCallback([&] {
    ShowListLength(static_cast<ListTarget*>(list)->view, std::string(data, size * count));
    // Returning the full length accepts every header line; any other count would end the transfer.
    return size * count;
  });
}

std::size_t ListWriteCallback(char* data, std::size_t size, std::size_t count, void* list) {
  return GuardCallback([&]() -> std::size_t {
    auto& target = *static_cast<ListTarget*>(list);
    // Returning 0 instead of the chunk's size makes libcurl stop the transfer with a write error.
    return TakeListChunk(target, std::string_view(data, size * count)) ? size * count : 0;
  });
}

ListFetch FetchFileList(std::u16string_view baseAddress, TransferSetup& transfer, RunView& view,
                        SpeedSample& speed) {
  transfer.urlText = ListUrl(baseAddress);
  ListTarget list{view, speed, {}};
  CURL* const handle = transferHandle.get();
  SetTransferOptions(handle, transfer, ListWriteCallback, &list);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &HeaderCallback);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &list);
  // Lets libcurl refuse a body whose announced size is above the limit.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kLongestListBytes));
  view.ShowSpeedLabel();
  view.pending.SetSpeedText(u"");
  view.Post();
  speed.Start();
  const CURLcode result = PerformTransfer(handle);
  ListFetch fetched;
  fetched.failure = ListFailure(handle, result, list, transfer);
  // The reset comes after the status has been read, since getinfo needs the performed handle.
  curl_easy_reset(handle);
  // A body is returned only when the transfer succeeded and no failure text was made.
  if (result == CURLE_OK && fetched.failure.empty()) fetched.body = std::move(list.listStream);
  return fetched;
}

}  // namespace engine

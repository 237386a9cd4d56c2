#include "engine/transfer_options.h"

#include <curl/curl.h>

#include "platform/files.h"
#include "platform/text.h"

namespace engine {
namespace {

// libcurl calls it about once a second even while nothing arrives, so a stop request ends a
// transfer promptly, however silent its server.
int StopCheck(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

// A server that accepts and then sends nothing fails the transfer; one that sends at least a
// byte a second (far below any real connection) is never cut.
void SetTimeLimits(CURL* handle, const TransferSetup& transfer) {
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, transfer.settings.stallSeconds);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &StopCheck);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer.stop);
}

}  // namespace

void SetTransferOptions(CURL* handle, TransferSetup& transfer, TransferCallback write,
                        void* context) {
  const DownloadSettings& settings = transfer.settings;
  curl_easy_setopt(handle, CURLOPT_URL, transfer.urlText.c_str());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, write);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, context);
  // An error page is never taken for content; the failure names its status.
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  static_assert(TransferSetup::kTransferErrorSize >= CURL_ERROR_SIZE);
  transfer.transferError.fill('\0');
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, transfer.transferError.data());
  SetTimeLimits(handle, transfer);
  if (settings.skipPeerCheck) curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
  if (settings.skipHostCheck) curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
  const std::u16string bundle = settings.programFolder + u"cacert.pem";
  if (platform::FileExists(bundle)) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, platform::ToSystemCodePage(bundle).c_str());
  } else {
    UsePlatformCertificateStore(handle);
  }
}

}  // namespace engine

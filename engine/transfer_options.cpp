#include "engine/transfer_options.h"

#include "engine/downloader_thread.h"
#include "platform/files.h"
#include "platform/text.h"

namespace engine {

void SetTransferOptions(CURL* handle, TDownloaderThread& run, TransferCallback write) {
  curl_easy_setopt(handle, CURLOPT_URL, run.urlText.c_str());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, write);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &run);
  if (run.settings.skipPeerCheck) curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
  if (run.settings.skipHostCheck) curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
  const std::u16string bundle = run.settings.programFolder + u"cacert.pem";
  if (platform::FileExists(bundle)) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, platform::ToSystemCodePage(bundle).c_str());
  } else {
    UsePlatformCertificateStore(handle);
  }
}

}  // namespace engine

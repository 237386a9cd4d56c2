#include "engine/transfer_options.h"

namespace engine {

// NOTE: a static OpenSSL build has no CA bundle of its own; the native-CA option makes libcurl read
// the Windows certificate store (Wine has one too).
void UsePlatformCertificateStore(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
}

}  // namespace engine

#pragma once
// What every transfer of an update run sets on its libcurl handle.
#include <curl/curl.h>

namespace engine {

class TDownloaderThread;

// The source unit that the engine's invariants name.
inline constexpr const char16_t* kDownloaderUnit = u"Units\\DownloaderThread";

// libcurl's signature for the write and header callbacks.
using TransferCallback = size_t (*)(char* data, size_t size, size_t count, void* run);

// URL (the run's urlText), write callback with the run as its data, the TLS switches, and the
// certificate authorities: cacert.pem in the program folder when the operator ships one, else the
// platform's own store.
void SetTransferOptions(CURL* handle, TDownloaderThread& run, TransferCallback write);

// Where the platform keeps its trusted certificate authorities (nothing to set where libcurl's
// built-in default is the system's bundle).
void UsePlatformCertificateStore(CURL* handle);

}  // namespace engine

#pragma once
// What every transfer of an update run sets on its libcurl handle.
#include <curl/curl.h>

#include "engine/transfer_setup.h"

namespace engine {

// The source unit that the engine's invariants name.
inline constexpr const char16_t* kDownloaderUnit = u"Units\\DownloaderThread";

// libcurl's signature for the write and header callbacks.
using TransferCallback = size_t (*)(char* data, size_t size, size_t count, void* context);

// URL (the setup's urlText), write callback with `context` as its data, the error buffer, the time
// limits and the stop, the TLS switches, and the certificate authorities: cacert.pem in the program
// folder when the operator ships one, else the platform's own store.
void SetTransferOptions(CURL* handle, TransferSetup& transfer, TransferCallback write,
                        void* context);

// Where the platform keeps its trusted certificate authorities (nothing to set where libcurl's
// built-in default is the system's bundle).
void UsePlatformCertificateStore(CURL* handle);

}  // namespace engine

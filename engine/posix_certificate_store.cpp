#include "engine/transfer_options.h"

namespace engine {

// NOTE: Debian's libcurl already points at the system's CA bundle.
void UsePlatformCertificateStore(CURL* /*handle*/) {}

}  // namespace engine

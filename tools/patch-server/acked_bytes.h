#pragma once
// How far a client has got: the bytes of the connection that its TCP acknowledged. An answer that
// ends early (the client went away, the connection timed out) logs what reached the client, not
// the size it was going to have; the event loop itself does not count what it sent.
#include <cstdint>

namespace patch_server {

// The bytes acknowledged on the TCP connection `socket` since it opened; 0 when the system does
// not say.
std::uint64_t AckedBytes(int socket);

}  // namespace patch_server

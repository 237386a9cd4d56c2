#pragma once
// The server's listening TCP socket, bound before any thread starts serving on it.
#include <string>

#include "tools/patch-server/file_descriptor.h"

namespace patch_server {

struct ListenSocket {
  FileDescriptor socket;
  int port = 0;  // the bound port (the one the system chose when 0 was asked for)
};

// Binds `address` (an IPv4 or IPv6 literal) and `port` (0: any free port) and listens with room
// for `backlog` connections not yet accepted. Throws std::runtime_error "cannot listen on ADDRESS
// port PORT" when the address is not a literal or the system refuses.
ListenSocket Listen(const std::string& address, int port, int backlog);

}  // namespace patch_server

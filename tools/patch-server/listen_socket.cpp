/*
 * Opens the server's listening socket. The address and port are parsed as numeric literals, a
 * non-blocking, close-on-exec TCP socket is made for the first result, and it is then bound and
 * set listening. The port actually bound is read back, and any failing step ends in one
 * runtime_error.
 */
#include "tools/patch-server/listen_socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>
#include <stdexcept>

namespace patch_server {
namespace {

using AddressInfo = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

// The numeric flags keep any name lookup out. On failure the pointer holds null, which Listen
// takes as an unusable address.
AddressInfo Resolve(const std::string& address, int port) {
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
    found = nullptr;
  }
  return {found, &freeaddrinfo};
}

// Reads the port back from the bound address, so a request for port 0 reports the one the system
// chose; -1 when it cannot.
int BoundPort(int socket) {
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return -1;
  if (bound.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port);
  }
  return ntohs(reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
}

}  // namespace

ListenSocket Listen(const std::string& address, int port, int backlog) {
  const AddressInfo info = Resolve(address, port);
  ListenSocket result;
  if (info) {
    result.socket = FileDescriptor(
        socket(info->ai_family, info->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  }
  const int on = 1;
  // A restarted server takes its port back at once, past the old connections' TIME_WAIT.
  const bool listening =
      result.socket.IsOpen() &&
      setsockopt(result.socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
      bind(result.socket.Get(), info->ai_addr, info->ai_addrlen) == 0 &&
      listen(result.socket.Get(), backlog) == 0;
  result.port = listening ? BoundPort(result.socket.Get()) : -1;
  if (result.port <= 0) {
    throw std::runtime_error("cannot listen on " + address + " port " + std::to_string(port));
  }
  return result;
}

}  // namespace patch_server

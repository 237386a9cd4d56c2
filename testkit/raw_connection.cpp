#include "testkit/raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace testing_support {
namespace {

sockaddr_in Loopback(const std::string& address, int port) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &where.sin_addr);
  return where;
}

// Waits for a byte or the end: the number read, 0 at the end (a close or a reset), -1 when
// nothing came in time.
ssize_t ReadSome(int socket, char* buffer, std::size_t room, std::chrono::milliseconds patience) {
  pollfd wait{socket, POLLIN, 0};
  if (poll(&wait, 1, static_cast<int>(patience.count())) <= 0) return -1;
  const ssize_t got = recv(socket, buffer, room, 0);
  return got < 0 ? 0 : got;  // a reset ends the connection as a close does
}

}  // namespace

RawConnection::RawConnection(int port, const std::string& source) {
  socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A server that stops reading fails the send instead of holding the caller for ever.
  const timeval patience{10, 0};
  setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
  const sockaddr_in from = Loopback(source, 0);
  const sockaddr_in to = Loopback("127.0.0.1", port);
  if (socket_ >= 0 && (bind(socket_, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
                       connect(socket_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)) {
    close(std::exchange(socket_, -1));
  }
}

RawConnection::~RawConnection() {
  if (socket_ >= 0) close(socket_);
}

RawConnection::RawConnection(RawConnection&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)) {}

RawConnection& RawConnection::operator=(RawConnection&& other) noexcept {
  if (this != &other) {
    if (socket_ >= 0) close(socket_);
    socket_ = std::exchange(other.socket_, -1);
  }
  return *this;
}

bool RawConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string RawConnection::Receive(std::chrono::milliseconds patience, std::size_t limit) {
  std::string received;
  char buffer[16384];
  while (received.size() < limit) {
    const ssize_t got = ReadSome(socket_, buffer, sizeof buffer, patience);
    if (got <= 0) break;
    received.append(buffer, static_cast<std::size_t>(got));
  }
  return received;
}

bool RawConnection::ClosedByServer(std::chrono::milliseconds patience) {
  char buffer[16384];
  const auto end = std::chrono::steady_clock::now() + patience;
  while (true) {
    // Looked at once at least, also with no patience at all.
    const auto left = std::max(std::chrono::milliseconds(0),
                               std::chrono::duration_cast<std::chrono::milliseconds>(
                                   end - std::chrono::steady_clock::now()));
    const ssize_t got = ReadSome(socket_, buffer, sizeof buffer, left);
    if (got == 0) return true;
    if (got < 0) return false;
  }
}

int PortOf(const std::string& baseAddress) {
  const std::size_t colon = baseAddress.rfind(':');
  return std::stoi(baseAddress.substr(colon + 1));
}

}  // namespace testing_support

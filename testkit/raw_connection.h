#pragma once
// A plain TCP connection to a server on loopback, for tests and benchmarks that speak HTTP badly
// on purpose: from a chosen loopback source address, sending what they like, reading what comes.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace testing_support {

class RawConnection {
 public:
  // Connects to 127.0.0.1:`port` from `source` (any 127.x.y.z address); see Connected().
  explicit RawConnection(int port, const std::string& source = "127.0.0.1");
  ~RawConnection();
  RawConnection(RawConnection&& other) noexcept;
  RawConnection& operator=(RawConnection&& other) noexcept;
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connected() const { return socket_ >= 0; }
  // False once the server has closed or reset the connection, or has taken nothing for 10 s.
  bool Send(std::string_view bytes);
  // What arrives until the server closes the connection, `limit` bytes have come, or `patience`
  // passes without a byte.
  std::string Receive(std::chrono::milliseconds patience, std::size_t limit = 1 << 20);
  // Waits up to `patience` for the server to close or reset the connection; anything it sends
  // before is read and dropped.
  bool ClosedByServer(std::chrono::milliseconds patience);

 private:
  int socket_ = -1;
};

// The port of a base address "http://HOST:PORT/".
int PortOf(const std::string& baseAddress);

}  // namespace testing_support

#pragma once
// Whom a request comes from: the connection's own address, or, on a connection from a trusted
// proxy (a TLS proxy on the same host), the player's address that the proxy appended to
// X-Forwarded-For. Anyone can write X-Forwarded-For, so it counts only on a trusted connection.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr;

namespace patch_server {

// An address as inet_ntop writes it (an IPv4 address mapped into IPv6 as IPv4), or "" for one
// that is neither IPv4 nor IPv6.
std::string AddressText(const sockaddr* address);

// The text AddressText gives for an IPv4 or IPv6 literal (so that "::1" and "0::1" compare equal),
// or nothing for anything else.
std::optional<std::string> CanonicalAddress(std::string_view literal);

class TrustedProxies {
 public:
  // Throws std::runtime_error "--trusted-proxy takes an IPv4 or IPv6 address: TEXT" for anything
  // but an address literal.
  explicit TrustedProxies(const std::vector<std::string>& literals);

  bool Contains(std::string_view address) const;

  // The player behind `proxy` (a trusted proxy's address) for the header value `forwardedFor`:
  // its last address, the one the proxy appended, passing over addresses of trusted proxies
  // before it (a chain of them); the proxy itself when the header names no one else or holds
  // something that is not an address.
  std::string Client(std::string_view forwardedFor, const std::string& proxy) const;

 private:
  std::vector<std::string> addresses_;
};

}  // namespace patch_server

/*
 * Turns socket addresses and address literals into one canonical text, so that configured proxies
 * and X-Forwarded-For entries compare byte for byte. TrustedProxies keeps the canonical form of
 * each configured literal. Client walks the header from its right end, passing over trusted
 * proxies, to the first address that no trusted proxy wrote.
 */
#include "tools/patch-server/client_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <stdexcept>

#include "platform/text_rules.h"

namespace patch_server {
namespace {

std::string Ipv4Text(const in_addr& address) {
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

std::string Ipv6Text(const in6_addr& address) {
  // A v4-mapped address is written as plain IPv4 from its last four bytes, so a client on a
  // dual-stack socket equals the same IPv4 literal.
  if (IN6_IS_ADDR_V4MAPPED(&address)) {
    in_addr v4{};
    std::copy_n(address.s6_addr + 12, 4, reinterpret_cast<unsigned char*>(&v4));
    return Ipv4Text(v4);
  }
  char text[INET6_ADDRSTRLEN] = "";
  inet_ntop(AF_INET6, &address, text, sizeof text);
  return text;
}

}  // namespace

std::string AddressText(const sockaddr* address) {
  if (!address) return "";
  if (address->sa_family == AF_INET) {
    return Ipv4Text(reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
  }
  if (address->sa_family == AF_INET6) {
    return Ipv6Text(reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
  }
  return "";
}

std::optional<std::string> CanonicalAddress(std::string_view literal) {
  const std::string text(literal);
  in_addr v4{};
  // inet_pton refuses surrounding blanks, which is why Client trims each entry first.
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return Ipv4Text(v4);
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) return Ipv6Text(v6);
  return std::nullopt;
}

TrustedProxies::TrustedProxies(const std::vector<std::string>& literals) {
  for (const std::string& literal : literals) {
    const std::optional<std::string> address = CanonicalAddress(literal);
    if (!address) {
      throw std::runtime_error("--trusted-proxy takes an IPv4 or IPv6 address: " + literal);
    }
    addresses_.push_back(*address);
  }
}

bool TrustedProxies::Contains(std::string_view address) const {
  return std::find(addresses_.begin(), addresses_.end(), address) != addresses_.end();
}

std::string TrustedProxies::Client(std::string_view forwardedFor, const std::string& proxy) const {
  while (!forwardedFor.empty()) {
    const std::size_t comma = forwardedFor.rfind(',');
    const std::size_t start = comma == std::string_view::npos ? 0 : comma + 1;
    const std::optional<std::string> address =
        CanonicalAddress(platform::Trim(forwardedFor.substr(start)));
    if (!address) return proxy;
    if (!Contains(*address)) return *address;
    // With no comma left the header becomes empty and the loop ends, returning the proxy.
    forwardedFor = forwardedFor.substr(0, comma == std::string_view::npos ? 0 : comma);
  }
  return proxy;
}

}  // namespace patch_server

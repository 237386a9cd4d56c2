// Feeds arbitrary signature files and lists to the signed list's checks: the first byte says how
// many of the rest form files.xml.sig. They may refuse or accept, but never crash or read outside
// the bytes. The launcher holds two keys, as during a key rotation, so that signatures naming
// either are tried.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/signed_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = std::min<std::size_t>(data[0], rest.size());
  // The public halves of tests/fixtures/list_key.pem and list_key_next.pem, which signed the seeds.
  static constexpr std::array<std::uint8_t, 64> kKeys{
      0x2c, 0x7f, 0x4b, 0x61, 0xb3, 0xdd, 0x88, 0x7e, 0x09, 0xab, 0x41, 0xc0, 0x1f,
      0xca, 0x68, 0xec, 0xd1, 0x9d, 0x54, 0x47, 0x6c, 0x82, 0x71, 0x11, 0xde, 0x55,
      0xc5, 0x8d, 0xe7, 0x29, 0xea, 0xab, 0x65, 0x24, 0xd3, 0x2a, 0x36, 0x41, 0x82,
      0xb0, 0xd7, 0x28, 0x7d, 0x1d, 0xbb, 0xef, 0xff, 0x6b, 0x54, 0xd0, 0xf7, 0x4d,
      0xdf, 0xa4, 0x57, 0x13, 0xcb, 0x4a, 0xec, 0x52, 0xa1, 0x82, 0xf6, 0x5e};
  engine::AcceptedList newest;
  newest.version = 1;
  engine::ListRefusal(std::as_bytes(std::span(kKeys)), rest.substr(0, split), rest.substr(split),
                      newest, 1700000000);
  return 0;
}

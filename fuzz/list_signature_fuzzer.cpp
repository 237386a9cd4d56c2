// Feeds arbitrary signature files and lists to the signed list's checks: the first byte says how
// many of the rest form files.xml.sig. They may refuse or accept, but never crash or read outside
// the bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/signed_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = std::min<std::size_t>(data[0], rest.size());
  // The public half of tests/fixtures/list_key.pem, which signed the seeds.
  static constexpr std::array<std::byte, 32> kKey{
      std::byte{0x2c}, std::byte{0x7f}, std::byte{0x4b}, std::byte{0x61}, std::byte{0xb3},
      std::byte{0xdd}, std::byte{0x88}, std::byte{0x7e}, std::byte{0x09}, std::byte{0xab},
      std::byte{0x41}, std::byte{0xc0}, std::byte{0x1f}, std::byte{0xca}, std::byte{0x68},
      std::byte{0xec}, std::byte{0xd1}, std::byte{0x9d}, std::byte{0x54}, std::byte{0x47},
      std::byte{0x6c}, std::byte{0x82}, std::byte{0x71}, std::byte{0x11}, std::byte{0xde},
      std::byte{0x55}, std::byte{0xc5}, std::byte{0x8d}, std::byte{0xe7}, std::byte{0x29},
      std::byte{0xea}, std::byte{0xab}};
  engine::AcceptedList newest;
  newest.version = 1;
  engine::ListRefusal(kKey, rest.substr(0, split), rest.substr(split), newest, 1700000000);
  return 0;
}

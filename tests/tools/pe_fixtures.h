#pragma once
// The PE fixtures (tests/fixtures/pe, made by make-fixtures.sh) and what the PE tests need to
// poke at them: the header fields by their offsets in the format, read here without the code
// under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "tests/tools/resource_rows.h"
#include "tools/pakwright/resource_set.h"

namespace tools::brand::pe_test {

inline std::vector<std::byte> Fixture(std::string_view name) {
  const auto path = std::filesystem::path(LAUNCHER_TEST_FIXTURES) / "pe" / name;
  return platform::ReadWholeFile(path.u16string()).value_or(std::vector<std::byte>{});
}

inline std::vector<std::byte> Bytes(std::string_view text) {
  const auto* data = reinterpret_cast<const std::byte*>(text.data());
  return {data, data + text.size()};
}

inline std::uint32_t Get32(const std::vector<std::byte>& file, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;)
    value = (value << 8) | std::to_integer<std::uint32_t>(file.at(at + i));
  return value;
}

inline void Put32(std::vector<std::byte>& file, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) file.at(at + i) = static_cast<std::byte>(value >> (8 * i));
}

inline void Put16(std::vector<std::byte>& file, std::size_t at, std::uint16_t value) {
  file.at(at) = static_cast<std::byte>(value);
  file.at(at + 1) = static_cast<std::byte>(value >> 8);
}

// Offsets of the PE32+ headers of a well-formed file.
struct Headers {
  std::size_t coff;
  std::size_t optional;
  std::size_t sections;
  std::size_t count;

  explicit Headers(const std::vector<std::byte>& file)
      : coff(Get32(file, 0x3C) + 4),
        optional(coff + 20),
        sections(optional + (Get32(file, coff + 16) & 0xFFFF)),
        count(Get32(file, coff + 2) & 0xFFFF) {}
  std::size_t Directory(std::size_t index) const { return optional + 112 + 8 * index; }
  // The header of the section called `name`; the test fails when there is none.
  std::size_t Section(const std::vector<std::byte>& file, std::string_view name) const {
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = sections + 40 * i;
      const auto* text = reinterpret_cast<const char*>(file.data() + at);
      if (std::string_view(text, strnlen(text, 8)) == name) return at;
    }
    ADD_FAILURE() << "no section " << name;
    return 0;
  }
};

}  // namespace tools::brand::pe_test

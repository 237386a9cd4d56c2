#pragma once
// Where the window reads the string table: a function from a text's id to the text, empty when the
// table has no such id. The launcher passes platform::LoadResourceString; tests pass tables.
#include <cstdint>
#include <functional>
#include <string>

namespace app {

using StringSource = std::function<std::u16string(std::uint32_t id)>;

}  // namespace app

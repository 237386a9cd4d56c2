#pragma once
// The texts of the first language block (English), ids 0 to 17, as the update run and the message
// boxes use them by number.
#include <string>
#include <vector>

namespace app {

const std::vector<std::u16string>& EnglishTexts();

}  // namespace app

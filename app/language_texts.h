#pragma once
// The texts of the first language block (English), one for each engine::TextId, as the update run
// and the message boxes use them.
#include <string>
#include <vector>

#include "engine/text_ids.h"

namespace app {

// All texts of the block, indexed by TextId.
const std::vector<std::u16string>& EnglishTexts();
const std::u16string& EnglishText(engine::TextId id);

}  // namespace app

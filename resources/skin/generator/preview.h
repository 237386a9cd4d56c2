#pragma once
// A picture of the whole window as a player would see it, composed from the files that the
// generator wrote, with sample texts in the labels' places: for looking at the skin, not shipped.
#include <filesystem>

namespace skin_generator {

void DrawPreview(const std::filesystem::path& skin_folder, const std::filesystem::path& preview);
// Every control picture side by side and enlarged, to judge the states against each other.
void DrawControlSheet(const std::filesystem::path& skin_folder, const std::filesystem::path& sheet);

}  // namespace skin_generator

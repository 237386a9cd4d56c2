#pragma once
// Where the generator keeps the pack's pictures: "<id>.png" in the pack folder, as skinpack reads
// them.
#include <filesystem>
#include <string>

namespace skin_generator {

inline std::filesystem::path PackPicture(const std::filesystem::path& folder, int id) {
  return folder / (std::to_string(id) + ".png");
}

}  // namespace skin_generator

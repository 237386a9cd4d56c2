#pragma once
// The numbers of a language block's texts. The update run shows a status as text `id` and records
// it in the status label's Tag as +id (the text alone) or -id (the text followed by a path), so a
// frontend can render the same status again in another language.
#include <cstdint>

namespace engine {

enum class TextId : std::int32_t {
  kFontPair = 0,  // font resource name, "|", face name
  kChecking = 1,
  kCheckingFile = 2,
  kCouldNotUpdate = 3,
  kDownloading = 4,
  kExtracting = 5,
  kDownloadComplete = 6,
  kUpToDate = 7,
  kDownloadingList = 8,
  kUpdateFailed = 9,
  kLoading = 10,
  kFileProgress = 11,
  kTotalProgress = 12,
  kLogin = 13,
  kPassword = 14,
  kRememberMe = 15,
  kFileInUse = 16,
  kCaseSensitive = 17,
};

// Texts 0 to 17: the length of a complete block.
inline constexpr int kTextsPerBlock = 18;

// The status label's Tag for a status shown as text `id` alone.
constexpr std::int32_t StatusCode(TextId id) {
  return static_cast<std::int32_t>(id);
}
// The Tag for a status shown as text `id` followed by an argument (a path).
constexpr std::int32_t StatusCodeWithArgument(TextId id) {
  return -static_cast<std::int32_t>(id);
}
// The status that ends a run with the Start button enabled: the files are up to date.
constexpr bool IsFinishedStatus(std::int32_t code) {
  return code == StatusCode(TextId::kDownloadComplete) || code == StatusCode(TextId::kUpToDate);
}

}  // namespace engine

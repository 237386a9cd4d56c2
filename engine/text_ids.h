#pragma once
// The numbers of a language block's texts. The update run shows a status as text `id` and records
// it in the status label's Tag as +id (the text alone) or -id (the text followed by a path), so a
// frontend can render the same status again in another language.
#include <cstddef>
#include <cstdint>
#include <optional>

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
// A text's place in a language block.
constexpr std::size_t TextIndex(TextId id) {
  return static_cast<std::size_t>(id);
}

// A status as a Tag records it: the text shown, and whether an argument follows it.
struct TaggedStatus {
  TextId text = TextId::kFontPair;
  bool withArgument = false;
  bool operator==(const TaggedStatus&) const = default;
};
// The status that a Tag records; nothing for Tag 0, which records none.
constexpr std::optional<TaggedStatus> DecodeStatus(std::int32_t code) {
  if (code == 0) return std::nullopt;
  const std::int64_t magnitude = code < 0 ? -std::int64_t{code} : code;
  return TaggedStatus{static_cast<TextId>(magnitude), code < 0};
}

// The status that ends a run with the Start button enabled: the files are up to date.
constexpr bool IsFinishedStatus(std::int32_t code) {
  return code == StatusCode(TextId::kDownloadComplete) || code == StatusCode(TextId::kUpToDate);
}

}  // namespace engine

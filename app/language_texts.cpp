/*
 * Builds the English block from a constexpr table of id and text pairs. A static_assert checks at
 * compile time that each pair sits at the index equal to its id, so the vector EnglishTexts
 * returns can be indexed by TextId. The vector is built once, on the first call, as a
 * function-local static.
 */
#include "app/language_texts.h"

#include <array>
#include <string_view>

namespace app {
namespace {

using engine::TextId;

struct NamedText {
  TextId id;
  std::u16string_view text;
};

// The size is fixed at kTextsPerBlock: more pairs will not compile, and fewer leave default
// entries with id 0 that fail InIdOrder. Texts without "%s", such as "Checking ", end in a space
// because their argument is appended.
constexpr std::array<NamedText, engine::kTextsPerBlock> kEnglish = {{
    {TextId::kFontPair, u"Caladea|Caladea"},
    {TextId::kChecking, u"Checking files, please wait..."},
    {TextId::kCheckingFile, u"Checking "},
    {TextId::kCouldNotUpdate, u"Could not update files"},
    {TextId::kDownloading, u"Downloading "},
    {TextId::kExtracting, u"Extracting "},
    {TextId::kDownloadComplete, u"Download complete, You may start the game"},
    {TextId::kUpToDate, u"All files are up to date, You may start the game"},
    {TextId::kDownloadingList, u"Downloading updates list"},
    {TextId::kUpdateFailed, u"Update Failed"},
    {TextId::kLoading, u"Loading..."},
    {TextId::kFileProgress, u"File Progress"},
    {TextId::kTotalProgress, u"Total Progress"},
    {TextId::kLogin, u"Login"},
    {TextId::kPassword, u"Password"},
    {TextId::kRememberMe, u"Remember me"},
    {TextId::kFileInUse,
     u"FILE IN USE!\n\nYour game is running or file is being used by a different application. "
     u"Please close the game first and try again!"},
    {TextId::kCaseSensitive, u"Path is case-sensitive - try to correct it."},
}};

// The block is read by position: each text must sit at its id.
constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < kEnglish.size(); ++i) {
    if (static_cast<std::size_t>(kEnglish[i].id) != i) return false;
  }
  return true;
}
static_assert(InIdOrder());

}  // namespace

const std::vector<std::u16string>& EnglishTexts() {
  static const std::vector<std::u16string> kTexts = [] {
    std::vector<std::u16string> block;
    for (const NamedText& named : kEnglish) block.emplace_back(named.text);
    return block;
  }();
  return kTexts;
}

const std::u16string& EnglishText(engine::TextId id) {
  // at() throws std::out_of_range for an id beyond the block.
  return EnglishTexts().at(static_cast<std::size_t>(id));
}

}  // namespace app

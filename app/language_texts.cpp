#include "app/language_texts.h"

namespace app {

const std::vector<std::u16string>& EnglishTexts() {
  static const std::vector<std::u16string> texts = {
      u"Caladea|Caladea",
      u"Checking files, please wait...",
      u"Checking ",
      u"Could not update files",
      u"Downloading ",
      u"Extracting ",
      u"Download complete, You may start the game",
      u"All files are up to date, You may start the game",
      u"Downloading updates list",
      u"Update Failed",
      u"Loading...",
      u"File Progress",
      u"Total Progress",
      u"Login",
      u"Password",
      u"Remember me",
      u"FILE IN USE!\n\nYour game is running or file is being used by a different application. "
      u"Please close the game first and try again!",
      u"Path is case-sensitive - try to correct it.",
  };
  return texts;
}

}  // namespace app

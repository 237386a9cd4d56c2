#include <locale.h>
#include <wctype.h>

#include "platform/text.h"

namespace platform {
namespace {

// Case mapping needs Unicode tables whatever locale the process runs in, so it uses a C.UTF-8
// locale object of its own rather than the global one.
locale_t CaseLocale() {
  static const locale_t kLocale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return kLocale;
}

// The text's code points in lower case; an unpaired surrogate stays as it is.
std::u32string Lowered(std::u16string_view text) {
  const locale_t locale = CaseLocale();
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    out.push_back(locale ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), locale)) : cp);
  }
  return out;
}

}  // namespace

std::u16string FromSystemCodePage(std::string_view bytes) {
  return Utf16FromUtf8(bytes);
}

std::string ToSystemCodePage(std::u16string_view text) {
  return Utf8FromUtf16(text);
}

int CompareTextIgnoreCase(std::u16string_view a, std::u16string_view b) {
  const int order = Lowered(a).compare(Lowered(b));
  return (order > 0) - (order < 0);
}

}  // namespace platform

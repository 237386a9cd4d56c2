#pragma once
// The operator's branding compiled into the launcher (resource BRANDING, from the build's
// LAUNCHER_BRANDING_FILE): the window caption, the link buttons' targets and the news page.
#include <cstddef>
#include <span>
#include <string>

namespace app {

struct Branding {
  std::u16string caption;
  std::u16string website;   // the server's web site, its home page
  std::u16string account;   // the same site's Registration page
  std::u16string discord;   // a Discord invite
  std::u16string facebook;  // a Facebook page
  std::u16string forum;     // empty in the shipped branding
  std::u16string news;      // the page the news panel loads; empty: none
};

// Reads "key=value" lines (UTF-8; blank lines and lines starting with ';' or '#' ignored; blanks
// around keys and values dropped). Unknown keys are refused so that a misspelt key is noticed:
// throws platform::Exception naming the line.
Branding ParseBranding(std::span<const std::byte> text);

// The branding of the running program; throws platform::Exception when it has none.
Branding LoadBranding();

}  // namespace app

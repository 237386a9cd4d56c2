#pragma once
// Which names a launcher ever fetches by GET; everything else in the content folder stays private.
#include <string_view>

namespace patch_server {

// True for "files.xml" and its signature "files.xml.sig" at the top of the folder and for any
// "*.bz2" below it, as long as no component starts with "." (dotfiles, hidden folders). publish
// writes its temporaries as "NAME.publish-tmp", so a half-written file is never one of these.
// `relative` is the decoded request path without its leading "/".
bool IsServedName(std::string_view relative);

}  // namespace patch_server

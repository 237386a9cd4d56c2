#pragma once
// The addresses an update run fetches, as 8-bit texts for libcurl.
#include <string>
#include <string_view>

namespace engine {

// base + "files.xml", in the system's code page.
std::string ListUrl(std::u16string_view baseAddress);

// base + the path with "/" separators, in UTF-8 and percent-escaped, + ".bz2"; "%2F" then becomes
// "/" again: data\maps\île 01.dat -> BASE + data/maps/%C3%AEle%2001.dat.bz2.
std::string PerFileUrl(std::u16string_view baseAddress, std::u16string_view path);

// base + the escaped (path with "/" separators + ".bz2") in the system's code page, "/" staying
// escaped: bin\up.exe -> BASE + bin%2Fup.exe.bz2.
std::string LauncherUrl(std::u16string_view baseAddress, std::u16string_view path);

// Every byte but A-Z, a-z, 0-9, "-", ".", "_" and "~" as "%" and two upper-case hex digits.
std::string PercentEscape(std::string_view bytes);

}  // namespace engine

#pragma once

#include <string>
#include <string_view>

namespace shulin::win32 {

// The UTF-16 text of UTF-8 text, as the wide API takes it.  Invalid sequences become U+FFFD.
std::wstring Widen(std::string_view utf8);

// The UTF-8 text of UTF-16 text.
std::string Narrow(std::wstring_view utf16);

} // namespace shulin::win32

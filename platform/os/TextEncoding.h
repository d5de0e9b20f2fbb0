#pragma once
// Conversions between the engine's narrow text (UTF-8) and its wide text (UTF-16 code units, as
// the original's 16-bit wide characters). Malformed input never fails: each bad sequence becomes
// U+FFFD, so text from a damaged file still shows.
#include <string>
#include <string_view>

namespace zk::os {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace zk::os

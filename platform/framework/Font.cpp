/*
 * Measures UTF-16 text by summing CharWidth over its decoded code points.
 */
#include "platform/framework/Font.h"

namespace Sexy {

char32_t Font::NextCodePoint(const std::u16string& text, size_t& index)
{
    // The index must be below the text's size on entry.
    const char32_t first = text[index++];
    if (first >= 0xD800 && first < 0xDC00 && index < text.size()) {
        const char32_t second = text[index];
        if (second >= 0xDC00 && second < 0xE000) {
            ++index;
            // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
        }
    }
    return first;
}

int Font::StringWidth(const std::u16string& text) const
{
    int width = 0;
    for (size_t i = 0; i < text.size();)
        width += CharWidth(NextCodePoint(text, i));
    return width;
}

} // namespace Sexy

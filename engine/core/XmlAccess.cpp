/*
 * Loads XML documents from game files and reads typed values from their attributes. File bytes are
 * first decoded to UTF-16 by their byte order mark, then parsed into a document. The numeric
 * readers build on one another: each fetches the attribute as bounded text, and a single decimal
 * parser turns it into integers, from which fixed-point and float values are put together. Readers
 * return false when the attribute is missing and then leave the caller's target as it was, so a
 * default set beforehand survives.
 */
#include "engine/core/XmlAccess.h"

#include "engine/core/DebugLog.h"
#include "platform/framework/PakInterface.h"
#include "platform/os/TextEncoding.h"


namespace {

// Fractions are kept to nine digits so that their scale (10^digits) stays inside 32 bits.
constexpr size_t kMaxFractionDigits = 9;

// Keeps a failed read apart from a failed parse, so that XmlOpenRootElement can log which one
// happened.
enum class LoadResult { Loaded, Unreadable, NotXml };

LoadResult LoadInto(const std::string& path, Dom::Document& document)
{
    std::vector<uint8_t> bytes;
    if (!Sexy::ReadGameFile(path, bytes))
        return LoadResult::Unreadable;
    return document.LoadText(XmlDecodeText(bytes)) ? LoadResult::Loaded : LoadResult::NotXml;
}

std::u16string Utf16Text(const std::vector<uint8_t>& bytes, bool bigEndian)
{
    std::u16string text;
    // Starts after the two-byte mark; an odd byte at the end is dropped. The bytes 41 00 give 'A'
    // in little-endian order.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = bigEndian ? static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1])
                                        : static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0)
            break;
        text += unit;
    }
    return text;
}

// Cuts UTF-8 text to at most `maxBytes` without splitting a character.
void CutUtf8(std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return;
    size_t end = maxBytes;
    // text[end] is the first byte to go. While it is a continuation byte the cut would fall inside
    // a character, so it moves back to the lead byte: "a" plus a two-byte character, cut to 2
    // bytes, leaves "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

} // namespace

bool XmlCreateDocument(Dom::Document& out)
{
    out = Dom::Document::Create();
    return static_cast<bool>(out);
}

bool XmlLoadFile(const std::string& path, Dom::Document& document)
{
    // The document must already be created; an empty one fails before the file is read.
    return document && LoadInto(path, document) == LoadResult::Loaded;
}

Dom::Document XmlOpenFile(const std::string& path)
{
    Dom::Document document;
    if (!XmlCreateDocument(document) || !XmlLoadFile(path, document))
        return Dom::Document();
    return document;
}

Dom::Node XmlOpenRootElement(const std::string& path, const std::string& rootName)
{
    Dom::Document document;
    if (!XmlCreateDocument(document))
        return Dom::Node();
    switch (LoadInto(path, document)) {
    case LoadResult::Unreadable:
        LogDebug("Configuration '%s' could not be read\n", path.c_str());
        return Dom::Node();
    case LoadResult::NotXml:
        LogDebug("Configuration '%s' is empty or not XML\n", path.c_str());
        return Dom::Node();
    case LoadResult::Loaded:
        break;
    }
    const Dom::Node root = document.DocumentElement();
    if (!root || root.Name() != rootName) {
        LogDebug("Configuration '%s' has no '%s' element\n", path.c_str(), rootName.c_str());
        return Dom::Node();
    }
    return root;
}

std::u16string XmlDecodeText(const std::vector<uint8_t>& bytes)
{
    // Two bytes are enough to choose UTF-8; the third byte of the mark is skipped without being
    // compared. A file that ends after two yields empty text.
    if (bytes.size() >= 2 && bytes[0] == 0xEF && bytes[1] == 0xBB) {
        if (bytes.size() < 3)
            return std::u16string();
        const std::string_view utf8(reinterpret_cast<const char*>(bytes.data()) + 3, bytes.size() - 3);
        std::u16string text = zk::os::Utf8ToUtf16(utf8);
        const size_t zero = text.find(u'\0');
        if (zero != std::u16string::npos)
            text.resize(zero);
        return text;
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return Utf16Text(bytes, false);
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return Utf16Text(bytes, true);
    // Without a mark each byte becomes the UTF-16 unit of the same value, so 0xE9 turns into
    // U+00E9. As in the other branches, the text ends at the first zero.
    std::u16string text;
    text.reserve(bytes.size());
    for (const uint8_t byte : bytes) {
        if (byte == 0)
            break;
        text += static_cast<char16_t>(byte);
    }
    return text;
}

// Returns false for an empty node or a failed selection. A callback that returns false ends the
// walk early, but the result is still true.
bool XmlForEachNode(const Dom::Node& node, std::string_view xpath,
                    const std::function<bool(const Dom::Node&)>& callback, const Dom::XPathVariables& variables)
{
    std::vector<Dom::Node> selected;
    if (!node || !node.SelectNodes(xpath, selected, variables))
        return false;
    for (const Dom::Node& each : selected) {
        if (!callback(each))
            break;
    }
    return true;
}

std::optional<std::string> XmlGetAttributeNode(const Dom::Node& element, std::string_view name)
{
    return element.Attribute(name);
}

bool XmlReadString(const Dom::Node& element, std::string_view name, std::string& out, size_t bufferBytes)
{
    std::optional<std::string> value = element.Attribute(name);
    if (!value)
        return false;
    // bufferBytes counts a terminating zero, so a limit of 16 keeps at most 15 bytes; zero means
    // no limit.
    if (bufferBytes > 0)
        CutUtf8(*value, bufferBytes - 1);
    out = std::move(*value);
    return true;
}

bool XmlReadWideString(const Dom::Node& element, std::string_view name, std::u16string& out, size_t capacity)
{
    const std::optional<std::string> value = element.Attribute(name);
    if (!value)
        return false;
    std::u16string wide = zk::os::Utf8ToUtf16(*value);
    // Text that does not fit with its terminator is not cut: out keeps its old value. The true
    // result therefore says that the attribute exists, not that out was written.
    if (capacity == 0 || wide.size() + 1 <= capacity)
        out = std::move(wide);
    return true;
}

// Reads an optional leading minus and then digits, stopping at the first other character. scale
// receives 10 to the number of digits read: "-12x" gives -12 with scale 100, "05" gives 5 with
// scale 100, and empty text gives 0 with scale 1.
int32_t ParseDecimal(std::string_view text, int32_t* scale)
{
    // Unsigned arithmetic: values beyond 32 bits wrap as they always have, without undefined behaviour.
    uint32_t value = 0;
    uint32_t power = 1;
    bool negative = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            value = value * 10u + static_cast<uint32_t>(c - '0');
            power *= 10u;
        } else if (c == '-' && i == 0) {
            negative = true;
        } else {
            break;
        }
    }
    if (scale)
        *scale = static_cast<int32_t>(power);
    return static_cast<int32_t>(negative ? 0u - value : value);
}

bool XmlReadInt(const Dom::Node& element, std::string_view name, int32_t& target)
{
    std::string text;
    if (!XmlReadString(element, name, text, kXmlValueBytes))
        return false;
    target = ParseDecimal(text);
    return true;
}

bool XmlReadLong(const Dom::Node& element, std::string_view name, int32_t& target)
{
    return XmlReadInt(element, name, target);
}

// Splits at the point: "-1.05" gives integerPart -1, fraction -5 and scale 100. Scale 0 marks text
// without a point, while "3." gives fraction 0 and scale 1.
bool XmlReadFixedPoint(const Dom::Node& element, std::string_view name, int32_t& integerPart, int32_t& fraction,
                       int32_t& scale)
{
    std::string text;
    if (!XmlReadString(element, name, text, kXmlValueBytes))
        return false;
    const size_t stop = text.find('.');
    integerPart = ParseDecimal(std::string_view(text).substr(0, stop));
    if (stop == std::string::npos) {
        fraction = 0;
        scale = 0;
    } else {
        std::string_view digits = std::string_view(text).substr(stop + 1);
        size_t length = 0;
        // Only digits are counted, so a minus after the point never reaches ParseDecimal as a
        // sign.
        while (length < digits.size() && length < kMaxFractionDigits && digits[length] >= '0' && digits[length] <= '9')
            ++length;
        fraction = ParseDecimal(digits.substr(0, length), &scale);
    }
    // The sign is taken from the text because integerPart cannot carry it for "-0.5", where it is
    // 0.
    if (!text.empty() && text[0] == '-')
        fraction = -fraction;
    return true;
}

bool XmlReadFloat(const Dom::Node& element, std::string_view name, float& target)
{
    int32_t integerPart = 0, fraction = 0, scale = 0;
    if (!XmlReadFixedPoint(element, name, integerPart, fraction, scale))
        return false;
    // Scale 0 means there was no point, and this branch also keeps it from being a divisor.
    if (scale == 0)
        target = static_cast<float>(integerPart);
    else
        target = static_cast<float>(integerPart + static_cast<double>(fraction) / static_cast<uint32_t>(scale));
    return true;
}

bool XmlReadBool(const Dom::Node& element, std::string_view name, bool& target)
{
    const std::optional<std::string> value = element.Attribute(name);
    if (!value)
        return false;
    // Only the exact lower-case word counts; other text is read as a number, so "1" is true while
    // "TRUE" parses to 0 and is false.
    if (*value == "true") {
        target = true;
        return true;
    }
    int32_t number = 0;
    XmlReadInt(element, name, number);
    target = number != 0;
    return true;
}

Dom::Node XmlAppendElement(const Dom::Node& parent, std::string_view name)
{
    return parent.AppendElement(name);
}

Dom::Node XmlAppendElement(const Dom::Node& parent, std::string_view name, const Dom::Node& reference)
{
    return parent.AppendElement(name, reference);
}

#pragma once
// Loading the engine's XML files and reading their attributes. Every reader returns whether the
// attribute exists and leaves its target untouched when it does not, so the caller keeps its
// default. Numbers are read by the engine's own parsers, never by the C library's.
#include "platform/xml/Document.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Buffer sizes the configuration readers use for narrow values (terminator included).
constexpr size_t kXmlValueBytes = 128;
constexpr size_t kXmlPathBytes = 260;

bool XmlCreateDocument(Dom::Document& out);
// Reads the file whole through the pack layer (or the disk when there is no pack reader),
// decodes it by its first bytes and parses it into the document.
bool XmlLoadFile(const std::string& path, Dom::Document& document);
// A new document holding the file, or the null document.
Dom::Document XmlOpenFile(const std::string& path);
// For configuration files: the file's top element selected by `rootName`, or the null node after
// one diagnostic line when the file is missing, empty, not XML or has no such element. Callers
// take the null node as an empty configuration. The node keeps its document alive.
Dom::Node XmlOpenRootElement(const std::string& path, const std::string& rootName = "root");

// The text of a file's bytes: UTF-8 after the signature EF BB BF, UTF-16 after FF FE (little
// end first) or FE FF (big end first), else one ISO 8859-1 character per byte. The text ends at
// its first zero character.
std::u16string XmlDecodeText(const std::vector<uint8_t>& bytes);

// Calls the callback for each element the XPath selects from `node`, in document order, until it
// returns false. False only when the selection could not be made (null node, invalid XPath).
bool XmlForEachNode(const Dom::Node& node, std::string_view xpath,
                    const std::function<bool(const Dom::Node&)>& callback,
                    const Dom::XPathVariables& variables = {});

// The attribute's value, or nothing when the element has none of that name.
std::optional<std::string> XmlGetAttributeNode(const Dom::Node& element, std::string_view name);

// Narrow text. With a buffer size the value is cut (at a character boundary) to what a buffer of
// that many bytes holds with its terminator; 0 means no limit.
bool XmlReadString(const Dom::Node& element, std::string_view name, std::string& out, size_t bufferBytes = 0);
// Wide text. A value that does not fit `capacity` characters with its terminator leaves the target
// as it was, and the attribute still counts as present; 0 means no limit.
bool XmlReadWideString(const Dom::Node& element, std::string_view name, std::u16string& out, size_t capacity = 0);
// Decimal integers: digits with an optional leading minus, ending at the first other character.
bool XmlReadInt(const Dom::Node& element, std::string_view name, int32_t& target);
bool XmlReadLong(const Dom::Node& element, std::string_view name, int32_t& target);
// "12.345" as integer part 12, fraction 345 and scale 1000 (scale 0 when there is no full stop).
bool XmlReadFixedPoint(const Dom::Node& element, std::string_view name, int32_t& integerPart, int32_t& fraction,
                       int32_t& scale);
// Decimals without exponent, signed as a whole ("-0.25").
bool XmlReadFloat(const Dom::Node& element, std::string_view name, float& target);
// True for exactly "true" or a non-zero integer.
bool XmlReadBool(const Dom::Node& element, std::string_view name, bool& target);

// The engine's integer parser; `scale` gets 10 to the number of digits read.
int32_t ParseDecimal(std::string_view text, int32_t* scale = nullptr);

// Adds a child element at the end of `parent`, or before `reference` when given.
Dom::Node XmlAppendElement(const Dom::Node& parent, std::string_view name);
Dom::Node XmlAppendElement(const Dom::Node& parent, std::string_view name, const Dom::Node& reference);

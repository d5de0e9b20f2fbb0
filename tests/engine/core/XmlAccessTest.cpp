/*
 * Tests reading XML configuration from raw bytes up to typed attribute values. File tests write
 * into a temporary folder and load through the global PakInterface; decoding tests pass byte
 * strings directly, and reader tests take a single element built in memory by Element. Most
 * readers return whether the attribute exists and write to a target, so the tests start each
 * target with a value that reveals a missing or unwanted write.
 */
#include "engine/core/XmlAccess.h"
#include "platform/framework/PakInterface.h"
#include "platform/support/DebugOutputCapture.h"
#include "platform/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A document whose characters are all below 256, so it can be stored all four ways.
const std::u16string kText = u"<root><loc id=\"caf\u00e9\" text=\"Gr\u00fc\u00dfe\"/></root>";

// Puts the byte order mark first, then splits each unit: U+00E9 becomes 00 E9 in big-endian order
// and E9 00 in little-endian.
std::string Utf16Bytes(const std::u16string& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

std::string Latin1Bytes(const std::u16string& text)
{
    std::string bytes;
    // Keeps only the low byte, so it suits text whose units are all below 256.
    for (const char16_t unit : text)
        bytes += static_cast<char>(unit);
    return bytes;
}

// Takes a std::string because that can carry zero bytes; a bare literal passed here ends at its
// first zero.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The attributes are pasted in as they are, so they must already be well-formed XML. The returned
// node holds the document after the local handle is gone.
Dom::Node Element(const std::string& attributes)
{
    Dom::Document document = Dom::Document::Create();
    EXPECT_TRUE(document.LoadUtf8("<e " + attributes + "/>"));
    return document.SelectSingleNode("e");
}

class XmlFiles : public ::testing::Test {
protected:
    TempFolder mFolder;
    // Needs the folder's path, so it is declared after mFolder.
    Sexy::PakInterface mPak{mFolder.Path()};
};

} // namespace

TEST_F(XmlFiles, EveryByteOrderLoadsToTheSameText)
{
    // Constructing mPak must have installed it as the global interface.
    ASSERT_EQ(Sexy::gPakInterface, &mPak);
    // The literal is split before "e" because a hex escape would otherwise take that letter as
    // another digit.
    const std::string utf8 = "\xEF\xBB\xBF<root><loc id=\"caf\xC3\xA9\" text=\"Gr\xC3\xBC\xC3\x9F" "e\"/></root>";
    const std::vector<std::pair<const char*, std::string>> stored = {
        {"cfg\\utf8.xml", utf8},
        {"cfg\\le.xml", Utf16Bytes(kText, false)},
        {"cfg\\be.xml", Utf16Bytes(kText, true)},
        {"cfg\\latin1.xml", Latin1Bytes(kText)},
    };
    for (const auto& [name, bytes] : stored) {
        std::string file = name;
        // Files are stored under forward slashes but opened with backslashes, so each load also
        // covers the path conversion.
        std::replace(file.begin(), file.end(), '\\', '/');
        mFolder.Write(file, bytes);
        // Equality with kText also requires that the byte order mark is not part of the decoded
        // text.
        EXPECT_EQ(XmlDecodeText(Bytes(bytes)), kText) << name;

        const Dom::Document document = XmlOpenFile(name);
        ASSERT_TRUE(document) << name;
        std::u16string text;
        EXPECT_TRUE(XmlReadWideString(document.SelectSingleNode("root/loc"), "text", text)) << name;
        EXPECT_EQ(text, u"Gr\u00fc\u00dfe") << name;
    }
}

TEST(XmlDecodeText, TextEndsAtTheFirstZero)
{
    // The explicit length keeps the bytes after the zero: 4 for the tag, 1 zero and 4 of junk make
    // 9.
    EXPECT_EQ(XmlDecodeText(Bytes(std::string("<a/>\0junk", 9))), u"<a/>");
    EXPECT_EQ(XmlDecodeText(Bytes(std::string("\xEF\xBB\xBF<a/>\0junk", 12))), u"<a/>");
    // In UTF-16 the end is a whole zero unit. The zero byte inside "<" or "a" does not count, so
    // decoding stops after "<a" and never reaches "b".
    EXPECT_EQ(XmlDecodeText(Bytes(std::string("\xFF\xFE<\0a\0\0\0b\0", 10))), u"<a");
    EXPECT_EQ(XmlDecodeText(Bytes(std::string("\xFE\xFF\0<\0\0\0b", 8))), u"<");
}

TEST(XmlDecodeText, ShortAndOddInputsAreSafe)
{
    EXPECT_EQ(XmlDecodeText({}), u"");
    EXPECT_EQ(XmlDecodeText(Bytes("\xEF\xBB")), u"");         // a cut-off signature
    EXPECT_EQ(XmlDecodeText(Bytes(std::string("\xFF\xFE<\0a", 5))), u"<"); // a lone trailing byte
    EXPECT_EQ(XmlDecodeText(Bytes("\xFE")), u"\u00fe");        // one byte is Latin-1
    // A lead byte without its continuation decodes to the replacement character instead of
    // failing.
    EXPECT_EQ(XmlDecodeText(Bytes("\xEF\xBB\xBF\xC3")), u"\uFFFD");
}

TEST_F(XmlFiles, UnreadableFilesGiveNoDocument)
{
    mFolder.Write("cfg/empty.xml", "");
    mFolder.Write("cfg/broken.xml", "<root><unclosed></root>");
    // The document is a valid handle, so each false below comes from the file.
    Dom::Document document = Dom::Document::Create();
    EXPECT_FALSE(XmlLoadFile("cfg\\empty.xml", document));
    EXPECT_FALSE(XmlLoadFile("cfg\\broken.xml", document));
    EXPECT_FALSE(XmlLoadFile("cfg\\missing.xml", document));
    EXPECT_FALSE(XmlOpenFile("cfg\\broken.xml"));
    EXPECT_FALSE(XmlOpenFile("cfg\\missing.xml"));
}

TEST_F(XmlFiles, BadConfigurationGivesOneDiagnosticAndAnEmptyConfiguration)
{
    mFolder.Write("cfg/empty.xml", "");
    mFolder.Write("cfg/notxml.xml", "just some words");
    mFolder.Write("cfg/noroot.xml", "<config><sounds/></config>");
    mFolder.Write("cfg/good.xml", "<root><sounds/></root>");
    // The last file is well-formed but its top element is config, so a successful parse alone is
    // not enough.
    for (const char* name : {"cfg\\missing.xml", "cfg\\empty.xml", "cfg\\notxml.xml", "cfg\\noroot.xml"}) {
        // A fresh capture for each file keeps the line count below to one diagnostic.
        DebugOutputCapture output;
        EXPECT_FALSE(XmlOpenRootElement(name)) << name;
        const std::string text = output.Text();
        EXPECT_NE(text.find(name), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
    // A good file must load without any output.
    DebugOutputCapture output;
    const Dom::Node root = XmlOpenRootElement("cfg\\good.xml");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root.SelectSingleNode("sounds"));
    EXPECT_EQ(output.Text(), "");
}

TEST(ParseDecimal, ReadsLeadingDigitsWithAnOptionalFirstMinus)
{
    struct Case {
        const char* text;
        int32_t value;
        int32_t scale;
    };
    // The scale is ten to the number of digits read, so "007" gives 7 and 1000, and no digits give
    // 0 and 1. A minus counts only in first place: "5-3" stops at 5. Ten digits make the scale
    // wrap at 32 bits: 10000000000 less twice 4294967296 is 1410065408.
    const Case cases[] = {
        {"-12", -12, 100}, {"007", 7, 1000}, {"5-3", 5, 10}, {"--1", 0, 1}, {"", 0, 1}, {"12abc", 12, 100},
        {" 5", 0, 1},      {"+5", 0, 1},     {"0x10", 0, 10}, {"-", 0, 1},  {"2147483647", 2147483647, 1410065408},
    };
    for (const Case& c : cases) {
        // Starts at -1, which no case expects, so an unwritten scale is noticed.
        int32_t scale = -1;
        EXPECT_EQ(ParseDecimal(c.text, &scale), c.value) << c.text;
        EXPECT_EQ(scale, c.scale) << c.text;
    }
    // 4294967297 is 4294967296 + 1, which leaves 1.
    EXPECT_EQ(ParseDecimal("4294967297"), 1); // beyond 32 bits wraps
}

TEST(XmlReadFloat, DecimalsWithoutExponentSignedAsAWhole)
{
    // In "-0.25" the integer part is 0 and cannot carry the minus, so the sign must apply to the
    // whole. The zero in "1.05" must count as a place, giving 5/100. Reading stops at the "e" of
    // "1e3" and at the second stop of "1.2.3", and thirteen fraction digits must not overflow.
    const std::pair<const char*, float> cases[] = {
        {"2.5", 2.5f}, {"-0.25", -0.25f}, {"-1.5", -1.5f}, {"1.05", 1.05f}, {"3", 3.0f},
        {".5", 0.5f},  {"1.", 1.0f},      {"1e3", 1.0f},   {"-.5", -0.5f},  {"1.2.3", 1.2f},
        {"0.1234567891234", 0.123456789f},
    };
    for (const auto& [text, expected] : cases) {
        float value = -99.0f;
        EXPECT_TRUE(XmlReadFloat(Element(std::string("v=\"") + text + "\""), "v", value)) << text;
        EXPECT_FLOAT_EQ(value, expected) << text;
    }
}

TEST(XmlReadFixedPoint, SplitsAtTheFirstFullStop)
{
    int32_t integerPart = 0, fraction = 0, scale = 0;
    // The integer part is 0, so the minus shows on the fraction: -75 over 1000 is -0.075. Three
    // digits set the scale, which preserves the leading zero.
    ASSERT_TRUE(XmlReadFixedPoint(Element("v=\"-0.075\""), "v", integerPart, fraction, scale));
    EXPECT_EQ(integerPart, 0);
    EXPECT_EQ(fraction, -75);
    EXPECT_EQ(scale, 1000);
    ASSERT_TRUE(XmlReadFixedPoint(Element("v=\"12\""), "v", integerPart, fraction, scale));
    EXPECT_EQ(integerPart, 12);
    // Scale 0 marks a value without a full stop; a fraction with digits has a scale of at least
    // 10.
    EXPECT_EQ(scale, 0);
}

TEST(XmlReadBool, TrueOrNonZeroIntegerIsOn)
{
    // Only lower-case "true" counts as a word. Other text goes by its leading integer, so "yes",
    // "True" and the empty value read as 0 and are off.
    const std::pair<const char*, bool> cases[] = {
        {"true", true},   {"1", true},     {"2", true},    {"-1", true},  {"false", false},
        {"0", false},     {"True", false}, {"yes", false}, {"", false},
    };
    for (const auto& [text, expected] : cases) {
        // Starting from the opposite value makes a reader that writes nothing fail.
        bool value = !expected;
        EXPECT_TRUE(XmlReadBool(Element(std::string("v=\"") + text + "\""), "v", value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(XmlReaders, MissingAttributeLeavesTheTargetAlone)
{
    const Dom::Node element = Element("other=\"1\"");
    // A reader that reset its target before looking for the attribute would lose these values.
    int32_t number = 17;
    float decimal = 2.5f;
    bool flag = true;
    std::string narrow = "keep";
    std::u16string wide = u"keep";
    EXPECT_FALSE(XmlReadInt(element, "v", number));
    EXPECT_FALSE(XmlReadLong(element, "v", number));
    EXPECT_FALSE(XmlReadFloat(element, "v", decimal));
    EXPECT_FALSE(XmlReadBool(element, "v", flag));
    EXPECT_FALSE(XmlReadString(element, "v", narrow));
    EXPECT_FALSE(XmlReadWideString(element, "v", wide));
    EXPECT_FALSE(XmlReadInt(Dom::Node(), "v", number)); // a null element is harmless
    EXPECT_EQ(number, 17);
    EXPECT_EQ(decimal, 2.5f);
    EXPECT_TRUE(flag);
    EXPECT_EQ(narrow, "keep");
    EXPECT_EQ(wide, u"keep");
    EXPECT_FALSE(XmlGetAttributeNode(element, "v"));
    EXPECT_EQ(XmlGetAttributeNode(element, "other"), "1");
}

TEST(XmlReadWideString, ValueMustFitWithItsTerminator)
{
    const Dom::Node element = Element("v=\"abcd\"");
    std::u16string target = u"old";
    // Four characters and the terminator need exactly 5 units.
    EXPECT_TRUE(XmlReadWideString(element, "v", target, 5));
    EXPECT_EQ(target, u"abcd");
    target = u"old";
    EXPECT_TRUE(XmlReadWideString(element, "v", target, 4)); // present, but too long to copy
    EXPECT_EQ(target, u"old");
}

TEST(XmlReadString, CutsToTheBufferOnACharacterBoundary)
{
    const Dom::Node element = Element("v=\"ab\xC3\xA9" "cd\"");
    std::string target;
    // A size of 4 leaves three bytes beside the terminator: "a", "b" and half of the next
    // character, which is dropped whole. A size of 5 has room for both its bytes.
    EXPECT_TRUE(XmlReadString(element, "v", target, 4));
    EXPECT_EQ(target, "ab"); // the two-byte character does not fit in the last byte
    EXPECT_TRUE(XmlReadString(element, "v", target, 5));
    EXPECT_EQ(target, "ab\xC3\xA9");
    EXPECT_TRUE(XmlReadString(element, "v", target));
    EXPECT_EQ(target, "ab\xC3\xA9" "cd");
}

TEST(XmlForEachNode, WalksInOrderAndStopsWhenAsked)
{
    Dom::Document document = Dom::Document::Create();
    ASSERT_TRUE(document.LoadUtf8("<root><s id=\"1\"/><s id=\"2\"/><s id=\"3\"/></root>"));
    const Dom::Node root = document.SelectSingleNode("root");

    std::vector<std::string> seen;
    auto collect = [&](const Dom::Node& node) {
        seen.push_back(node.Attribute("id").value_or(""));
        // Returning false at id 2 ends the walk, so 3 is never seen. XmlForEachNode still returns
        // true, because stopping early is not a failure.
        return node.Attribute("id") != "2";
    };
    EXPECT_TRUE(XmlForEachNode(root, "s", collect));
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));

    seen.clear();
    // Selecting nothing also counts as success; only a null node or an invalid expression, as in
    // the last two checks, gives false.
    EXPECT_TRUE(XmlForEachNode(root, "none", collect));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(XmlForEachNode(root, "s[@id=$id]", collect, {{"id", "3"}}));
    EXPECT_EQ(seen, (std::vector<std::string>{"3"}));
    EXPECT_FALSE(XmlForEachNode(Dom::Node(), "s", collect));
    EXPECT_FALSE(XmlForEachNode(root, "s[", collect));
}

TEST(XmlAppendElement, AddsAtTheEndOrBeforeTheReference)
{
    Dom::Document document;
    // LoadUtf8 fails on a null document, so the state has to be created first.
    ASSERT_TRUE(XmlCreateDocument(document));
    ASSERT_TRUE(document.LoadUtf8("<graph><edges/></graph>"));
    const Dom::Node graph = document.SelectSingleNode("graph");
    // With edges as the reference, points lands before it; tail, added without one, goes last.
    EXPECT_TRUE(XmlAppendElement(graph, "points", graph.SelectSingleNode("edges")));
    EXPECT_TRUE(XmlAppendElement(graph, "tail"));
    EXPECT_FALSE(XmlAppendElement(Dom::Node(), "x"));
    std::vector<std::string> names;
    for (const Dom::Node& child : graph.ChildElements())
        names.push_back(child.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"points", "edges", "tail"}));
}

/*
 * Reads the fonts and colours of stacked text layers from XML and draws the same text once for
 * each layer that has a font. LoadFromXml stores nothing itself: it passes each layer to the
 * callback, which can keep it with Set for WriteWordWrapped to use. The other readers fill in a
 * widget's label, layout and state textures.
 */
#include "engine/ui/ZKTextLayers.h"

#include "engine/core/XmlAccess.h"
#include "engine/core/ZKEngine.h"
#include "engine/core/ZKTextTable.h"
#include "engine/media/ZKTexture.h"
#include "engine/ui/ZKCandyWidget.h"
#include "platform/framework/Graphics.h"
#include "platform/xml/Node.h"

#include <cctype>

namespace {

// The elements in the order they are read, with the layer each fills.
struct TextAttrId {
    const char* mXPath;
    int32_t mLayer;
};
constexpr TextAttrId kTextAttrIds[] = {
    {"textattr[@id=\"normal\"]", ZKTextLayers::kNormal},
    {"textattr[@id=\"stroke\"]", ZKTextLayers::kStroke},
    {"textattr[@id=\"shadow\"]", ZKTextLayers::kShadow},
};

// The digit's value, or -1 for any other character, which is what ends the number in ParseColor.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool ZKTextLayers::Set(int32_t layer, const Layer& value)
{
    if (layer < 0 || layer >= kCount)
        return false;
    mLayers[layer] = value;
    return true;
}

void ZKTextLayers::WriteWordWrapped(Sexy::Graphics& g, const Sexy::Rect& rect, const std::u16string& text,
                                    int32_t lineSpacing, int32_t justify, bool disabled) const
{
    // Array order is drawing order, so the shadow at index 0 ends up beneath the others.
    for (const Layer& layer : mLayers) {
        if (layer.mFont == nullptr)
            continue;
        g.SetFont(layer.mFont);
        g.SetColor(disabled ? layer.mDisabledColor : layer.mColor);
        g.WriteWordWrapped(rect, text, lineSpacing, justify);
    }
}

void ZKTextLayers::LoadFromXml(const Dom::Node& node, const std::function<void(int32_t, const Layer&)>& apply)
{
    for (const TextAttrId& id : kTextAttrIds) {
        const Dom::Node element = node.SelectSingleNode(id.mXPath);
        if (!element)
            continue;
        Layer layer;
        XmlReadColor(element, "color", layer.mColor);
        // Copied after "color" is read and before the two variants are: with only "color" given,
        // all three are equal, while a present "hcolor" replaces just its own.
        layer.mHoverColor = layer.mColor;
        layer.mDisabledColor = layer.mColor;
        XmlReadColor(element, "hcolor", layer.mHoverColor);
        XmlReadColor(element, "dcolor", layer.mDisabledColor);
        std::string font;
        if (XmlReadString(element, "font", font, kXmlValueBytes))
            layer.mFont = GetFont(font);
        apply(id.mLayer, layer);
    }
}

uint32_t ZKTextLayers::ParseColor(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // The prefix is skipped only when a digit follows; in "0xg" the 0 is read as the number and
    // the x ends it.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && HexDigit(text[i + 2]) >= 0)
        i += 2;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            break;
        // "1F" gives 1, then 1 * 16 + 15 = 31. Leaving as soon as 32 bits are exceeded keeps the
        // 64-bit value from overflowing, however many digits follow.
        value = value * 16 + uint64_t(digit);
        if (value > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return uint32_t(value);
}

std::u16string ZKTextLayers::ReadLabel(const Dom::Node& node)
{
    std::string key;
    const ZKTextTable* loc = ZKEngine::GetLocTable();
    if (loc == nullptr || !XmlReadString(node, "label", key, kXmlValueBytes))
        return std::u16string();
    return loc->GetText(key);
}

// An absent attribute leaves its argument alone, so the caller must set the defaults beforehand.
void ZKTextLayers::ReadLayout(const Dom::Node& node, int32_t& lineSpacing, int32_t& justify, int32_t& valign,
                              int32_t& hOffset)
{
    XmlReadInt(node, "line_spacing", lineSpacing);
    XmlReadInt(node, "justify", justify);
    XmlReadInt(node, "valign", valign);
    XmlReadInt(node, "hoffset", hOffset);
}

// The widget's size must be set before this call, since the textures take it as their default.
void ZKTextLayers::AddStateTextures(ZKCandyWidget& widget, const Dom::Node& node,
                                    std::initializer_list<const char*> ids)
{
    int32_t layer = 0;
    for (const char* id : ids) {
        const Dom::Node element = node.SelectSingleNode(std::string("texture[@id=\"") + id + "\"]");
        if (element) {
            auto* texture = new ZKTexture();
            texture->LoadFromXml(element, widget.mWidth, widget.mHeight);
            widget.AddTexture(layer, texture);
        }
        // Counted even when the element is absent, so each id keeps its layer: with the second of
        // three missing, layers 0 and 2 are filled.
        ++layer;
    }
}

// Leaves out untouched when the attribute is absent, which the defaults in LoadFromXml rely on. A
// present value without digits still returns true, with colour 0.
bool ZKTextLayers::XmlReadColor(const Dom::Node& element, std::string_view name, Sexy::Color& out)
{
    std::string text;
    if (!XmlReadString(element, name, text, kXmlValueBytes))
        return false;
    out = Sexy::Color(ParseColor(text));
    return true;
}

#pragma once
// The three text layers of the widgets that show text (buttons, labels, lists, edit fields):
// 0 shadow, 1 stroke, 2 normal, drawn in that order in the same rectangle, so that the shadow
// and the stroke come from the fonts chosen for those layers. A layer without a font is skipped.
#include "platform/framework/Color.h"
#include "platform/framework/Rect.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Dom {
class Node;
}
namespace Sexy {
class Font;
class Graphics;
} // namespace Sexy
class ZKCandyWidget;

class ZKTextLayers {
public:
    enum { kShadow = 0, kStroke = 1, kNormal = 2, kCount = 3 };

    // One layer: its font and its colours, each starting as opaque black. The "hcolor" variant
    // is a button's hover colour and an edit field's highlight colour.
    struct Layer {
        Sexy::Font* mFont = nullptr;
        Sexy::Color mColor = Sexy::Color::Black;
        Sexy::Color mHoverColor = Sexy::Color::Black;
        Sexy::Color mDisabledColor = Sexy::Color::Black;
    };

    // False, and nothing changed, for a layer index outside 0 to 2.
    bool Set(int32_t layer, const Layer& value);
    const Layer& Get(int32_t layer) const { return mLayers[layer]; }
    Sexy::Font* GetNormalFont() const { return mLayers[kNormal].mFont; }

    // Each layer with a font writes the whole text word-wrapped into rect, in its disabled
    // colour when asked, else in its colour.
    void WriteWordWrapped(Sexy::Graphics& g, const Sexy::Rect& rect, const std::u16string& text,
                          int32_t lineSpacing, int32_t justify, bool disabled) const;

    // Reads textattr[@id="normal"], "stroke" and "shadow" below node, in this order, and hands
    // each one present to apply with its layer (2, 1, 0). "hcolor" and "dcolor" default to
    // "color", which defaults to opaque black; "font" names a font of the engine's registry.
    static void LoadFromXml(const Dom::Node& node, const std::function<void(int32_t, const Layer&)>& apply);

    // A colour attribute: hexadecimal 0xAARRGGBB read like strtoul with base 16 (leading
    // spaces and "0x" accepted, reading stops at the first other character, no digits give 0,
    // too large a number gives 0xFFFFFFFF). Six digits therefore give a transparent colour.
    static bool XmlReadColor(const Dom::Node& element, std::string_view name, Sexy::Color& out);
    static uint32_t ParseColor(std::string_view text);

    // The localised text the "label" attribute names; empty without one.
    static std::u16string ReadLabel(const Dom::Node& node);
    // "line_spacing", "justify", "valign" and "hoffset", each only when present.
    static void ReadLayout(const Dom::Node& node, int32_t& lineSpacing, int32_t& justify, int32_t& valign,
                           int32_t& hOffset);
    // texture[@id=...] of each id, in order, into layers 0, 1, ... of the widget, each defaulting
    // to the widget's size.
    static void AddStateTextures(ZKCandyWidget& widget, const Dom::Node& node,
                                 std::initializer_list<const char*> ids);

private:
    Layer mLayers[kCount];
};

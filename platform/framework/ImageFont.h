#pragma once

#include "platform/framework/Font.h"
#include "platform/framework/Rect.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {

class MemoryImage;

// A font drawn from images: an AngelCode BMFont description in text form
// (".fnt": "common", "page" and "char" lines) with its page images, read
// through the pack layer. Page files are relative to the description's folder.
// Glyph images are tinted by the drawing colour, so pages are best white.
class ImageFont : public Font {
public:
    // Null, with one diagnostic line, when the description or one of its pages
    // cannot be read or the description is malformed (a value out of range, a
    // glyph outside its page).
    static ImageFont* Create(const std::string& descriptionPath);
    ~ImageFont() override;

    // Drawing and metrics at scale take effect with Prepare.
    void SetScale(float scale) { mScale = scale; }
    float GetScale() const { return mScale; }
    // Recomputes the metrics and widths for the scale.
    void Prepare();

    int CharWidth(char32_t codePoint) const override;
    void DrawString(Graphics& g, int x, int y, const std::u16string& text,
                    const Color& colour) const override;

private:
    struct Glyph {
        Rect source;      // inside its page
        int page = 0;
        int xOffset = 0;  // from the pen to the glyph's left edge
        int yOffset = 0;  // from the line's top to the glyph's top edge
        int xAdvance = 0;
    };

    ImageFont() = default;
    bool Parse(const std::string& text, const std::string& folder, std::string& error);

    std::vector<std::unique_ptr<MemoryImage>> mPages;
    std::map<char32_t, Glyph> mGlyphs;
    int mBase = 0;       // unscaled baseline from the line's top
    int mLineHeight = 0; // unscaled
    float mScale = 1.0f;
    float mAppliedScale = 1.0f;
};

} // namespace Sexy

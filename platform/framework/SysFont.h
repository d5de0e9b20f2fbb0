#pragma once

#include "platform/framework/Font.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Sexy {

class MemoryImage;

// A system font found by face name through fontconfig and rendered with
// FreeType. A face that no installed font bears falls back to DejaVu Sans.
// Size is in points at 96 dots per inch. Glyphs are rendered once and cached;
// measuring and drawing are safe from any thread.
class SysFont : public Font {
public:
    SysFont(const std::string& face, int pointSize, bool bold = false, bool italic = false,
            bool underline = false);
    ~SysFont() override;
    SysFont(const SysFont&) = delete;
    SysFont& operator=(const SysFont&) = delete;

    // False when not even the fallback face could be opened: the font then
    // measures and draws nothing.
    bool IsLoaded() const { return mFace != nullptr; }
    // The file the font was read from.
    const std::string& GetFilePath() const { return mFilePath; }

    int CharWidth(char32_t codePoint) const override;
    void DrawString(Graphics& g, int x, int y, const std::u16string& text,
                    const Color& colour) const override;

private:
    struct Glyph;
    // Renders a glyph on first use; null for a code point the font lacks.
    // Called with mMutex held.
    const Glyph* FindGlyph(char32_t codePoint) const;
    bool Open(const std::string& file, int index, int pixelSize);

    void* mLibrary = nullptr; // FT_Library
    void* mFace = nullptr;    // FT_Face
    std::string mFilePath;
    bool mUnderline = false;
    int mUnderlinePosition = 0;
    int mUnderlineThickness = 1;
    mutable std::mutex mMutex;
    mutable std::map<char32_t, std::unique_ptr<Glyph>> mGlyphs;
};

} // namespace Sexy

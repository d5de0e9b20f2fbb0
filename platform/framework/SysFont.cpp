/*
 * Finds an installed font through fontconfig, renders its glyphs with FreeType into white images
 * and draws them tinted with the text colour. The constructor tries the wanted face, then the
 * default face, then a fixed file; if all fail mFace stays null, and measuring gives 0 and drawing
 * does nothing. Both go through FindGlyph, which fills the glyph cache on demand. They hold mMutex
 * for it, because the cache and the FreeType face change even in const calls.
 */
#include "platform/framework/SysFont.h"

#include "platform/framework/Color.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/os/DebugOutput.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace Sexy {

struct SysFont::Glyph {
    std::unique_ptr<MemoryImage> image; // white, alpha = coverage; null for blank glyphs
    int left = 0;                       // from the pen to the image's left edge
    int top = 0;                        // from the baseline up to the image's top edge
    int advance = 0;
};

namespace {

const char* const kDefaultFace = "DejaVu Sans";
const char* const kDefaultFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::mutex& FontconfigMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The matcher's own fontconfig configuration, loaded at the first match and destroyed with the
// process's statics, so that nothing fontconfig allocates for it outlives the program unowned.
// Null when the configuration cannot be loaded. Used under FontconfigMutex only.
FcConfig* FontconfigConfig()
{
    struct Owner {
        FcConfig* config = FcInitLoadConfigAndFonts();
        ~Owner()
        {
            if (config)
                FcConfigDestroy(config);
        }
    };
    static Owner owner;
    return owner.config;
}

// The installed font file for a face and style; empty when no installed font
// bears that family name (fontconfig would otherwise hand back any font).
bool MatchFace(const std::string& face, bool bold, bool italic, std::string& file, int& index)
{
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    FcConfig* config = FontconfigConfig();
    if (!config)
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    bool found = false;
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    // A font can carry several family names, for instance in several languages, so each is
    // compared, ignoring case.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(family), face.c_str()) == 0) {
            found = true;
            break;
        }
    }
    if (found && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // The path belongs to the match pattern, so it is copied before the pattern is destroyed.
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
    } else {
        found = false;
    }
    FcPatternDestroy(match);
    return found;
}

// FreeType measures in 1/64 pixel. Adding 63 before the shift rounds up: 64 gives 1 pixel, 65
// gives 2.
int CeilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

} // namespace

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline)
    : mUnderline(underline)
{
    // Points are 1/72 inch, so at 96 dots per inch 12 points become 16 pixels and 10 points 13. A
    // size of zero or less ends up as 1 pixel.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(pointSize * 96.0 / 72.0)), 1, 1000);
    std::string file;
    int index = 0;
    if (MatchFace(face, bold, italic, file, index) && Open(file, index, pixelSize))
        return;
    // Also reached when the wanted face was found but FreeType could not open its file.
    if (MatchFace(kDefaultFace, bold, italic, file, index) && Open(file, index, pixelSize))
        return;
    if (!Open(kDefaultFile, 0, pixelSize))
        zk::os::DebugOutput("Cannot open font '" + face + "' nor the default face\n");
}

SysFont::~SysFont()
{
    // The face goes first, since FT_Done_FreeType destroys the faces that its library still holds.
    if (mFace)
        FT_Done_Face(static_cast<FT_Face>(mFace));
    if (mLibrary)
        FT_Done_FreeType(static_cast<FT_Library>(mLibrary));
}

bool SysFont::Open(const std::string& file, int index, int pixelSize)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    // A width of 0 means the same as the height. The members are set after both calls succeed, so
    // a failed attempt leaves nothing behind for the next one.
    if (FT_New_Face(library, file.c_str(), index, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    mLibrary = library;
    mFace = face;
    mFilePath = file;
    const FT_Size_Metrics& metrics = face->size->metrics;
    mAscent = CeilPixels(metrics.ascender);
    // The descender is negative below the baseline. An ascender of 950 and a descender of -241
    // give 15 + 4 = 19 pixels.
    mHeight = mAscent + CeilPixels(-metrics.descender);
    mLineSpacing = std::max(CeilPixels(metrics.height), mHeight);
    const double unitsToPixels = static_cast<double>(metrics.y_ppem) / face->units_per_EM;
    // Font units become pixels with the sign turned, as y grows downwards here: -200 of 2048 units
    // at 16 pixels is 1.56, so 2 pixels below the baseline.
    mUnderlinePosition = std::max(1, static_cast<int>(std::lround(-face->underline_position * unitsToPixels)));
    mUnderlineThickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * unitsToPixels)));
    return true;
}

const SysFont::Glyph* SysFont::FindGlyph(char32_t codePoint) const
{
    auto it = mGlyphs.find(codePoint);
    if (it != mGlyphs.end())
        return it->second.get();
    auto face = static_cast<FT_Face>(mFace);
    // Index 0 is FreeType's missing glyph; control characters are sent there too, so neither is
    // drawn or takes up width.
    const FT_UInt glyphIndex = codePoint < 0x20 ? 0 : FT_Get_Char_Index(face, codePoint);
    std::unique_ptr<Glyph> glyph;
    if (glyphIndex != 0 && FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph = std::make_unique<Glyph>();
        glyph->left = slot->bitmap_left;
        glyph->top = slot->bitmap_top;
        glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            glyph->image = std::make_unique<MemoryImage>(static_cast<int>(bitmap.width),
                                                         static_cast<int>(bitmap.rows));
            uint32_t* out = glyph->image->BitsToRewrite();
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                const unsigned char* in = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    // Coverage fills all four channels, which is white with premultiplied alpha:
                    // 0x80 becomes 0x80808080.
                    const uint32_t a = in[col];
                    *out++ = a << 24 | a << 16 | a << 8 | a;
                }
            }
        }
    }
    const Glyph* result = glyph.get();
    // Null results are cached as well, so a code point the font lacks is looked up once. Entries
    // are not removed, and the pointer returned stays valid with the font.
    mGlyphs.emplace(codePoint, std::move(glyph));
    return result;
}

int SysFont::CharWidth(char32_t codePoint) const
{
    if (!mFace)
        return 0;
    std::lock_guard<std::mutex> lock(mMutex);
    const Glyph* glyph = FindGlyph(codePoint);
    return glyph ? glyph->advance : 0;
}

void SysFont::DrawString(Graphics& g, int x, int y, const std::u16string& text,
                         const Color& colour) const
{
    if (!mFace)
        return;
    Graphics tinted(g);
    tinted.SetColorizeImages(true);
    tinted.SetColor(colour);
    const int startX = x;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (size_t i = 0; i < text.size();) {
            // NextCodePoint moves i past what it read, so the continue below still makes progress.
            const Glyph* glyph = FindGlyph(NextCodePoint(text, i));
            if (!glyph)
                continue;
            if (glyph->image)
                tinted.DrawImage(glyph->image.get(), x + glyph->left, y - glyph->top);
            x += glyph->advance;
        }
    }
    if (mUnderline && x > startX)
        tinted.FillRect(startX, y + mUnderlinePosition, x - startX, mUnderlineThickness);
}

} // namespace Sexy

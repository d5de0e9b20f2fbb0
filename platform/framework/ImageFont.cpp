/*
 * Loads a bitmap font from a text description and draws strings with it, one page rectangle per
 * code point. Create reads the file and hands it to Parse, which collects the lines first, then
 * loads the pages, then checks the glyphs against them and finally calls Prepare. Measuring and
 * drawing both use mAppliedScale, which Prepare copies from mScale, so a new scale changes nothing
 * until Prepare runs.
 */
#include "platform/framework/ImageFont.h"

#include "platform/framework/Graphics.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/MemoryImage.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Sexy {

namespace {

constexpr int kMaxPages = 64;
constexpr int kMaxGlyphs = 65536;
constexpr long kMaxMetric = 4096;

// The key=value pairs of one description line; values may be quoted.
std::map<std::string, std::string> ReadPairs(const std::string& line, size_t from)
{
    std::map<std::string, std::string> pairs;
    size_t i = from;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t')
            ++i;
        const std::string key = line.substr(keyStart, i - keyStart);
        // A word without '=' is dropped. The index already stands on a blank or at the end, so the
        // outer loop still moves on.
        if (i >= line.size() || line[i] != '=') {
            continue;
        }
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            // A quoted value may hold blanks. Without a closing quote it takes the rest of the
            // line, and the index then lands past the end, which stops the loop.
            const size_t end = close == std::string::npos ? line.size() : close;
            value = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const size_t valueStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        pairs[key] = value;
    }
    return pairs;
}

// An integer attribute within [low, high]; false when missing, not a number or out of range.
bool ReadNumber(const std::map<std::string, std::string>& pairs, const char* key, long low,
                long high, long& out)
{
    const auto it = pairs.find(key);
    if (it == pairs.end() || it->second.empty())
        return false;
    char* end = nullptr;
    const long value = std::strtol(it->second.c_str(), &end, 10);
    // The whole value must be a number, so "12px" fails. A number too large for long is clamped by
    // strtol to the type's limit and then fails the range check.
    if (*end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool ReadText(const std::string& path, std::string& out)
{
    std::vector<uint8_t> bytes;
    if (!ImageLoader::ReadFile(path, bytes))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

// The caller owns the returned font. Until Parse succeeds the unique_ptr holds it, so a
// half-filled font is destroyed on failure.
ImageFont* ImageFont::Create(const std::string& descriptionPath)
{
    std::string text;
    std::string error;
    std::unique_ptr<ImageFont> font(new ImageFont());
    const size_t slash = descriptionPath.find_last_of("/\\");
    // Keeps the trailing slash so that page names can simply be appended: "fonts/a.fnt" gives
    // "fonts/". A path without a slash gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : descriptionPath.substr(0, slash + 1);
    if (!ReadText(descriptionPath, text))
        error = "file not found";
    else if (font->Parse(text, folder, error))
        return font.release();
    zk::os::DebugOutput("Cannot load image font '" + descriptionPath + "': " + error + "\n");
    return nullptr;
}

ImageFont::~ImageFont() = default;

// Lines with other tags are skipped. The common line has to come before page and char lines,
// because pageCount stays -1 until then and both reject that. On failure error holds the reason
// and the font may be partly filled, so it must not be used.
bool ImageFont::Parse(const std::string& text, const std::string& folder, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    long pageCount = -1;
    std::map<long, std::string> pageFiles;
    std::vector<std::pair<long, Glyph>> glyphs;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Files with CR LF line ends leave a CR behind getline, which would otherwise stick to the
        // last value and make it fail as a number.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t tagEnd = line.find_first_of(" \t");
        const std::string tag = line.substr(0, tagEnd);
        const auto pairs = ReadPairs(line, tagEnd == std::string::npos ? line.size() : tagEnd);
        const std::string where = "line " + std::to_string(lineNumber);
        long v[8];
        if (tag == "common") {
            if (!ReadNumber(pairs, "lineHeight", 1, kMaxMetric, v[0]) ||
                !ReadNumber(pairs, "base", 0, kMaxMetric, v[1]) ||
                !ReadNumber(pairs, "pages", 1, kMaxPages, v[2])) {
                error = where + ": bad common line";
                return false;
            }
            mLineHeight = static_cast<int>(v[0]);
            mBase = static_cast<int>(v[1]);
            pageCount = v[2];
        } else if (tag == "page") {
            const auto file = pairs.find("file");
            if (pageCount < 0 || !ReadNumber(pairs, "id", 0, pageCount - 1, v[0]) ||
                file == pairs.end() || file->second.empty()) {
                error = where + ": bad page line";
                return false;
            }
            pageFiles[v[0]] = file->second;
        } else if (tag == "char") {
            Glyph g;
            if (pageCount < 0 || !ReadNumber(pairs, "id", 0, 0x10FFFF, v[0]) ||
                !ReadNumber(pairs, "x", 0, kMaxMetric * 4, v[1]) ||
                !ReadNumber(pairs, "y", 0, kMaxMetric * 4, v[2]) ||
                !ReadNumber(pairs, "width", 0, kMaxMetric, v[3]) ||
                !ReadNumber(pairs, "height", 0, kMaxMetric, v[4]) ||
                !ReadNumber(pairs, "xoffset", -kMaxMetric, kMaxMetric, v[5]) ||
                !ReadNumber(pairs, "yoffset", -kMaxMetric, kMaxMetric, v[6]) ||
                !ReadNumber(pairs, "xadvance", -kMaxMetric, kMaxMetric, v[7])) {
                error = where + ": bad char line";
                return false;
            }
            // The page attribute may be left out and then means page 0, but one that is present
            // must be valid.
            long page = 0;
            if (pairs.count("page") && !ReadNumber(pairs, "page", 0, pageCount - 1, page)) {
                error = where + ": char on a page that does not exist";
                return false;
            }
            // Counts char lines, not distinct ids, so repeated ids use up the limit too.
            if (glyphs.size() >= kMaxGlyphs) {
                error = "too many chars";
                return false;
            }
            g.source = Rect(static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]),
                            static_cast<int>(v[4]));
            g.page = static_cast<int>(page);
            g.xOffset = static_cast<int>(v[5]);
            g.yOffset = static_cast<int>(v[6]);
            g.xAdvance = static_cast<int>(v[7]);
            glyphs.emplace_back(v[0], g);
        }
    }
    if (pageCount < 0) {
        error = "no common line";
        return false;
    }
    // Going through the ids in order makes each page's index in mPages equal its id, which
    // Glyph::page relies on.
    for (long id = 0; id < pageCount; ++id) {
        const auto file = pageFiles.find(id);
        if (file == pageFiles.end()) {
            error = "page " + std::to_string(id) + " is not named";
            return false;
        }
        std::unique_ptr<MemoryImage> page(ImageLoader::GetImage(folder + file->second));
        if (!page) {
            error = "page '" + file->second + "' cannot be read";
            return false;
        }
        mPages.push_back(std::move(page));
    }
    for (const auto& [id, glyph] : glyphs) {
        const MemoryImage& page = *mPages[glyph.page];
        const Rect bounds(0, 0, page.GetWidth(), page.GetHeight());
        // This waits until the pages are loaded, as their sizes are unknown before. A glyph with
        // an empty rectangle, such as a space, is exempt: it has nothing to draw but still carries
        // an advance.
        if (!glyph.source.IsEmpty() && !(glyph.source.Intersection(bounds) == glyph.source)) {
            error = "char " + std::to_string(id) + " lies outside its page";
            return false;
        }
        // A later char line with the same id replaces the earlier one.
        mGlyphs[static_cast<char32_t>(id)] = glyph;
    }
    Prepare();
    return true;
}

void ImageFont::Prepare()
{
    // Written as a negated comparison so that NaN is caught along with zero and negative scales;
    // infinity needs the second test. mScale itself is reset, so GetScale then reports 1.
    if (!(mScale > 0.0f) || !std::isfinite(mScale))
        mScale = 1.0f;
    mAppliedScale = mScale;
    mAscent = static_cast<int>(std::lround(mBase * mAppliedScale));
    // Rounds to whole pixels, halves away from zero: a line height of 33 at scale 1.5 is 49.5 and
    // becomes 50.
    mHeight = static_cast<int>(std::lround(mLineHeight * mAppliedScale));
    mLineSpacing = mHeight;
}

int ImageFont::CharWidth(char32_t codePoint) const
{
    const auto it = mGlyphs.find(codePoint);
    if (it == mGlyphs.end())
        return 0;
    // Each advance is rounded by itself, not the sum: an advance of 7 at scale 1.5 is 11, so two
    // such glyphs take 22 pixels, not 21.
    return static_cast<int>(std::lround(it->second.xAdvance * mAppliedScale));
}

void ImageFont::DrawString(Graphics& g, int x, int y, const std::u16string& text,
                           const Color& colour) const
{
    // Works on a copy, so the caller's colour and colourize flag stay as they were.
    Graphics tinted(g);
    tinted.SetColorizeImages(true);
    tinted.SetColor(colour);
    // y is the baseline, while glyph offsets count from the top of the line.
    const float top = static_cast<float>(y) - static_cast<float>(mAscent);
    for (size_t i = 0; i < text.size();) {
        // The loop header has no step: NextCodePoint has to move i forward, even for characters
        // the font lacks.
        const char32_t codePoint = NextCodePoint(text, i);
        const auto it = mGlyphs.find(codePoint);
        if (it == mGlyphs.end())
            continue;
        const Glyph& glyph = it->second;
        MemoryImage* page = mPages[glyph.page].get();
        // An exact comparison is enough, since an unscaled font holds precisely 1. This path stays
        // on whole pixels, and DrawImage adds the translation itself.
        if (mAppliedScale == 1.0f) {
            tinted.DrawImage(page, x + glyph.xOffset, static_cast<int>(top) + glyph.yOffset, glyph.source);
        } else {
            Transform2D m;
            m.Scale(mAppliedScale, mAppliedScale);
            // DrawImageMatrix ignores the translation, so it is added here. The position is
            // already in scaled pixels and therefore follows the scaling: x 10, offset 2, scale
            // 1.5 and translation 100 give 113.
            m.Translate(x + glyph.xOffset * mAppliedScale + tinted.GetTransX(),
                        top + glyph.yOffset * mAppliedScale + tinted.GetTransY());
            tinted.DrawImageMatrix(page, m, glyph.source);
        }
        // Advancing by CharWidth keeps the drawn text as wide as the sum of its measured
        // characters.
        x += CharWidth(codePoint);
    }
}

} // namespace Sexy

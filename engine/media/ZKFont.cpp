/*
 * Builds fonts from XML and hands them out by name. The class owns the fonts and GetFont merely
 * lends pointers to them, so a replaced font moves to a second list and pointers lent earlier stay
 * valid until the destructor runs. A lookup made before the declaration gives null, and a later
 * load fills that same entry.
 */
#include "engine/media/ZKFont.h"

#include "engine/core/XmlAccess.h"
#include "platform/framework/ImageFont.h"
#include "platform/framework/SysFont.h"

#include <vector>

ZKFont::~ZKFont()
{
    // Lookups of unknown names leave null entries in the map, which delete accepts.
    for (auto& [name, font] : mFonts)
        delete font;
    mFonts.clear();
    for (Sexy::Font* font : mReplaced)
        delete font;
}

// The caller owns the result. Null means an unknown type or an image font that could not be
// created.
Sexy::Font* ZKFont::CreateFont(const Dom::Node& element) const
{
    std::string type;
    std::string face;
    XmlReadString(element, "type", type, kXmlValueBytes);
    XmlReadString(element, "face", face, kXmlValueBytes);
    if (type == "System") {
        // Unset attributes read as a 12-point regular face.
        int32_t size = 12;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        XmlReadInt(element, "size", size);
        XmlReadBool(element, "bold", bold);
        XmlReadBool(element, "italic", italic);
        XmlReadBool(element, "underline", underline);
        return new Sexy::SysFont(face, size, bold, italic, underline);
    }
    if (type == "Image") {
        Sexy::ImageFont* font = Sexy::ImageFont::Create(face);
        if (!font)
            return nullptr;
        float scale = 1.0f;
        XmlReadFloat(element, "scale", scale);
        font->SetScale(scale);
        font->Prepare();
        return font;
    }
    return nullptr;
}

bool ZKFont::LoadFromXml(const Dom::Node& node)
{
    std::vector<Dom::Node> elements;
    if (!node.SelectNodes("font", elements))
        return true;
    for (const Dom::Node& element : elements) {
        std::string name;
        std::string type;
        XmlReadString(element, "name", name, kXmlValueBytes);
        XmlReadString(element, "type", type, kXmlValueBytes);
        if (type != "System" && type != "Image")
            continue;
        // The font is built before the lock is taken, so lookups on other threads do not wait for
        // it.
        Sexy::Font* font = CreateFont(element);
        if (!font)
            continue; // the image font said why; an earlier font of the name stays
        std::lock_guard<std::mutex> lock(mMutex);
        // A reference into the map: a new name starts out as null, so the list of replaced fonts
        // receives real fonts and no nulls.
        Sexy::Font*& slot = mFonts[name];
        if (slot)
            mReplaced.push_back(slot);
        slot = font;
    }
    return true;
}

Sexy::Font* ZKFont::GetFont(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFonts[name];
}

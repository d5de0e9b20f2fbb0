#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Dom {
class Node;
}
namespace Sexy {
class Font;
}

// The fonts that widgets name: system fonts by face and style, or image fonts
// from their descriptions, declared by the "font" elements of "cfg\ui.xml".
class ZKFont {
public:
    ZKFont() = default;
    virtual ~ZKFont();
    ZKFont(const ZKFont&) = delete;
    ZKFont& operator=(const ZKFont&) = delete;

    // Registers the "font" elements directly under node; a later font of the
    // same name replaces the earlier one. Always true.
    bool LoadFromXml(const Dom::Node& node);
    // The font of that name; null for a name never registered (which leaves a
    // null entry behind) or one whose font could not be made.
    Sexy::Font* GetFont(const std::string& name);

private:
    Sexy::Font* CreateFont(const Dom::Node& element) const;

    // Widgets are built on the loading thread, level threads and the main thread,
    // and a lookup of an unknown name inserts.
    std::mutex mMutex;
    std::map<std::string, Sexy::Font*> mFonts;
    // Fonts replaced by a later declaration of their name: a widget may still
    // draw with one, so they live as long as the registry.
    std::vector<Sexy::Font*> mReplaced;
};

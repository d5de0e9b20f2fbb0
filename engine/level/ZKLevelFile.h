#pragma once

#include "platform/xml/Document.h"

#include <string>

// The two documents of a level while it loads: the level file ("cfg\l%d.xml" for a plain level,
// "cfg\e%d.xml" for a staged one) and the scene document it names in its "doc" attribute. A
// part that cannot be read is told once and reads as empty, so the level still loads with what
// there is.
class ZKLevelFile {
public:
    // Opens the level file of the number, and its scene.
    void Open(int levelNumber, bool staged);
    // Lets both documents go.
    void Close();

    // The level file's "level" element; null when missing.
    const Dom::Node& GetLevel() const { return mLevel; }
    // The scene's "root" element; null when missing.
    const Dom::Node& GetSceneRoot() const { return mSceneRoot; }

    static std::string FileName(int levelNumber, bool staged);
    // A scene path from a level file must stay below the game's folders: relative, with no
    // ".." part.
    static bool IsSafeScenePath(const std::string& path);

private:
    void OpenScene();

    std::string mFileName;
    Dom::Document mLevelDocument;
    Dom::Document mSceneDocument;
    Dom::Node mLevel;
    Dom::Node mSceneRoot;
};

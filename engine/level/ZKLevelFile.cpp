/*
 * Opens a level file, then the scene document it names, and keeps the element of each that loading
 * starts from. Each step depends on the one before, so a failure logs its reason and leaves the
 * later nodes null.
 */
#include "engine/level/ZKLevelFile.h"

#include "engine/core/DebugLog.h"
#include "engine/core/XmlAccess.h"

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

std::string ZKLevelFile::FileName(int levelNumber, bool staged)
{
    // Level 12 gives cfg\e12.xml when staged and cfg\l12.xml when plain.
    return std::string(staged ? "cfg\\e" : "cfg\\l") + std::to_string(levelNumber) + ".xml";
}

bool ZKLevelFile::IsSafeScenePath(const std::string& path)
{
    // A leading separator or a colon, as in a drive letter, would make the path something other
    // than relative.
    if (path.empty() || IsSeparator(path[0]) || path.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        // Whole parts are compared, so a/../b is refused while a..b passes.
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

void ZKLevelFile::Open(int levelNumber, bool staged)
{
    // Closing first keeps the previous level's nodes from showing through when this open fails.
    Close();
    mFileName = FileName(levelNumber, staged);
    mLevelDocument = XmlOpenFile(mFileName);
    if (!mLevelDocument) {
        LogDebug("Level file '%s' could not be read or is not XML; the level is empty\n", mFileName.c_str());
        return;
    }
    mLevel = mLevelDocument.SelectSingleNode("level");
    if (!mLevel) {
        LogDebug("Level file '%s' has no level element; the level is empty\n", mFileName.c_str());
        return;
    }
    OpenScene();
}

void ZKLevelFile::OpenScene()
{
    std::string scenePath;
    if (!XmlReadString(mLevel, "doc", scenePath, kXmlPathBytes)) {
        LogDebug("Level file '%s' names no scene (doc); the level has no scene\n", mFileName.c_str());
        return;
    }
    if (!IsSafeScenePath(scenePath)) {
        LogDebug("Level file '%s': the scene '%s' lies outside the game's folders and is not read\n",
                 mFileName.c_str(), scenePath.c_str());
        return;
    }
    mSceneDocument = XmlOpenFile(scenePath);
    mSceneRoot = mSceneDocument.SelectSingleNode("root");
    if (!mSceneRoot)
        LogDebug("Scene '%s' of level file '%s' could not be read or has no root element; the level has no scene\n",
                 scenePath.c_str(), mFileName.c_str());
}

void ZKLevelFile::Close()
{
    // The nodes are let go before the documents they were selected from.
    mSceneRoot = Dom::Node();
    mLevel = Dom::Node();
    mSceneDocument = Dom::Document();
    mLevelDocument = Dom::Document();
}

#pragma once

#include "engine/media/ZKImage.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Dom {
class Node;
}
namespace Sexy {
class SexyAppBase;
}

// Every image the engine knows, by id: declared in "cfg\ui.xml" with its file,
// or registered on demand with the id as its path. The first declaration of an
// id wins.
class ZKImageRegistry {
public:
    // app loads the images (null: the platform's loader directly).
    explicit ZKImageRegistry(Sexy::SexyAppBase* app);
    virtual ~ZKImageRegistry();
    ZKImageRegistry(const ZKImageRegistry&) = delete;
    ZKImageRegistry& operator=(const ZKImageRegistry&) = delete;

    // Registers the "texture" elements directly under node whose file exists
    // (for a ".png" file, also when only the ".jpg" of that name does). One without an "id"
    // or a "file" is skipped with a line on the debugger output.
    bool LoadFromXml(const Dom::Node& node);
    // A handle on the id, not held. An unknown id is registered with itself as
    // the path when create is set; otherwise the handle is empty.
    ZKImage Find(const std::string& id, bool create);

private:
    bool Register(const std::string& id, const std::string& path);

    Sexy::SexyAppBase* mApp;
    // Scenes built on level threads register ids while the main thread looks them up.
    std::mutex mMutex;
    std::map<std::string, std::unique_ptr<ZKImage::ZKImageDesc>> mImages;
};

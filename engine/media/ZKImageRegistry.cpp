/*
 * Maps image ids to descriptors that the registry owns, and gives out handles on them. LoadFromXml
 * registers an image after checking that its file exists, while Find with create set makes a
 * descriptor for an unknown id without that check. Neither loads an image, which waits until a
 * handle acquires a reference. The mutex here guards the map; the descriptors have their own for
 * the images.
 */
#include "engine/media/ZKImageRegistry.h"

#include "engine/core/XmlAccess.h"
#include "platform/framework/PakInterface.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

bool FileExists(const std::string& path)
{
    if (Sexy::gPakInterface)
        return Sexy::gPakInterface->FileExists(path);
    std::string disk = path;
    std::replace(disk.begin(), disk.end(), '\\', '/');
    // With an error code the query returns false for a missing or unreadable path and does not
    // throw.
    std::error_code error;
    return std::filesystem::is_regular_file(disk, error);
}

bool EndsWithPng(const std::string& path)
{
    // The size test keeps the subtraction from wrapping around on short paths and turns down a
    // bare ".png". The comparison is case-sensitive.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
}

} // namespace

ZKImageRegistry::ZKImageRegistry(Sexy::SexyAppBase* app) : mApp(app) {}

ZKImageRegistry::~ZKImageRegistry() = default;

bool ZKImageRegistry::LoadFromXml(const Dom::Node& node)
{
    std::vector<Dom::Node> elements;
    node.SelectNodes("texture", elements);
    for (const Dom::Node& element : elements) {
        std::string id;
        std::string file;
        // An element without either names nothing we could load.
        const bool hasId = XmlReadString(element, "id", id, kXmlPathBytes);
        const bool hasFile = XmlReadString(element, "file", file, kXmlPathBytes);
        if (!hasId || !hasFile) {
            if (hasId)
                zk::os::DebugOutput("image '" + id + "' without a \"file\" is skipped\n");
            else if (hasFile)
                zk::os::DebugOutput("image without an \"id\" (file '" + file + "') is skipped\n");
            else
                zk::os::DebugOutput("image without an \"id\" and a \"file\" is skipped\n");
            continue;
        }
        bool exists = FileExists(file);
        // For "a.png" this tries "a.jpg", but the path registered below stays "a.png".
        if (!exists && EndsWithPng(file))
            exists = FileExists(file.substr(0, file.size() - 4) + ".jpg");
        // An image found under neither name is left out without a message, and a later Find
        // without create gives an empty handle for it.
        if (exists)
            Register(id, file);
    }
    return true;
}

bool ZKImageRegistry::Register(const std::string& id, const std::string& path)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The first registration of an id wins; replacing its descriptor would leave existing handles
    // pointing at a deleted one.
    if (mImages.count(id))
        return false;
    mImages.emplace(id, std::make_unique<ZKImage::ZKImageDesc>(path, mApp));
    return true;
}

ZKImage ZKImageRegistry::Find(const std::string& id, bool create)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mImages.find(id);
    if (it == mImages.end()) {
        if (!create)
            return ZKImage();
        // An id that was not declared serves as its own path.
        it = mImages.emplace(id, std::make_unique<ZKImage::ZKImageDesc>(id, mApp)).first;
    }
    // The handle keeps a bare pointer, which stays valid as the map grows because the descriptor
    // is allocated on its own.
    return ZKImage(it->second.get());
}

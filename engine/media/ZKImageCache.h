#pragma once

#include "engine/media/ZKImage.h"

#include <map>
#include <string>

class ZKImageRegistry;

// Named groups of held images that scripts pin so that they stay loaded while
// nothing shows them. A group that is not there yet is made empty on first use.
using ZKImageCacheGroups = std::map<std::string, std::map<std::string, ZKImage>>;
extern ZKImageCacheGroups gImageCache;

class ZKImageCache {
public:
    // Holds one reference on the id (registered on demand) under the group.
    static void Push(ZKImageRegistry& registry, const std::string& group, const std::string& id);
    // Releases the group's reference on the id, if it has one.
    static void Pop(const std::string& group, const std::string& id);
    // Releases every image of the group; the group stays, empty.
    static void Reset(const std::string& group);
    // Resets every group.
    static void Clear();
};

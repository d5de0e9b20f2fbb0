/*
 * Pins images under group names by keeping handles that hold a reference in a global map.
 */
#include "engine/media/ZKImageCache.h"

#include "engine/media/ZKImageRegistry.h"

ZKImageCacheGroups gImageCache;

void ZKImageCache::Push(ZKImageRegistry& registry, const std::string& group, const std::string& id)
{
    ZKImage handle = registry.Find(id, true);
    handle.Acquire();
    // The group takes its own reference and the local handle drops its one on return: for an
    // unused image the count goes 1, 2, 1. Pushing the same id again still leaves one.
    gImageCache[group][id].Assign(handle);
}

void ZKImageCache::Pop(const std::string& group, const std::string& id)
{
    auto& images = gImageCache[group];
    const auto it = images.find(id);
    if (it == images.end())
        return;
    it->second.Release();
    images.erase(it);
}

void ZKImageCache::Reset(const std::string& group)
{
    auto& images = gImageCache[group];
    for (auto& [id, handle] : images)
        handle.Release();
    images.clear();
}

void ZKImageCache::Clear()
{
    // Reset finds the group it is given, so it inserts nothing into the map during this loop.
    for (auto& [group, images] : gImageCache)
        Reset(group);
}

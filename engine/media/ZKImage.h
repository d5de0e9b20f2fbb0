#pragma once

#include <mutex>
#include <string>

namespace Sexy {
class MemoryImage;
class SexyAppBase;
} // namespace Sexy

// A handle on a shared image. The image behind an id is loaded by the first
// reference taken on it and freed with the last; a handle holds at most one
// reference. Copies take no reference of their own.
class ZKImage {
public:
    // One per image id, owned by the image registry; its address never changes.
    class ZKImageDesc {
    public:
        // app loads the images; without one the platform's loader is asked directly.
        ZKImageDesc(const std::string& path, Sexy::SexyAppBase* app);
        ~ZKImageDesc();
        ZKImageDesc(const ZKImageDesc&) = delete;
        ZKImageDesc& operator=(const ZKImageDesc&) = delete;

        // Takes one reference; the first loads the image.
        void Load();
        // Drops one reference; the last frees the image.
        void Unload();

        const std::string& GetPath() const { return mPath; }
        Sexy::MemoryImage* GetImage() const;
        int GetReferences() const;

    private:
        bool LogsLoads() const;

        std::string mPath;
        Sexy::MemoryImage* mImage = nullptr;
        int mReferences = 0;
        Sexy::SexyAppBase* mApp = nullptr;
        // Widgets on the main thread and scenes built on level threads take and drop
        // references on the same images; the count and the load go together.
        mutable std::mutex mMutex;
    };

    ZKImage() = default;
    explicit ZKImage(ZKImageDesc* desc) : mDesc(desc) {}
    ZKImage(const ZKImage& other) : mDesc(other.mDesc) {}
    ZKImage& operator=(const ZKImage& other);
    ~ZKImage() { Release(); }

    // Releases this handle's reference, takes the other's image, and holds a
    // reference exactly when the other does.
    void Assign(const ZKImage& other);
    // Takes a reference unless one is held (loading the image on the first).
    void Acquire();
    // Acquires, then gives the image: null for an empty handle or a failed load.
    Sexy::MemoryImage* GetImage();
    // Drops the reference if held and forgets the image: the handle becomes empty.
    void Release();
    // Drops the reference if held but keeps the image id, so that a hidden
    // widget can acquire it again when it shows.
    void Unhold();

    bool IsEmpty() const { return mDesc == nullptr; }
    bool IsHeld() const { return mHeld; }
    ZKImageDesc* GetDesc() const { return mDesc; }

private:
    ZKImageDesc* mDesc = nullptr;
    bool mHeld = false;
};

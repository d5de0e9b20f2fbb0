#pragma once
// The objects of one kind alive now, for walks that may run on another thread than the one
// making or freeing them. An object joins once it is fully built and leaves as the first step of
// its destruction, so a walk, which holds the set's lock throughout, never meets one half made or
// half gone.
#include <cstddef>
#include <iterator>
#include <mutex>
#include <set>

template <class T>
class ZKLiveSet {
public:
    void Join(T* object)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mObjects.insert(object);
    }

    // False when the object was not in the set (it had left already).
    bool Leave(T* object)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mObjects.erase(object) != 0;
    }

    size_t Count() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mObjects.size();
    }

    // f(objects) under the set's lock, for state that must change together with the membership.
    template <class F>
    void WithLock(F f)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        f(mObjects);
    }

    // visit(object) for every object, under the set's lock: visit must not join or leave.
    template <class Visit>
    void ForEach(Visit visit)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (T* object : mObjects)
            visit(object);
    }

    // visit(object) for every object, under the set's lock; those it returns true for leave.
    template <class Visit>
    void RemoveIf(Visit visit)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (auto it = mObjects.begin(); it != mObjects.end();)
            it = visit(*it) ? mObjects.erase(it) : std::next(it);
    }

private:
    mutable std::mutex mMutex;
    std::set<T*> mObjects;
};

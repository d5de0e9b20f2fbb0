#pragma once
// Intrusive reference count for the script value holders. A holder is born owned by its creator
// (count 1) and deletes itself when the last owner lets go. The count is atomic because holders
// are released from widget destructors on whichever thread frees the widget.
#include <atomic>

class ZKBaseRefCntr {
public:
    ZKBaseRefCntr();
    virtual ~ZKBaseRefCntr();

    ZKBaseRefCntr(const ZKBaseRefCntr&) = delete;
    ZKBaseRefCntr& operator=(const ZKBaseRefCntr&) = delete;

    void AddRef();
    // Drops one reference; the last one deletes the object through its virtual destructor.
    void Release();
    int GetRefCount() const;

private:
    std::atomic<int> mRefCount;
};

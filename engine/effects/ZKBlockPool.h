#pragma once
// Fixed-size memory blocks handed out from one array allocated up front, so that objects made
// and dropped at a high rate (particles) stay off the general heap. It neither constructs nor
// clears what it hands out. When every array block is out it falls back to the heap and counts
// those extra blocks.
//
// Blocks come back last in, first out. The pool trusts its user: a block must be given back
// once, to the pool that handed it out. Not thread-safe.
#include <cstdint>
#include <vector>

class ZKBlockPool {
public:
    // Each block is aligned for any type when blockSize is a multiple of that type's alignment.
    ZKBlockPool(uint32_t blockSize, uint32_t blockCount);
    ~ZKBlockPool();
    ZKBlockPool(const ZKBlockPool&) = delete;
    ZKBlockPool& operator=(const ZKBlockPool&) = delete;

    // The next free array block, else a new heap block of the block size.
    void* Take();
    // An array block goes back on the free stack; any other block is freed on the heap.
    void Give(void* block);
    // Frees the array: blocks still out become invalid and every later Take is a heap block.
    void Release();

    uint32_t GetBlockSize() const { return mBlockSize; }
    uint32_t GetBlockCount() const { return mBlockCount; }
    // Array blocks out; equal to the block count when the next Take would go to the heap.
    uint32_t GetHandedOut() const { return mHandedOut; }
    // Heap blocks out.
    int32_t GetOverflow() const { return mOverflow; }
    bool HasFreeBlock() const { return mHandedOut < mBlockCount; }

private:
    bool OwnsBlock(const void* block) const;

    uint32_t mBlockSize = 0;
    uint32_t mBlockCount = 0;
    // Also the index of the next free entry of the free stack.
    uint32_t mHandedOut = 0;
    int32_t mOverflow = 0;
    std::byte* mStorage = nullptr;
    // Entries from mHandedOut to the end are the free blocks.
    std::vector<void*> mFreeStack;
};

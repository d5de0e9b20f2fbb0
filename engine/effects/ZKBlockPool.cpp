#include "engine/effects/ZKBlockPool.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

constexpr std::align_val_t kBlockAlignment{alignof(std::max_align_t)};

void* AllocateBytes(std::size_t bytes)
{
    // A failed allocation gives null rather than an exception the engine could not catch.
    return ::operator new(bytes == 0 ? 1 : bytes, kBlockAlignment, std::nothrow);
}

void FreeBytes(void* block)
{
    ::operator delete(block, kBlockAlignment);
}

} // namespace

ZKBlockPool::ZKBlockPool(uint32_t blockSize, uint32_t blockCount) : mBlockSize(blockSize)
{
    if (blockCount == 0)
        return;
    const std::size_t bytes = std::size_t(blockSize) * blockCount;
    mStorage = static_cast<std::byte*>(AllocateBytes(bytes));
    if (mStorage == nullptr)
        return;
    mBlockCount = blockCount;
    mFreeStack.resize(blockCount);
    for (uint32_t i = 0; i < blockCount; ++i)
        mFreeStack[i] = mStorage + std::size_t(i) * blockSize;
}

ZKBlockPool::~ZKBlockPool()
{
    Release();
}

void* ZKBlockPool::Take()
{
    if (mHandedOut < mBlockCount)
        return mFreeStack[mHandedOut++];
    void* block = AllocateBytes(mBlockSize);
    if (block != nullptr)
        ++mOverflow;
    return block;
}

void ZKBlockPool::Give(void* block)
{
    if (block == nullptr)
        return;
    if (!OwnsBlock(block)) {
        FreeBytes(block);
        --mOverflow;
        return;
    }
    // A block given back twice would push the stack below its bottom; it is already free.
    if (mHandedOut == 0)
        return;
    mFreeStack[--mHandedOut] = block;
}

void ZKBlockPool::Release()
{
    FreeBytes(mStorage);
    mStorage = nullptr;
    mFreeStack.clear();
    mFreeStack.shrink_to_fit();
    mBlockCount = 0;
    mHandedOut = 0;
}

// Compared as addresses: a heap block is never inside the array, whatever its history.
bool ZKBlockPool::OwnsBlock(const void* block) const
{
    if (mStorage == nullptr)
        return false;
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const auto first = reinterpret_cast<std::uintptr_t>(mStorage);
    return address >= first && address - first < std::uintptr_t(mBlockSize) * mBlockCount;
}

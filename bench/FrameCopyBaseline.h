#pragma once
// The memory floor every frame cost is read against: copying one whole 1024x768 frame. Each
// benchmark program measures it in its own run, so the figures compare on a loaded machine too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

inline constexpr int kBaselineFrameWidth = 1024;
inline constexpr int kBaselineFrameHeight = 768;

inline void CopyOneFrame(std::vector<uint32_t>& to, const std::vector<uint32_t>& from)
{
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
}

// Microseconds to copy one frame, best of many copies.
inline double FrameCopyMicroseconds()
{
    static const double result = [] {
        std::vector<uint32_t> from(kBaselineFrameWidth * kBaselineFrameHeight, 0x12345678u);
        std::vector<uint32_t> to(from.size());
        double best = 1e9;
        for (int i = 0; i < 200; ++i) {
            const auto start = std::chrono::steady_clock::now();
            CopyOneFrame(to, from);
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
        }
        return best;
    }();
    return result;
}

inline void BM_FrameCopy(benchmark::State& state)
{
    std::vector<uint32_t> from(kBaselineFrameWidth * kBaselineFrameHeight, 0x12345678u);
    std::vector<uint32_t> to(from.size());
    for (auto _ : state)
        CopyOneFrame(to, from);
    state.counters["frame_copy_us"] = FrameCopyMicroseconds();
}

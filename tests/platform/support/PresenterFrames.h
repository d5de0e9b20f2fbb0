#pragma once
// What the window presenter's tests show and look for.
#include "platform/framework/MemoryImage.h"
#include "platform/framework/WindowPresenter.h"

#include <SDL.h>

#include <cstring>
#include <utility>
#include <vector>

// Rows of the window surface that the last present sent, as (first, count) bands.
inline std::vector<std::pair<int, int>> SentBands(const Sexy::WindowPresenter& presenter)
{
    std::vector<std::pair<int, int>> bands;
    for (const SDL_Rect& band : presenter.SentBandsForTest())
        bands.emplace_back(band.y, band.h);
    return bands;
}

// `to` (of the same size) becomes `from` with rows 3 and 4 changed, and row 20 in its last pixel
// only: the bands {3, 2} and {20, 1}.
inline void ChangeSomeRows(const Sexy::MemoryImage& from, Sexy::MemoryImage& to)
{
    const int width = from.GetWidth();
    std::memcpy(to.GetBits(), from.GetBits(), size_t(width) * from.GetHeight() * 4);
    for (int x = 0; x < width; ++x)
        to.GetBits()[3 * width + x] = to.GetBits()[4 * width + x] = 0xFF112233;
    to.GetBits()[20 * width + width - 1] ^= 1;
}

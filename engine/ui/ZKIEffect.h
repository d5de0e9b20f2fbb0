#pragma once
// The only way effect functions change the widget that owns an effect: its opacity, its scale
// and the point it scales about, its effect offset, and its visibility.
#include <cstdint>

class ZKIEffect {
public:
    virtual ~ZKIEffect() = default;

    virtual void SetAlpha(float alpha) = 0;
    virtual void SetScale(float scale) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetScalePointX(int32_t x) = 0;
    virtual void SetScalePointY(int32_t y) = 0;
    // The offset reaches the drawing at the owner's next update.
    virtual void SetOffsetX(int32_t x) = 0;
    virtual void SetOffsetY(int32_t y) = 0;
};

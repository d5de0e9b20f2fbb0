#pragma once

#include "engine/core/ZKEngine.h"

#include <cstdint>

// The game's application: the product strings and the 1024x768 screen, the game's boards and
// script module, close requests handed to the script, and the tear-down in a fixed order.
class ZKEngine3 : public ZKEngine {
public:
    ZKEngine3();
    ~ZKEngine3() override;

    // The per-drawn-frame script step.
    void DoUpdateFramesF(float frameFraction) override;
    void OnLoadingFinished() override;
    void LoadResources() override;
    // A close request from the window.
    void Shutdown() override;
    void Init() override;

    // The escape-menu flag the scripts set; while it is set only menu widgets are updated.
    uint8_t mEscMenuActive = 0;
};

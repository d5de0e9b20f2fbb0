#pragma once
// A flip-book widget: its frames, one texture each, follow one another at a fixed rate, looping
// or once, and start again from the first whenever the widget becomes visible. Frames are drawn
// stretched over the widget's kit rectangle, not through its transform.
#include "engine/ui/ZKCandyWidget.h"

#include <memory>
#include <vector>

class ZKEngine;

class ZKAnim : public ZKCandyWidget {
public:
    explicit ZKAnim(ZKCandyWidget* parent);
    ~ZKAnim() override;

    void Update() override;
    void Draw(Sexy::Graphics* g) override;
    void Activate() override;
    void Deactivate() override;

    virtual void LoadFromXml(const Dom::Node& node, ZKEngine* engine);

    // The frame shown, -1 for none (before loading, without frames, while inactive).
    int32_t GetCurrentFrame() const { return mCurrent; }
    int32_t GetFrameCount() const { return int32_t(mFrames.size()); }
    bool IsStopped() const { return mStopped != 0; }

    int32_t mFps = 0;
    uint8_t mOneshot = 0;

private:
    void Step();

    float mTime = 0.0f;
    uint8_t mStopped = 1;
    std::vector<std::unique_ptr<ZKTexture>> mFrames;
    int32_t mCurrent = -1;
};

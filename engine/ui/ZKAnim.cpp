/*
 * Plays a row of textures as a flip-book inside a widget. LoadFromXml makes one frame from each
 * texture child, Activate acquires their images and starts at the first, Update collects time and
 * calls Step at most once, and Draw paints the frame mCurrent names. An mCurrent of -1 stands for
 * nothing to show, and both Update and Draw check for it.
 */
#include "engine/ui/ZKAnim.h"

#include "engine/core/XmlAccess.h"
#include "engine/media/ZKTexture.h"
#include "platform/framework/Graphics.h"
#include "platform/xml/Node.h"

ZKAnim::ZKAnim(ZKCandyWidget* parent) : ZKCandyWidget(parent) {}

ZKAnim::~ZKAnim() = default;

void ZKAnim::LoadFromXml(const Dom::Node& node, ZKEngine* engine)
{
    ZKCandyWidget::LoadFromXml(node);
    XmlReadInt(node, "fps", mFps);
    bool oneshot = false;
    XmlReadBool(node, "oneshot", oneshot);
    mOneshot = oneshot ? 1 : 0;
    for (const Dom::Node& element : node.ChildElements()) {
        if (element.Name() != "texture")
            continue;
        auto frame = std::make_unique<ZKTexture>();
        frame->LoadFromXml(element, mWidth, mHeight);
        mFrames.push_back(std::move(frame));
    }
    mCurrent = mFrames.empty() ? -1 : 0;
}

void ZKAnim::Activate()
{
    ZKCandyWidget::Activate();
    for (auto& frame : mFrames)
        frame->AcquireFrames();
    mStopped = 0;
    mCurrent = mFrames.empty() ? -1 : 0;
}

void ZKAnim::Deactivate()
{
    ZKCandyWidget::Deactivate();
    for (auto& frame : mFrames)
        frame->ReleaseFrames();
    mCurrent = -1;
    mStopped = 1;
}

void ZKAnim::Step()
{
    // With 3 frames, the step after frame 2 returns to 0 when looping. A one-shot stays on 2 and
    // stops until the next Activate, with no redraw since the picture is unchanged.
    if (mCurrent + 1 < GetFrameCount()) {
        ++mCurrent;
    } else if (mOneshot) {
        mStopped = 1;
        return;
    } else {
        mCurrent = 0;
    }
    Invalidate();
}

void ZKAnim::Update()
{
    ZKCandyWidget::Update();
    if (mStopped || mCurrent < 0)
        return;
    mTime += GetStepSeconds();
    // Guards the division below; a rate of 0 or less keeps the first frame on show.
    if (mFps <= 0)
        return;
    // The period in double precision: the float sum of four 0.01 steps stays just below 0.04.
    const double period = 1.0 / mFps;
    if (mTime >= period) {
        mTime = float(mTime - period);
        Step();
    }
}

void ZKAnim::Draw(Sexy::Graphics* g)
{
    ApplyTreeAlpha(g);
    if (mCurrent >= 0 && mCurrent < GetFrameCount())
        mFrames[size_t(mCurrent)]->DrawStretched(g, Sexy::Rect(0, 0, mWidth, mHeight));
}

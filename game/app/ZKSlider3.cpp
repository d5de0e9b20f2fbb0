/*
 * Turns mouse positions and script fractions into one pixel value and back. MakeBar has to run
 * first, because the conversions need the half-thumb width of the bar it creates. A drag goes
 * through MouseDrag to SetValueFromPoint and a script's write through SetRelativeValue; both end
 * in SetValue, and GetRelativeValue turns mValue back into a fraction.
 */
#include "game/app/ZKSlider3.h"

#include "game/app/ZKBar3.h"

ZKSlider3::ZKSlider3(PyObject* brother, ZKCandyWidget* parent)
    : ZKSlider(parent), ZKPyWidgetBrotherInterface(brother)
{
}

ZKSlider3::~ZKSlider3()
{
    // Runs in this destructor's body, while the ZKSlider and interface bases are still whole.
    EndScriptWidget();
}

void ZKSlider3::Update()
{
    CallUpdateFn(this);
    ZKSlider::Update();
    // Last, because widgets that scripts dropped during a callback are freed here; no member is
    // used after it.
    DestroyPending();
}

void ZKSlider3::MouseDrag(int x, int y)
{
    // The base handler may lead to this slider's deletion. The token is a local taken beforehand,
    // so the check below reads no member of a dead object.
    const std::weak_ptr<const char> life = GetLifeToken();
    ZKCandyWidget::MouseDrag(x, y);
    if (life.expired())
        return;
    Invalidate();
    SetValueFromPoint(x, y);
}

ZKBar3* ZKSlider3::GetScriptBar() const
{
    // Only MakeBar gives this slider a bar.
    return static_cast<ZKBar3*>(mBar);
}

float ZKSlider3::GetTravel(float half) const
{
    return static_cast<float>(mWidth) - 2.0f * half;
}

void ZKSlider3::MakeBar()
{
    // A texture keeps the frames it was given, so a second call builds the bar anew.
    if (ZKBar3* old = GetScriptBar()) {
        // Detached before it is deleted, and mBar cleared, so neither the child list nor the
        // slider keeps a dangling pointer.
        RemoveChild("bar");
        mBar = nullptr;
        delete old;
    }
    auto* bar = new ZKBar3(this);
    AddChild("bar", bar);
    bar->GetTrackTexture().ApplySpec(mFillSpec);
    bar->GetThumbTexture().ApplySpec(mEmptySpec);
    // The kit rectangle only: the bar draws in the slider's coordinates.
    bar->mWidth = mWidth;
    bar->mHeight = mHeight;
    mZoneWidth = mWidth;
    mZoneHeight = mHeight;
    SetMax(mWidth);
    // A slider on screen shows its new bar at once.
    if (IsVisibleInTree())
        bar->Activate();
}

void ZKSlider3::SetRelativeValue(float value)
{
    ZKBar3* bar = GetScriptBar();
    // Written as a negated range test so that NaN, which fails every comparison, is turned away
    // too.
    if (bar == nullptr || !(value >= 0.0f && value <= 1.0f))
        return;
    const int32_t h = static_cast<int32_t>(bar->GetHalfThumb());
    // With width 200 and half thumb 10, 0.5 gives 10 + 180 * 0.5 = 100; GetRelativeValue returns
    // (100 - 10) / 180 = 0.5.
    SetValue(static_cast<int32_t>(static_cast<float>(h) + static_cast<float>(mWidth - 2 * h) * value));
}

float ZKSlider3::GetRelativeValue()
{
    ZKBar3* bar = GetScriptBar();
    if (bar == nullptr)
        return 0.0f;
    const float half = bar->GetHalfThumb();
    const float travel = GetTravel(half);
    if (travel <= 0.0f)
        return 0.0f;
    return (static_cast<float>(mValue) - half) / travel;
}

void ZKSlider3::SetValueFromPoint(int x, int y)
{
    ZKBar3* bar = GetScriptBar();
    if (bar == nullptr || y < mZoneY || y > mZoneY + mZoneHeight || x < mZoneX || x > mZoneX + mZoneWidth)
        return;
    // With width 200 and half thumb 10 the limits are 10 and 190: x = 195 sets 190, x = 5 sets 10.
    const int32_t low = static_cast<int32_t>(bar->GetHalfThumb());
    const int32_t high = mWidth - low;
    if (x > high)
        SetValue(high);
    else if (x < low || high <= low)
        SetValue(low);
    else
        SetValue(static_cast<int32_t>(static_cast<float>(low) + static_cast<float>(x - low) /
                                                                    static_cast<float>(high - low) *
                                                                    static_cast<float>(high - low)));
}

/*
 * Maps a press to a value and the value back to a thumb position. MouseDown passes the point to
 * SetValueFromPoint, which ends in SetValue; that stores the value and hands it to the bar, while
 * the thumb follows at the next Update of a visible slider. AddChild is where the named children
 * become known to the rest of the code, whether they come from XML or from a caller.
 */
#include "engine/ui/ZKSlider.h"

#include "engine/core/XmlAccess.h"
#include "engine/ui/ZKBar.h"
#include "engine/ui/ZKText.h"
#include "platform/framework/Graphics.h"
#include "platform/xml/Node.h"

ZKSlider::ZKSlider(ZKCandyWidget* parent) : ZKCandyWidget(parent) {}

ZKSlider::~ZKSlider() = default;

void ZKSlider::LoadFromXml(const Dom::Node& node, ZKEngine* engine)
{
    ZKCandyWidget::LoadFromXml(node);
    XmlReadInt(node, "mz_x", mZoneX);
    XmlReadInt(node, "mz_y", mZoneY);
    XmlReadInt(node, "mz_width", mZoneWidth);
    XmlReadInt(node, "mz_height", mZoneHeight);
    XmlReadInt(node, "mz_dz1", mDeadZone1);
    XmlReadInt(node, "mz_dz2", mDeadZone2);
    if (const Dom::Node element = node.SelectSingleNode("element[@name=\"back\"]")) {
        auto* back = new ZKText(this, engine);
        back->LoadFromXml(element, engine);
        AddChild("back", back);
    }
    if (const Dom::Node element = node.SelectSingleNode("element[@name=\"bar\"]")) {
        auto* bar = new ZKBar(this);
        bar->LoadFromXml(element, engine);
        AddChild("bar", bar);
    }
    if (const Dom::Node element = node.SelectSingleNode("element[@name=\"thumb\"]")) {
        auto* thumb = new ZKText(this, engine);
        thumb->LoadFromXml(element, engine);
        // Taken before any Update, since Update overwrites the thumb's x.
        mThumbMargin = thumb->mX;
        AddChild("thumb", thumb);
    }
}

void ZKSlider::AddChild(const std::string& name, ZKCandyWidget* child)
{
    if (child == nullptr)
        return;
    // The base class call below adds children of any name. A "bar" that is not a ZKBar is still
    // added, but mBar becomes null and values no longer reach it.
    if (name == "back")
        mBack = child;
    else if (name == "bar")
        mBar = dynamic_cast<ZKBar*>(child);
    else if (name == "thumb")
        mThumb = child;
    child->mMouseVisible = false;
    ZKCandyWidget::AddChild(name, child);
}

void ZKSlider::SetMax(int32_t maximum)
{
    mMax = maximum;
    if (mBar != nullptr)
        mBar->SetMax(maximum);
}

void ZKSlider::SetValue(int32_t value)
{
    mValue = value;
    if (mBar != nullptr)
        mBar->SetValue(value);
}

void ZKSlider::SetValueFromPoint(int x, int y)
{
    if (y < mZoneY || y > mZoneY + mZoneHeight || x < mZoneX || x > mZoneX + mZoneWidth)
        return;
    // The dead zones count from the widget's own edges, not from the mouse zone, and make both end
    // values easy to hit. Between them, a zone at x 10 with width 200 and a maximum of 50 turns x
    // = 60 into 50 / 200 * 50 = 12.5, cut to 12.
    if (x > mWidth - mDeadZone2)
        SetValue(mMax);
    else if (x < mDeadZone1)
        SetValue(0);
    else if (mZoneWidth > 0) // a zone without width has no proportion to take
        SetValue(int32_t(double(x - mZoneX) / double(mZoneWidth) * double(mMax)));
}

void ZKSlider::MouseDown(int x, int y, int button, int clicks)
{
    // The base handler may end this slider's life; the token tells, so that no member is touched
    // afterwards.
    const std::weak_ptr<const char> life = GetLifeToken();
    ZKCandyWidget::MouseDown(x, y, button, clicks);
    if (life.expired())
        return;
    Invalidate();
    if (!mDisabled)
        SetValueFromPoint(x, y);
}

void ZKSlider::Activate()
{
    ZKCandyWidget::Activate();
    if (mBar != nullptr)
        mBar->Activate();
}

void ZKSlider::Deactivate()
{
    ZKCandyWidget::Deactivate();
    if (mBar != nullptr)
        mBar->Deactivate();
}

void ZKSlider::Update()
{
    ZKCandyWidget::Update();
    if (!IsVisibleInTree())
        return;
    if (mValue < 0)
        mValue = 0;
    else if (mValue > mMax)
        mValue = mMax;
    if (mThumb == nullptr || mMax == 0)
        return;
    const int32_t travel = mWidth - 2 * mThumbMargin;
    const float fraction = float(mValue) / float(mMax);
    // The thumb is centred on its value, then kept inside the travel. With width 220, margin 10, a
    // thumb 20 wide and maximum 50, value 25 gives p = 100 - 10 = 90 and x = 100; value 50 gives
    // 190, cut to 180, so the right edge stands at 210.
    int32_t p = int32_t(float(travel) * fraction) - mThumb->mWidth / 2;
    if (p < 0)
        p = 0;
    else if (p > travel - mThumb->mWidth)
        p = travel - mThumb->mWidth;
    mThumb->Move(mThumbMargin + p, mThumb->mY);
}

void ZKSlider::Draw(Sexy::Graphics* g)
{
    // The thumb and the bar may reach past the slider's own rectangle.
    g->SetClipRect(GetClipRect());
    ApplyTreeAlpha(g);
    ZKCandyWidget::Draw(g);
    // A bar shown in its own right is drawn by the widget manager; drawn here too, it would
    // show twice as opaque.
    if (mBar != nullptr && !mBar->mVisible)
        mBar->Draw(g);
}

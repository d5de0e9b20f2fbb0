/*
 * Turns presses on the up and down buttons into a whole-number position and shows it by where the
 * slider button stands. A press changes mPosition and invalidates the text of a parent list;
 * Update then clamps the position and moves the slider. Buttons come from XML or SetButton.
 * SetRange also hides or shows them, so a button set later keeps its own visibility until the next
 * SetRange or SetDisabled.
 */
#include "engine/ui/ZKScrollBar.h"

#include "engine/core/XmlAccess.h"
#include "engine/media/ZKTexture.h"
#include "engine/ui/ZKButton.h"
#include "engine/ui/ZKList.h"
#include "platform/xml/Node.h"

namespace {

struct ButtonElement {
    const char* mXPath;
    int32_t mId;
};
constexpr ButtonElement kButtonElements[] = {
    {"element[@name=\"up\"]", ZKScrollBar::kUp},
    {"element[@name=\"down\"]", ZKScrollBar::kDown},
    {"element[@name=\"slider\"]", ZKScrollBar::kSlider},
};

// Shown and hidden only when the state changes, so that their effects do not start over with
// every line a list adds.
void ShowButton(ZKButton* button)
{
    // A button that is still visible but has a hide pending counts as hidden here, so it gets Show
    // as well.
    if (button != nullptr && (!button->mVisible || button->IsHidePending()))
        button->Show();
}

void HideButton(ZKButton* button)
{
    if (button != nullptr && (button->mVisible || button->IsShowPending()))
        button->Hide();
}

} // namespace

ZKScrollBar::ZKScrollBar(ZKCandyWidget* parent) : ZKCandyWidget(parent) {}

ZKScrollBar::~ZKScrollBar() = default;

void ZKScrollBar::LoadFromXml(const Dom::Node& node, ZKEngine* engine)
{
    ZKCandyWidget::LoadFromXml(node);
    XmlReadInt(node, "distx1", mX1);
    XmlReadInt(node, "disty1", mY1);
    XmlReadInt(node, "distx2", mX2);
    XmlReadInt(node, "disty2", mY2);
    for (const ButtonElement& element : kButtonElements) {
        const Dom::Node child = node.SelectSingleNode(element.mXPath);
        if (!child)
            continue;
        auto* button = new ZKButton(this, element.mId, this);
        button->LoadFromXml(child, engine);
        SetButton(element.mId, button);
    }
}

void ZKScrollBar::SetButton(int32_t id, ZKButton* button)
{
    switch (id) {
    case kUp:
        mUp = button;
        AddChild("up", button);
        break;
    case kDown:
        mDown = button;
        AddChild("down", button);
        break;
    case kSlider:
        mSlider = button;
        AddChild("slider", button);
        break;
    default:
        break;
    }
}

void ZKScrollBar::SetRange(int32_t maximum)
{
    // The rectangles take the slider's current height and keep their x, y and width; a state
    // without a texture is skipped.
    if (mSlider != nullptr) {
        for (int32_t state = ZKButton::kNormal; state <= ZKButton::kDisabled; ++state) {
            if (ZKTexture* texture = mSlider->GetStateTexture(state)) {
                Sexy::Rect rect = texture->GetRect();
                rect.mHeight = mSlider->mHeight;
                texture->SetRect(rect);
            }
        }
    }
    mRangeMax = maximum;
    SetDisabled(maximum <= 0);
}

void ZKScrollBar::SetDisabled(bool disabled)
{
    for (ZKButton* button : {mSlider, mUp, mDown}) {
        if (disabled)
            HideButton(button);
        else
            ShowButton(button);
    }
}

void ZKScrollBar::ButtonPress(int id)
{
    const int32_t before = mPosition;
    // At either end, and for a press on the slider itself, the position stays and the list keeps
    // its drawn text.
    if (id == kUp && mPosition > 0)
        --mPosition;
    else if (id == kDown && mPosition < mRangeMax)
        ++mPosition;
    if (mPosition == before)
        return;
    if (auto* list = dynamic_cast<ZKList*>(GetParentWidget()))
        list->InvalidateText();
}

void ZKScrollBar::Update()
{
    ZKCandyWidget::Update();
    if (mPosition < 0)
        mPosition = 0;
    else if (mPosition > mRangeMax)
        mPosition = mRangeMax;
    if (mRangeMax == 0 || mSlider == nullptr)
        return;
    // With y1 20, y2 120, a slider 20 high and a range of 4, position 1 gives p = 0.25 and y = 20
    // + 0.25 * 80 = 40. Position 4 gives 100, so the slider's bottom edge meets y2.
    const float p = float(mPosition) / float(mRangeMax);
    mSlider->Move(mX1 + int32_t(p * float(mX2 - mX1)), mY1 + int32_t(p * float(mY2 - mSlider->mHeight - mY1)));
}

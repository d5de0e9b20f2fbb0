/*
 * Base behaviour for widgets: geometry, visibility, focus and input handlers that mostly do
 * nothing until replaced. Mouse presses and releases arrive with button and click count packed
 * into one int, which the coded entry points unpack before calling the plain handlers. Tab moves
 * the focus through weak links to neighbours, and a life token lets holders of a widget pointer
 * notice its destruction.
 */
#include "platform/framework/Widget.h"

#include "platform/framework/Rect.h"
#include "platform/framework/WidgetManager.h"

namespace Sexy {

namespace {
constexpr int kKeyTab = 9;
constexpr int kKeyShift = 16;
} // namespace

WidgetRef::WidgetRef(Widget* widget)
    : mWidget(widget), mLife(widget != nullptr ? widget->GetLifeToken() : std::weak_ptr<const char>())
{
}

Widget* WidgetRef::Get() const
{
    // The token is tested before the raw pointer is handed out, so a reference to a destroyed
    // widget yields null.
    return mLife.expired() ? nullptr : mWidget;
}

Widget::Widget() = default;

Widget::~Widget()
{
    EndLife();
    if (mParent != nullptr)
        mParent->RemoveWidget(this);
}

void Widget::SetVisible(bool visible)
{
    if (mVisible == visible)
        return;
    // Stored before the manager rechecks, so the recheck sees the new visibility.
    mVisible = visible;
    if (mWidgetManager != nullptr)
        mWidgetManager->RecheckMouseOver();
}

void Widget::SetDisabled(bool disabled)
{
    mDisabled = disabled;
}

void Widget::Resize(int x, int y, int width, int height)
{
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
}

void Widget::Move(int x, int y)
{
    Resize(x, y, mWidth, mHeight);
}

bool Widget::WantsFocus()
{
    return false;
}

void Widget::Draw(Graphics*) {}

void Widget::GotFocus()
{
    mHasFocus = true;
}

void Widget::LostFocus()
{
    mHasFocus = false;
}

void Widget::KeyDown(int keyCode)
{
    if (keyCode != kKeyTab || mWidgetManager == nullptr)
        return;
    const bool back = mWidgetManager->IsKeyDown(kKeyShift);
    Widget* next = back ? mTabPrev.Get() : mTabNext.Get();
    // With no living neighbour in that direction the focus stays put.
    if (next != nullptr)
        mWidgetManager->SetFocus(next);
}

void Widget::KeyUp(int) {}
void Widget::KeyChar(char32_t) {}
void Widget::MouseEnter() {}
void Widget::MouseLeave() {}
void Widget::MouseMove(int, int) {}

// The sign carries button 1 and the value 3 is reserved for button 2, whose click count is
// dropped: a double click gives -2 for button 1, 3 for button 2 and 2 for button 0.
int Widget::EncodeClicks(int button, int clicks)
{
    switch (button) {
    case 1:
        return -clicks;
    case 2:
        return 3;
    default:
        return clicks;
    }
}

void Widget::DecodeClicks(int clickCode, int& button, int& clicks)
{
    if (clickCode == 3) {
        button = 2;
        clicks = 1;
    } else if (clickCode < 0) {
        button = 1;
        clicks = -clickCode;
    } else {
        button = 0;
        clicks = clickCode;
    }
}

void Widget::MouseDownCoded(int x, int y, int clickCode)
{
    int button = 0;
    int clicks = 0;
    DecodeClicks(clickCode, button, clicks);
    MouseDown(x, y, button, clicks);
}

void Widget::MouseUpCoded(int x, int y, int clickCode)
{
    int button = 0;
    int clicks = 0;
    DecodeClicks(clickCode, button, clicks);
    // Taken before MouseUpAt, which may destroy this widget; MouseUp then must not run on it.
    const std::weak_ptr<const char> life = GetLifeToken();
    MouseUpAt(x, y);
    if (!life.expired())
        MouseUp(x, y, button, clicks);
}

void Widget::MouseDown(int, int, int, int) {}
void Widget::MouseUp(int, int, int, int) {}
void Widget::MouseUpAt(int, int) {}
void Widget::MouseDrag(int, int) {}
void Widget::MouseWheel(int) {}

bool Widget::Contains(int x, int y) const
{
    return Rect(mX, mY, mWidth, mHeight).Contains(x, y);
}

bool Widget::HitTestPoint(int x, int y)
{
    return true;
}

} // namespace Sexy

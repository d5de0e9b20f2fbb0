#pragma once

#include "platform/framework/WidgetContainer.h"

namespace Sexy {

class Graphics;

// A pointer to a widget that reads as null once the widget is destroyed.
struct WidgetRef {
    WidgetRef() = default;
    WidgetRef(Widget* widget);

    Widget* Get() const;
    bool operator==(const Widget* widget) const { return Get() == widget; }

    Widget* mWidget = nullptr;
    std::weak_ptr<const char> mLife;
};

// The kit widget: a rectangle in its parent's coordinates with flags, drawn and given input by
// the widget manager. Every handler is empty here; derived widgets override what they need.
class Widget : public WidgetContainer {
public:
    Widget();
    // Leaves the parent's list and the manager's references before the widget goes.
    ~Widget() override;

    virtual void SetVisible(bool visible);
    virtual void SetDisabled(bool disabled);
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y);
    // A widget that wants the focus gets it when it is pressed.
    virtual bool WantsFocus();

    virtual void Draw(Graphics* g);
    // Called with the same Graphics once the widget's children have been drawn over it.
    virtual void DrawAfterChildren(Graphics* g) {}

    virtual void GotFocus();
    virtual void LostFocus();
    // Tab hands the focus to the tab neighbour, Shift+Tab to the previous one.
    virtual void KeyDown(int keyCode);
    virtual void KeyUp(int keyCode);
    virtual void KeyChar(char32_t codePoint);

    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int x, int y);
    // The manager calls the coded forms; a click code is the click count (1 or 2) for the left
    // button, its negative for the right one and 3 for the middle one.
    virtual void MouseDownCoded(int x, int y, int clickCode);
    virtual void MouseUpCoded(int x, int y, int clickCode);
    // Buttons are 0 left, 1 right, 2 middle; clicks 1, or 2 for a double click.
    virtual void MouseDown(int x, int y, int button, int clicks);
    virtual void MouseUp(int x, int y, int button, int clicks);
    virtual void MouseUpAt(int x, int y);
    // Moves while a button holds this widget captured, also outside it.
    virtual void MouseDrag(int x, int y);
    virtual void MouseWheel(int delta);

    // Whether the point, in the parent's coordinates, lies in the kit rectangle.
    bool Contains(int x, int y) const;
    // Whether a point of the kit rectangle, in the widget's own coordinates, takes the mouse;
    // widgets with see-through parts narrow it down. Every point does here.
    virtual bool HitTestPoint(int x, int y);

    static int EncodeClicks(int button, int clicks);
    static void DecodeClicks(int clickCode, int& button, int& clicks);

    bool mVisible = true;
    bool mMouseVisible = true;
    bool mDisabled = false;
    // Pressed: a mouse button went down on the widget and is still held.
    bool mIsDown = false;
    // Hovered: the pointer is over the widget.
    bool mIsOver = false;
    bool mHasFocus = false;
    WidgetRef mTabPrev;
    WidgetRef mTabNext;
};

} // namespace Sexy

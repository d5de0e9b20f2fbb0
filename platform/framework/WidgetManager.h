#pragma once

#include "platform/framework/Widget.h"

#include <vector>

namespace Sexy {

class Graphics;
class SexyAppBase;

// The root of the widget tree. It runs the update and draw passes and routes the mouse and the
// keyboard: the mouse goes to the topmost widget under the pointer that may take it (or to the
// widget a held button captured), the keys go to the focus widget. Widgets may be added,
// removed or deleted from inside any pass or handler; the manager never keeps a pointer to a
// widget that left its tree.
class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(SexyAppBase* app);
    ~WidgetManager() override;

    // One fixed update step: every widget of the tree, hidden ones too, parent before children.
    void UpdateFrame();
    // Draws every visible widget depth-first, each on its own copy of the screen Graphics with
    // its absolute position as translation, then the application's overlay.
    void DrawScreen(Graphics* g);

    // Mouse positions are in screen coordinates.
    void MouseMove(int x, int y);
    void MouseDown(int x, int y, int button, int clicks);
    void MouseUp(int x, int y, int button, int clicks);
    void MouseWheel(int delta);
    void MouseExit();
    void KeyDown(int keyCode);
    void KeyUp(int keyCode);
    void KeyChar(char32_t codePoint);

    // The key states kept by KeyDown and KeyUp, by virtual-key code.
    bool IsKeyDown(int keyCode) const;

    // Moves the focus; null clears it. A widget below the modal base cannot take it.
    void SetFocus(Widget* widget) override;
    Widget* GetFocusWidget() const { return mFocusWidget.Get(); }
    // The widget the pointer is over, and the one a held button captured.
    Widget* GetOverWidget() const { return mOverWidget.Get(); }
    Widget* GetDownWidget() const { return mDownWidget.Get(); }

    // The widget that would take the mouse at a screen point, and the point in its coordinates.
    Widget* GetWidgetAt(int x, int y, int* localX = nullptr, int* localY = nullptr) const;
    // Works out the widget under the last mouse position again (after the tree or the input
    // flags changed) and sends the leave and enter that follow.
    void RecheckMouseOver();

    // The topmost pushed widget that is in the tree is the modal base: the widgets drawn before
    // it (outside its own subtree) lose the mouse and the focus until it is popped.
    void PushModal(Widget* widget);
    void PopModal(Widget* widget);
    Widget* GetModalBase() const;
    // True when the widget is drawn under the modal base.
    bool IsBelowModal(const Widget* widget) const;

    // Whether the application window has the input focus.
    void SetAppFocus(bool hasFocus) { mHasAppFocus = hasFocus; }
    bool HasAppFocus() const { return mHasAppFocus; }

    // Called by the tree when a widget and everything below it leave the manager.
    void DisownWidget(Widget* widget, bool sendEvents);

    SexyAppBase* mApp;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    bool mMouseIn = false;
    FlagsMod mDefaultBelowModalFlagsMod;

private:
    Widget* FindWidgetAt(const WidgetContainer* container, int x, int y, int flags,
                         bool& passedModal, const Widget* modal, int* localX, int* localY) const;
    void SetOverWidget(Widget* widget);
    void DeliverDrag(Widget* down, int x, int y);
    void ToLocal(const Widget* widget, int x, int y, int& localX, int& localY) const;
    int GetEffectiveFlags(const Widget* widget) const;
    Widget* GetKeyTarget() const;
    bool IsInTree(const Widget* widget) const;

    WidgetRef mOverWidget;
    WidgetRef mDownWidget;
    WidgetRef mFocusWidget;
    std::vector<WidgetRef> mModalStack;
    int mDownButtons = 0;
    bool mHasAppFocus = true;
    bool mInRecheck = false;
    bool mRecheckPending = false;
    bool mKeyDown[256] = {};
};

} // namespace Sexy

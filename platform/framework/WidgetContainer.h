#pragma once

#include <list>
#include <memory>

namespace Sexy {

class Widget;
class WidgetManager;

// Input permissions that a container hands down its tree. A widget's effective flags are its
// parent's, modified by its own mask; the widget manager applies its below-modal mask to
// everything drawn under the modal base.
enum WidgetFlags {
    WIDGETFLAGS_ALLOW_MOUSE = 16,
    WIDGETFLAGS_ALLOW_FOCUS = 32,
};

struct FlagsMod {
    int mAddFlags = 0;
    int mRemoveFlags = 0;
};

// The flags after a mask: added ones first, then removed ones.
int GetModFlags(int flags, const FlagsMod& mod);

using WidgetList = std::list<Widget*>;

// Something that holds widgets: a widget itself, or the widget manager at the root. The list
// is in drawing order: the last child is drawn on top and is the first to get the mouse.
// A container never owns its children on its own; RemoveAllWidgets with deletion is how an
// owner gives them up.
class WidgetContainer {
public:
    WidgetContainer();
    virtual ~WidgetContainer();

    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    // Appends the widget as the topmost of its priority; a widget held elsewhere is moved
    // here, one already held here stays where it is.
    virtual void AddWidget(Widget* widget);
    // Detaches without deleting; the manager forgets the widget and everything under it.
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(const Widget* widget) const;
    // Detaches every child, deleting them when asked; recursive also empties the children.
    virtual void RemoveAllWidgets(bool doDelete = false, bool recursive = false);
    // Drawn last (on top) among the children of the same priority.
    virtual void BringToFront(Widget* widget);
    // Drawn first among the children of the same priority.
    virtual void BringToBack(Widget* widget);

    // One update step of this container alone: counts the step.
    virtual void Update();
    // Asks for a redraw. The whole screen is redrawn every frame, so this only marks.
    virtual void Invalidate();
    // Hands the keyboard focus to the widget through the manager.
    virtual void SetFocus(Widget* widget);

    // The sum of the kit positions from the root down to this container.
    void GetAbsPos(int& x, int& y) const;
    WidgetContainer* GetParent() const { return mParent; }
    WidgetManager* GetWidgetManager() const { return mWidgetManager; }
    const WidgetList& GetWidgets() const { return mWidgets; }
    // True when the widget is this container or lies below it.
    bool IsAncestorOf(const WidgetContainer* other) const;
    // Lets a caller notice that this container was destroyed while it held a pointer to it.
    std::weak_ptr<const char> GetLifeToken() const { return mLife; }

    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasAlpha = false;
    bool mDirty = false;
    int mUpdateCnt = 0;
    // Children of a higher priority are drawn above those of a lower one.
    int mPriority = 0;
    FlagsMod mWidgetFlagsMod;

    WidgetContainer* mParent = nullptr;
    WidgetManager* mWidgetManager = nullptr;
    WidgetList mWidgets;

protected:
    // Destroyed at the start of the widget's tear-down so that passes in progress skip it.
    void EndLife() { mLife.reset(); }

private:
    void InsertByPriority(Widget* widget, bool inFront);
    void Restack(Widget* widget, bool inFront);
    static void SetManagerInTree(WidgetContainer* container, WidgetManager* manager);

    std::shared_ptr<const char> mLife;
};

} // namespace Sexy

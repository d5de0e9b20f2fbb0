/*
 * Keeps the links of the widget tree: a container's child list, the parent pointers and the
 * manager pointer shared by a whole subtree. Adding takes the widget out of its old parent,
 * inserts it by priority and passes the manager down; removing lets the manager drop its
 * references and call handlers before the links are cut. Since those handlers can change the tree,
 * membership is looked up again after them.
 */
#include "platform/framework/WidgetContainer.h"

#include "platform/framework/Rect.h"
#include "platform/framework/Widget.h"
#include "platform/framework/WidgetManager.h"

#include <algorithm>
#include <vector>

namespace Sexy {

int GetModFlags(int flags, const FlagsMod& mod)
{
    // Removal wins over addition: flags 16 with add 48 and remove 16 give 48 & ~16 = 32.
    return (flags | mod.mAddFlags) & ~mod.mRemoveFlags;
}

WidgetContainer::WidgetContainer() : mLife(std::make_shared<const char>(0)) {}

WidgetContainer::~WidgetContainer()
{
    // Children that nobody deleted outlive us: they must not point back at a freed parent.
    for (Widget* child : mWidgets) {
        child->mParent = nullptr;
        SetManagerInTree(child, nullptr);
    }
    mWidgets.clear();
}

void WidgetContainer::InsertByPriority(Widget* widget, bool inFront)
{
    const int priority = widget->mPriority;
    const auto pos = std::find_if(mWidgets.begin(), mWidgets.end(), [=](const Widget* w) {
        // Inserting this way keeps the list in ascending priority. With 0, 1, 1, 2 in it, a new 1
        // goes before the 2 when in front, and before the first 1 otherwise.
        return inFront ? w->mPriority > priority : w->mPriority >= priority;
    });
    mWidgets.insert(pos, widget);
}

void WidgetContainer::SetManagerInTree(WidgetContainer* container, WidgetManager* manager)
{
    container->mWidgetManager = manager;
    for (Widget* child : container->mWidgets)
        SetManagerInTree(child, manager);
}

void WidgetContainer::AddWidget(Widget* widget)
{
    // IsAncestorOf is also true for the container itself, so this refuses self-insertion as well
    // as a cycle, which would make the walks through the tree endless.
    if (widget == nullptr || HasWidget(widget) || widget->IsAncestorOf(this))
        return;
    if (widget->mParent != nullptr)
        widget->mParent->RemoveWidget(widget);
    InsertByPriority(widget, true);
    widget->mParent = this;
    SetManagerInTree(widget, mWidgetManager);
    if (mWidgetManager != nullptr)
        mWidgetManager->RecheckMouseOver();
}

void WidgetContainer::RemoveWidget(Widget* widget)
{
    auto pos = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if (pos == mWidgets.end())
        return;
    // A widget whose tear-down has begun gets no more handler calls.
    const bool alive = !widget->GetLifeToken().expired();
    // Runs before the unlinking, so the leave and focus handlers still find the widget in its
    // parent with its manager set.
    if (mWidgetManager != nullptr)
        mWidgetManager->DisownWidget(widget, alive);
    // The handlers above may have changed the list.
    pos = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if (pos == mWidgets.end())
        return;
    mWidgets.erase(pos);
    widget->mParent = nullptr;
    SetManagerInTree(widget, nullptr);
}

bool WidgetContainer::HasWidget(const Widget* widget) const
{
    return std::find(mWidgets.begin(), mWidgets.end(), widget) != mWidgets.end();
}

void WidgetContainer::RemoveAllWidgets(bool doDelete, bool recursive)
{
    while (!mWidgets.empty()) {
        Widget* child = mWidgets.front();
        RemoveWidget(child);
        if (HasWidget(child)) // a handler put it back: give up rather than loop
            break;
        // Without recursion, deleting a child leaves its own children alive: its destructor just
        // detaches them.
        if (recursive)
            child->RemoveAllWidgets(doDelete, true);
        if (doDelete)
            delete child;
    }
}

void WidgetContainer::BringToFront(Widget* widget)
{
    Restack(widget, true);
}

void WidgetContainer::BringToBack(Widget* widget)
{
    Restack(widget, false);
}

void WidgetContainer::Restack(Widget* widget, bool inFront)
{
    auto pos = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if (pos == mWidgets.end())
        return;
    // Goes around RemoveWidget, so the widget keeps its hover, capture and focus while it changes
    // place.
    mWidgets.erase(pos);
    InsertByPriority(widget, inFront);
    if (mWidgetManager != nullptr)
        mWidgetManager->RecheckMouseOver();
}

void WidgetContainer::Update()
{
    ++mUpdateCnt;
}

void WidgetContainer::Invalidate()
{
    mDirty = true;
}

void WidgetContainer::SetFocus(Widget* widget)
{
    if (mWidgetManager != nullptr)
        mWidgetManager->SetFocus(widget);
}

void WidgetContainer::GetAbsPos(int& x, int& y) const
{
    x = 0;
    y = 0;
    for (const WidgetContainer* c = this; c != nullptr; c = c->mParent) {
        x = AddClamped(x, c->mX);
        y = AddClamped(y, c->mY);
    }
}

bool WidgetContainer::IsAncestorOf(const WidgetContainer* other) const
{
    for (const WidgetContainer* c = other; c != nullptr; c = c->mParent) {
        if (c == this)
            return true;
    }
    return false;
}

} // namespace Sexy

/*
 * Runs the update and draw passes over the widget tree and decides which widget gets mouse and key
 * input. The passes walk snapshots with life tokens, because a handler may delete or move widgets
 * halfway. Moves and presses store the pointer position, bring the hovered widget up to date
 * through RecheckMouseOver, and go in local coordinates to the captured widget or else the hovered
 * one. Permission flags, masked from the root down and cut again below the modal base, limit both
 * hit tests and focus. References to the hovered and focused widgets are changed before their
 * handlers run and checked again afterwards.
 */
#include "platform/framework/WidgetManager.h"

#include "platform/framework/Rect.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/SexyAppBase.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Sexy {

namespace {

constexpr int kAllInputFlags = WIDGETFLAGS_ALLOW_MOUSE | WIDGETFLAGS_ALLOW_FOCUS;
// Handlers that change the tree ask for another look under the pointer; a tree that keeps
// changing under every look must not hold the input thread forever.
constexpr int kMaxRecheckPasses = 8;

using Snapshot = std::vector<std::pair<Widget*, std::weak_ptr<const char>>>;

// Passes walk a copy of the child list and skip every entry that died or moved away meanwhile,
// so a handler may add, remove or delete widgets anywhere in the tree.
Snapshot TakeSnapshot(const WidgetContainer* container)
{
    Snapshot snapshot;
    snapshot.reserve(container->mWidgets.size());
    for (Widget* w : container->mWidgets)
        snapshot.emplace_back(w, w->GetLifeToken());
    return snapshot;
}

bool StillChildOf(const std::pair<Widget*, std::weak_ptr<const char>>& entry,
                  const WidgetContainer* parent)
{
    // The token is tested first: mParent of a destroyed widget must not be read.
    return !entry.second.expired() && entry.first->mParent == parent;
}

void UpdateChildren(WidgetContainer* container)
{
    // Most widgets are leaves: they need no life token and no snapshot.
    if (container->mWidgets.empty())
        return;
    // A child's Update may delete the container itself, so its token is taken up front and tested
    // after each child that ran.
    const std::weak_ptr<const char> containerLife = container->GetLifeToken();
    for (const auto& entry : TakeSnapshot(container)) {
        if (!StillChildOf(entry, container))
            continue;
        entry.first->Update();
        if (StillChildOf(entry, container))
            UpdateChildren(entry.first);
        if (containerLife.expired())
            return;
    }
}

void DrawChildren(const WidgetContainer* container, const Graphics& screen, int originX,
                  int originY)
{
    if (container->mWidgets.empty())
        return;
    const std::weak_ptr<const char> containerLife = container->GetLifeToken();
    for (const auto& entry : TakeSnapshot(container)) {
        Widget* w = entry.first;
        if (!StillChildOf(entry, container) || !w->mVisible)
            continue;
        const int x = AddClamped(originX, w->mX);
        const int y = AddClamped(originY, w->mY);
        // Each widget starts from the screen's own state: children that stand outside their
        // parent (scroll buttons beside a list) must still show.
        Graphics g(screen);
        g.Translate(x, y);
        g.ClipRect(0, 0, w->mWidth, w->mHeight);
        w->Draw(&g);
        // Draw may delete, move away or hide the widget; any of these skips its children and the
        // closing call.
        if (StillChildOf(entry, container) && w->mVisible) {
            DrawChildren(w, screen, x, y);
            if (StillChildOf(entry, container))
                w->DrawAfterChildren(&g);
        }
        if (containerLife.expired())
            return;
    }
}

std::vector<const WidgetContainer*> PathFromRoot(const WidgetContainer* widget)
{
    std::vector<const WidgetContainer*> path;
    for (const WidgetContainer* c = widget; c != nullptr; c = c->mParent)
        path.push_back(c);
    // Root first, because masks are applied downwards and a deeper one can undo a higher one.
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

WidgetManager::WidgetManager(SexyAppBase* app) : mApp(app)
{
    // The root is its own manager: AddWidget hands this pointer on to the added subtree.
    mWidgetManager = this;
    mDefaultBelowModalFlagsMod.mRemoveFlags = kAllInputFlags;
}

WidgetManager::~WidgetManager()
{
    mOverWidget = {};
    mDownWidget = {};
    mFocusWidget = {};
    mModalStack.clear();
}

void WidgetManager::UpdateFrame()
{
    UpdateChildren(this);
    // Widgets shown, hidden, moved or removed during the step change what lies under a
    // pointer that did not move.
    RecheckMouseOver();
}

void WidgetManager::DrawScreen(Graphics* g)
{
    if (g == nullptr)
        return;
    const Graphics screen(*g);
    DrawChildren(this, screen, mX, mY);
    if (mApp != nullptr)
        mApp->DrawAfterWidgets(g);
}

// --- mouse -------------------------------------------------------------------------------

Widget* WidgetManager::GetWidgetAt(int x, int y, int* localX, int* localY) const
{
    bool passedModal = false;
    const int flags = GetModFlags(kAllInputFlags, mWidgetFlagsMod);
    return FindWidgetAt(this, SubClamped(x, mX), SubClamped(y, mY), flags, passedModal, GetModalBase(), localX,
                        localY);
}

// Searches in reverse drawing order; everything met after the modal base (and its subtree)
// is drawn under it.
Widget* WidgetManager::FindWidgetAt(const WidgetContainer* container, int x, int y, int flags,
                                    bool& passedModal, const Widget* modal, int* localX,
                                    int* localY) const
{
    for (auto it = container->mWidgets.rbegin(); it != container->mWidgets.rend(); ++it) {
        Widget* w = *it;
        if (!w->mVisible) {
            // A hidden modal base still blocks what lies under it.
            if (modal != nullptr && w->IsAncestorOf(modal))
                passedModal = true;
            continue;
        }
        const int childFlags = GetModFlags(flags, w->mWidgetFlagsMod);
        const int wx = SubClamped(x, w->mX);
        const int wy = SubClamped(y, w->mY);
        // Children are tried before their parent and regardless of its rectangle, so a child that
        // sticks out can still be hit.
        Widget* found = FindWidgetAt(w, wx, wy, childFlags, passedModal, modal, localX, localY);
        if (found != nullptr)
            return found;
        // Worked out after the subtree was searched: if the modal base lies inside it, w itself is
        // now below the base, though children drawn above the base were tested with the mark still
        // unset.
        const int ownFlags =
            passedModal ? GetModFlags(childFlags, mDefaultBelowModalFlagsMod) : childFlags;
        // Contains takes parent coordinates, HitTestPoint the widget's own: for a widget at (100,
        // 50) the point (120, 80) becomes (20, 30).
        if (w->mMouseVisible && (ownFlags & WIDGETFLAGS_ALLOW_MOUSE) != 0 && w->Contains(x, y) &&
            w->HitTestPoint(wx, wy)) {
            if (localX != nullptr)
                *localX = wx;
            if (localY != nullptr)
                *localY = wy;
            return w;
        }
        // Set after the base's own test, so the base itself can still take the mouse; the
        // reference carries the mark to the siblings and ancestors tried next.
        if (w == modal)
            passedModal = true;
    }
    return nullptr;
}

void WidgetManager::ToLocal(const Widget* widget, int x, int y, int& localX, int& localY) const
{
    int absX = 0;
    int absY = 0;
    widget->GetAbsPos(absX, absY);
    localX = SubClamped(x, absX);
    localY = SubClamped(y, absY);
}

void WidgetManager::SetOverWidget(Widget* widget)
{
    Widget* old = mOverWidget.Get();
    if (old == widget)
        return;
    // Stored before the leave handler runs, so that handler already sees the new widget, and a
    // widget it deletes reads as null in the test below.
    mOverWidget = widget;
    if (old != nullptr) {
        old->mIsOver = false;
        old->MouseLeave();
    }
    // The leave handler may have changed the tree and with it the widget under the pointer.
    if (widget != nullptr && mOverWidget.Get() == widget) {
        widget->mIsOver = true;
        widget->MouseEnter();
    }
}

void WidgetManager::RecheckMouseOver()
{
    // Reached when a leave or enter handler changes the tree. Recursing here would nest the
    // handler calls, so the request is left for the running loop, which makes another pass.
    if (mInRecheck) {
        mRecheckPending = true;
        return;
    }
    mInRecheck = true;
    for (int pass = 0; pass < kMaxRecheckPasses; ++pass) {
        mRecheckPending = false;
        Widget* target = mMouseIn ? GetWidgetAt(mLastMouseX, mLastMouseY) : nullptr;
        // While a press is captured only the captured widget can be over.
        Widget* down = mDownWidget.Get();
        if (down != nullptr && target != down)
            target = nullptr;
        SetOverWidget(target);
        if (!mRecheckPending)
            break;
    }
    mInRecheck = false;
}

void WidgetManager::MouseMove(int x, int y)
{
    mLastMouseX = x;
    mLastMouseY = y;
    mMouseIn = true;
    // Leave and enter go out before the move, and their handlers may have changed the capture or
    // the hover, so both are read afresh.
    RecheckMouseOver();
    if (Widget* down = mDownWidget.Get()) {
        DeliverDrag(down, x, y);
        return;
    }
    if (Widget* over = mOverWidget.Get()) {
        int lx = 0;
        int ly = 0;
        ToLocal(over, x, y, lx, ly);
        over->MouseMove(lx, ly);
    }
}

void WidgetManager::DeliverDrag(Widget* down, int x, int y)
{
    int lx = 0;
    int ly = 0;
    ToLocal(down, x, y, lx, ly);
    down->MouseDrag(lx, ly);
}

void WidgetManager::MouseDown(int x, int y, int button, int clicks)
{
    mLastMouseX = x;
    mLastMouseY = y;
    mMouseIn = true;
    // One bit per button: left and right held give 1 | 2 = 3. Other button numbers are still
    // delivered but not tracked.
    if (button >= 0 && button < 3)
        mDownButtons |= 1 << button;
    Widget* target = mDownWidget.Get();
    if (target == nullptr) {
        RecheckMouseOver();
        target = mOverWidget.Get();
        if (target == nullptr)
            return;
        mDownWidget = target;
        target->mIsDown = true;
    }
    // Focus handlers may delete the target or take away its capture; in either case the press is
    // not delivered.
    const std::weak_ptr<const char> life = target->GetLifeToken();
    if (target->WantsFocus())
        SetFocus(target);
    if (life.expired() || mDownWidget.Get() != target)
        return;
    int lx = 0;
    int ly = 0;
    ToLocal(target, x, y, lx, ly);
    target->MouseDownCoded(lx, ly, Widget::EncodeClicks(button, clicks));
}

void WidgetManager::MouseUp(int x, int y, int button, int clicks)
{
    mLastMouseX = x;
    mLastMouseY = y;
    if (button >= 0 && button < 3)
        mDownButtons &= ~(1 << button);
    Widget* target = mDownWidget.Get();
    if (target != nullptr) {
        // The release point decides whether the release happened over the widget.
        RecheckMouseOver();
        target = mDownWidget.Get();
    }
    if (target != nullptr) {
        // The capture ends with the last held button: with 3 held, releasing the right one leaves
        // 1 and the widget stays captured. It is dropped before the handler runs, while mIsOver
        // tells the handler whether the release was over the widget.
        if (mDownButtons == 0) {
            target->mIsDown = false;
            mDownWidget = {};
        }
        int lx = 0;
        int ly = 0;
        ToLocal(target, x, y, lx, ly);
        target->MouseUpCoded(lx, ly, Widget::EncodeClicks(button, clicks));
    }
    if (mDownButtons == 0)
        RecheckMouseOver();
}

void WidgetManager::MouseWheel(int delta)
{
    // The wheel follows the keyboard focus, not the pointer.
    if (Widget* focus = GetFocusWidget())
        focus->MouseWheel(delta);
}

void WidgetManager::MouseExit()
{
    mMouseIn = false;
    RecheckMouseOver();
}

// --- keyboard ----------------------------------------------------------------------------

bool WidgetManager::IsKeyDown(int keyCode) const
{
    return keyCode >= 0 && keyCode < 256 && mKeyDown[keyCode];
}

// A modal base that joined the tree after the focus was given still keeps the keys from what
// lies below it.
Widget* WidgetManager::GetKeyTarget() const
{
    Widget* focus = GetFocusWidget();
    if (focus == nullptr || (GetEffectiveFlags(focus) & WIDGETFLAGS_ALLOW_FOCUS) == 0)
        return nullptr;
    return focus;
}

void WidgetManager::KeyDown(int keyCode)
{
    // Recorded before delivery, and even with no target, so IsKeyDown is current inside the
    // handler.
    if (keyCode >= 0 && keyCode < 256)
        mKeyDown[keyCode] = true;
    if (Widget* focus = GetKeyTarget())
        focus->KeyDown(keyCode);
}

void WidgetManager::KeyUp(int keyCode)
{
    if (keyCode >= 0 && keyCode < 256)
        mKeyDown[keyCode] = false;
    if (Widget* focus = GetKeyTarget())
        focus->KeyUp(keyCode);
}

void WidgetManager::KeyChar(char32_t codePoint)
{
    if (Widget* focus = GetKeyTarget())
        focus->KeyChar(codePoint);
}

void WidgetManager::SetFocus(Widget* widget)
{
    Widget* old = GetFocusWidget();
    if (widget == old)
        return;
    // A refused request leaves the old focus in place, without any handler call.
    if (widget != nullptr &&
        (!IsInTree(widget) || (GetEffectiveFlags(widget) & WIDGETFLAGS_ALLOW_FOCUS) == 0))
        return;
    // Switched before LostFocus runs; if that handler moves the focus on or deletes the new
    // widget, GotFocus is not sent.
    mFocusWidget = widget;
    if (old != nullptr)
        old->LostFocus();
    if (widget != nullptr && GetFocusWidget() == widget)
        widget->GotFocus();
}

// --- modal stack -------------------------------------------------------------------------

void WidgetManager::PushModal(Widget* widget)
{
    if (widget == nullptr)
        return;
    // Pushing a widget again moves it to the top instead of stacking it twice, so one PopModal
    // takes it off.
    std::erase_if(mModalStack,
                  [widget](const WidgetRef& ref) { return ref.Get() == widget || !ref.Get(); });
    mModalStack.emplace_back(widget);
    Widget* focus = GetFocusWidget();
    if (focus != nullptr && (GetEffectiveFlags(focus) & WIDGETFLAGS_ALLOW_FOCUS) == 0)
        SetFocus(nullptr);
    RecheckMouseOver();
}

void WidgetManager::PopModal(Widget* widget)
{
    for (auto it = mModalStack.rbegin(); it != mModalStack.rend(); ++it) {
        if (it->Get() == widget) {
            // The widget need not be on top. A reverse iterator's base lies one element further
            // on: with A, B, C and it at B, it.base() is C and std::next(it).base() is B. The
            // search stops at once, as erasing invalidates the iterator.
            mModalStack.erase(std::next(it).base());
            break;
        }
    }
    std::erase_if(mModalStack, [](const WidgetRef& ref) { return !ref.Get(); });
    RecheckMouseOver();
}

// A pushed widget that is out of the tree stays on the stack, inert, so that its owner's
// registration stays true when it comes back.
Widget* WidgetManager::GetModalBase() const
{
    for (auto it = mModalStack.rbegin(); it != mModalStack.rend(); ++it) {
        Widget* w = it->Get();
        if (w != nullptr && IsInTree(w))
            return w;
    }
    return nullptr;
}

bool WidgetManager::IsBelowModal(const Widget* widget) const
{
    const Widget* base = GetModalBase();
    if (base == nullptr || widget == nullptr || !IsInTree(widget) || base->IsAncestorOf(widget))
        return false;
    const auto pathW = PathFromRoot(widget);
    const auto pathB = PathFromRoot(base);
    // Both paths start at this manager, so i ends at 1 or more. The base is not an ancestor of the
    // widget, so pathB cannot run out before pathW. For root, P, A and root, P, B the loop ends
    // with i = 2 and P as the common parent, whose child order decides.
    size_t i = 0;
    while (i < pathW.size() && i < pathB.size() && pathW[i] == pathB[i])
        ++i;
    if (i == pathW.size()) // an ancestor of the base is drawn before it
        return true;
    const WidgetContainer* common = pathW[i - 1];
    for (const Widget* child : common->mWidgets) {
        if (child == pathW[i])
            return true;
        if (child == pathB[i])
            return false;
    }
    return false;
}

int WidgetManager::GetEffectiveFlags(const Widget* widget) const
{
    // Starts with both permissions and applies the masks from the manager down: removing 16 on a
    // panel leaves 32 for its children unless one adds it back.
    int flags = kAllInputFlags;
    for (const WidgetContainer* c : PathFromRoot(widget))
        flags = GetModFlags(flags, c->mWidgetFlagsMod);
    // Applied last, so no mask of the widget's own can win back what the modal base takes.
    if (IsBelowModal(widget))
        flags = GetModFlags(flags, mDefaultBelowModalFlagsMod);
    return flags;
}

bool WidgetManager::IsInTree(const Widget* widget) const
{
    return widget->mWidgetManager == this;
}

void WidgetManager::DisownWidget(Widget* widget, bool sendEvents)
{
    // Each reference is cleared before its handler runs, and the next one is read after that
    // handler, which may have moved it. A captured widget gets no call when its capture is lost,
    // and the modal stack is left alone.
    if (Widget* over = mOverWidget.Get(); over != nullptr && widget->IsAncestorOf(over)) {
        mOverWidget = {};
        over->mIsOver = false;
        if (sendEvents)
            over->MouseLeave();
    }
    if (Widget* down = mDownWidget.Get(); down != nullptr && widget->IsAncestorOf(down)) {
        mDownWidget = {};
        down->mIsDown = false;
    }
    if (Widget* focus = mFocusWidget.Get(); focus != nullptr && widget->IsAncestorOf(focus)) {
        mFocusWidget = {};
        if (sendEvents)
            focus->LostFocus();
    }
}

} // namespace Sexy

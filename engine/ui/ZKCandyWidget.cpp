/*
 * Ties each widget's placement, fading and images to its ancestors. Changes of position, scale or
 * scale point only mark the widget and its named descendants stale; GetTransform and GetScreenRect
 * rebuild on demand, asking the parent first. Update steps the effect, then the children, then the
 * textures, and Draw paints the textures with whatever geometry they were last given. Showing and
 * hiding go through SetVisible, at once or when an effect gets there, and walk the visible tree to
 * take or give back images. Tree queries follow the engine parent link, while mouse forwarding
 * follows the kit's containers.
 */
#include "engine/ui/ZKCandyWidget.h"

#include "engine/core/GameSeam.h"
#include "engine/core/XmlAccess.h"
#include "engine/core/ZKEngine.h"
#include "engine/effects/ZKEffect.h"
#include "engine/effects/ZKEffectMath.h"
#include "engine/effects/ZKEffectParam.h"
#include "engine/effects/ZKParticleRegistry.h"
#include "engine/media/ZKTexture.h"
#include "platform/framework/Color.h"
#include "platform/framework/Graphics.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace {

constexpr float kPi = 3.1415927f;

// kBoardMove has no case of its own in ForwardToBoard; it takes the default branch.
enum BoardEvent { kBoardDown, kBoardUp, kBoardMove };

// The child list as it is now: activation hooks may add or remove children meanwhile.
std::vector<ZKCandyWidget*> NamedChildren(const std::multimap<std::string, ZKCandyWidget*>& children)
{
    std::vector<ZKCandyWidget*> out;
    out.reserve(children.size());
    for (const auto& [name, child] : children)
        out.push_back(child);
    return out;
}

// Compares pointers without following them, so it may be asked about a child that has been deleted
// meanwhile.
bool IsStillNamedChild(const std::multimap<std::string, ZKCandyWidget*>& children,
                       const ZKCandyWidget* child)
{
    return std::any_of(children.begin(), children.end(),
                       [child](const auto& entry) { return entry.second == child; });
}

} // namespace

ZKCandyWidget::ZKCandyWidget(ZKCandyWidget* parent)
{
    SetParentWidget(parent);
    // Written straight to the field, so no activation walk runs for a widget that is still being
    // built.
    mVisible = false;
}

// The life token is stored with the pointer so that the destructor can tell whether the parent
// still exists before calling into it. The name map and the cached transform are left to the
// caller.
void ZKCandyWidget::SetParentWidget(ZKCandyWidget* parent)
{
    mParentWidget = parent;
    mParentWidgetLife = parent != nullptr ? parent->GetLifeToken() : std::weak_ptr<const char>();
}

ZKCandyWidget::~ZKCandyWidget()
{
    // A widget deleted while still attached must not stay in its parent's name map; a parent
    // that went first (the child was made for it but never added) has nothing to forget.
    if (mParentWidget != nullptr && !mParentWidgetLife.expired())
        mParentWidget->ForgetChild(this);
    // The effect goes first, while the fields and the child list lent to it by AttachEffect still
    // exist.
    delete mEffect;
    mEffect = nullptr;
    for (auto& [layer, texture] : mTextures)
        delete texture;
    mTextures.clear();
    // Emptied before the children are deleted below: a child's destructor may call ForgetChild on
    // this widget, which then finds nothing to erase.
    mChildren.clear();
    mEffectChildren.clear();
    RemoveAllWidgets(true, false);
}

// --- application values --------------------------------------------------------------------

int ZKCandyWidget::GetAppWidth()
{
    const ZKEngine* engine = GetEngine();
    return engine != nullptr ? engine->mWidth : 0;
}

int ZKCandyWidget::GetAppHeight()
{
    const ZKEngine* engine = GetEngine();
    return engine != nullptr ? engine->mHeight : 0;
}

// The engine's step in seconds; without an engine, 10 milliseconds give 0.01.
float ZKCandyWidget::GetStepSeconds()
{
    const ZKEngine* engine = GetEngine();
    const int milliseconds = engine != nullptr ? engine->mFrameTime : 10;
    return float(milliseconds) / 1000.0f;
}

// --- XML -------------------------------------------------------------------------------------

void ZKCandyWidget::LoadFromXml(const Dom::Node& node)
{
    // Defaults for attributes the element leaves out. A width or height of 0 makes GetScreenRect
    // use the whole application area.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    XmlReadInt(node, "x", x);
    XmlReadInt(node, "y", y);
    XmlReadInt(node, "width", width);
    XmlReadInt(node, "height", height);
    bool visible = false;
    // Applied only when the attribute was read; otherwise the widget keeps its present state,
    // which is hidden for a new one.
    if (XmlReadBool(node, "visible", visible))
        SetVisible(visible);
    Resize(x, y, width, height);

    bool flag = true;
    XmlReadBool(node, "has_alpha", flag);
    mHasAlpha = flag;
    flag = true;
    XmlReadBool(node, "mousevisible", flag);
    mMouseVisible = flag;

    std::string effectName;
    if (XmlReadString(node, "effect", effectName, kXmlValueBytes) && !effectName.empty()) {
        // A name that yields no effect leaves the current effect in place.
        if (ZKEffect* effect = CreateEffect(effectName))
            AttachEffect(effect);
    }

    int32_t point = 0;
    if (XmlReadInt(node, "scalepointx", point))
        SetScalePointX(point);
    if (XmlReadInt(node, "scalepointy", point))
        SetScalePointY(point);
}

// Takes ownership and deletes the previous effect; the argument must not be null. The effect
// receives addresses of members, so it sees later changes, including children added to the list
// afterwards.
void ZKCandyWidget::AttachEffect(ZKEffect* effect)
{
    delete mEffect;
    mEffect = effect;
    mEffect->SetParam(EFFECT_PARAM_OFFSET, &mOffset);
    mEffect->SetParam(EFFECT_PARAM_SCALE_POINT, &mScalePoint);
    // With two base classes the address depends on the pointer type, so a reader of this parameter
    // must cast it back to ZKCandyWidget and not to ZKIEffect.
    mEffect->SetParam(EFFECT_PARAM_WIDGET, static_cast<void*>(this));
    mEffect->SetParam(EFFECT_PARAM_CHILDREN, &mEffectChildren);
    mEffect->SetTarget(static_cast<ZKIEffect*>(this));
}

// --- the effect interface --------------------------------------------------------------------

void ZKCandyWidget::SetAlpha(float alpha)
{
    // Stored unclamped and without touching the geometry; GetTreeAlpha picks it up at the next
    // draw.
    mAlpha = alpha;
}

void ZKCandyWidget::SetScale(float scale)
{
    mScale = scale;
    InvalidateTransform();
}

void ZKCandyWidget::SetScalePointX(int32_t x)
{
    mScalePoint.x = x;
    InvalidateTransform();
}

void ZKCandyWidget::SetScalePointY(int32_t y)
{
    mScalePoint.y = y;
    InvalidateTransform();
}

// Unlike the scale setters, this leaves the cached transform alone. Update invalidates it after
// each effect step, so the new offset counts from the next invalidation.
void ZKCandyWidget::SetOffsetX(int32_t x)
{
    mOffset.x = x;
}

void ZKCandyWidget::SetOffsetY(int32_t y)
{
    mOffset.y = y;
}

// --- visibility and activation ---------------------------------------------------------------

void ZKCandyWidget::SetVisible(bool visible)
{
    if (visible == mVisible)
        return;
    // A real change ends whatever Show or Hide left pending, which is how an effect completes its
    // work by calling this method.
    mShowPending = 0;
    mHidePending = 0;
    if (visible) {
        // The flag must be set before the walk, because WalkVisibleTree stops at a hidden widget.
        // Hiding runs in the opposite order for the same reason.
        Widget::SetVisible(true);
        ActivateTree();
    } else {
        DeactivateTree();
        Widget::SetVisible(false);
    }
}

void ZKCandyWidget::Show()
{
    if (mShowPending)
        return;
    OnShow();
    // When the effect accepts the event, visibility stays as it is until SetVisible is called.
    // Without an effect, or when it declines, the change happens at once.
    if (mEffect != nullptr && mEffect->FireEvent("onshow")) {
        mHidePending = 0;
        mShowPending = 1;
        return;
    }
    SetVisible(true);
}

void ZKCandyWidget::Hide()
{
    if (mHidePending)
        return;
    OnHide();
    if (mEffect != nullptr && mEffect->FireEvent("onhide")) {
        // Dropping the opposite flag lets a later Show through, so a hide can be reversed while
        // its effect is still running.
        mShowPending = 0;
        mHidePending = 1;
        return;
    }
    SetVisible(false);
}

// Checks the widget itself as well as its ancestors, so one hidden ancestor is enough to fail.
bool ZKCandyWidget::IsVisibleInTree() const
{
    for (const ZKCandyWidget* w = this; w != nullptr; w = w->mParentWidget) {
        if (!w->mVisible)
            return false;
    }
    return true;
}

void ZKCandyWidget::ActivateTree()
{
    WalkVisibleTree(true);
}

void ZKCandyWidget::DeactivateTree()
{
    WalkVisibleTree(false);
}

void ZKCandyWidget::WalkVisibleTree(bool activate)
{
    // Under a hidden ancestor nothing is done; the walk that starts when that ancestor is shown
    // reaches this widget then.
    if (!IsVisibleInTree())
        return;
    if (activate)
        Activate();
    else
        Deactivate();
    for (ZKCandyWidget* child : NamedChildren(mChildren)) {
        // The membership test has to come first: a hook may have deleted the child, and only a
        // child still in the map may have its mVisible read.
        if (IsStillNamedChild(mChildren, child) && child->mVisible)
            child->WalkVisibleTree(activate);
    }
}

void ZKCandyWidget::Activate()
{
    for (auto& [layer, texture] : mTextures)
        texture->AcquireFrames();
}

void ZKCandyWidget::Deactivate()
{
    for (auto& [layer, texture] : mTextures)
        texture->ReleaseFrames();
}

// --- children --------------------------------------------------------------------------------

void ZKCandyWidget::AddChild(const std::string& name, ZKCandyWidget* child)
{
    if (child == nullptr)
        return;
    // The record points into the child, so it must go when the child does; RemoveChild and
    // ForgetChild see to that.
    mEffectChildren.push_back({&child->mOffset, &child->mScalePoint, child});
    // Any transform the child has cached was built without this parent.
    child->InvalidateTransform();
    child->SetParentWidget(this);
    AddWidget(child);
    mChildren.emplace(name, child);
}

void ZKCandyWidget::RemoveChild(const std::string& name)
{
    // lower_bound finds the first child added under a repeated name, which find does not promise.
    // For an absent name it stops at the next greater one, hence the comparison that follows.
    const auto it = mChildren.lower_bound(name);
    if (it == mChildren.end() || it->first != name)
        return;
    ZKCandyWidget* child = it->second;
    // Every trace of the child is dropped here, so its later deletion no longer reaches this
    // widget; from now on the caller has to look after it.
    mChildren.erase(it);
    std::erase_if(mEffectChildren, [child](const ZKEffectChildRecord& r) { return r.mChild == child; });
    child->SetParentWidget(nullptr);
    RemoveWidget(child);
}

ZKCandyWidget* ZKCandyWidget::FindChild(const std::string& name) const
{
    const auto it = mChildren.lower_bound(name);
    return it != mChildren.end() && it->first == name ? it->second : nullptr;
}

// Called from the child's destructor. It searches by pointer because a child does not know its
// name, and must not call into the child, whose derived part is already gone.
void ZKCandyWidget::ForgetChild(ZKCandyWidget* child)
{
    std::erase_if(mChildren, [child](const auto& entry) { return entry.second == child; });
    std::erase_if(mEffectChildren, [child](const ZKEffectChildRecord& r) { return r.mChild == child; });
}

void ZKCandyWidget::GetColorScale(float& r, float& g, float& b) const
{
    r = 1.0f;
    g = 1.0f;
    b = 1.0f;
}

// --- textures --------------------------------------------------------------------------------

ZKTexture* ZKCandyWidget::GetTexture(int32_t layer, int32_t index) const
{
    if (index < 0)
        return nullptr;
    auto [first, last] = mTextures.equal_range(layer);
    for (; first != last; ++first) {
        // The index counts down as the layer is walked: index 1 fails at the first texture,
        // becomes 0 and matches the second.
        if (index-- == 0)
            return first->second;
    }
    return nullptr;
}

void ZKCandyWidget::AddTexture(int32_t layer, ZKTexture* texture)
{
    if (texture == nullptr)
        return;
    mTextures.emplace(layer, texture);
    // A texture added after the last geometry change still needs its transform and clip.
    mTransformStale = 1;
    mScreenRectStale = 1;
}

// --- geometry --------------------------------------------------------------------------------

void ZKCandyWidget::InvalidateTransform()
{
    mTransformStale = 1;
    mScreenRectStale = 1;
    // The children are visited even when this widget is already stale. AddTexture marks only its
    // own widget, so stopping early could leave children with outdated transforms.
    for (auto& [name, child] : mChildren)
        child->InvalidateTransform();
}

// Rebuilding asks the parent for its transform, so a stale chain of ancestors is refreshed from
// the top down.
void ZKCandyWidget::GetTransform(Sexy::Matrix3& out)
{
    if (mTransformStale) {
        // The shift makes the scale point the origin for scaling and rotation. That point is in
        // the parent's coordinates: with position 100, offset 0, scale point 120 and scale 2, the
        // shift is -20, so local 0 lands at 120 - 40 = 80 while local 20 stays at 120.
        const int32_t tx = EffectTrunc(double(mOffset.x) + mPosX - double(mScalePoint.x));
        const int32_t ty = EffectTrunc(double(mOffset.y) + mPosY - double(mScalePoint.y));
        // mAngle is in degrees. With y pointing down, positive angles turn counter-clockwise: 90
        // takes (1, 0) to (0, -1).
        const float theta = mAngle * kPi / 180.0f;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        const float k = mScale;
        const float sx = float(mScalePoint.x);
        const float sy = float(mScalePoint.y);
        // scale point + scale * R(theta) * (q + t)
        const Sexy::Matrix3 own(k * c, k * s, sx + k * (c * float(tx) + s * float(ty)),
                                -k * s, k * c, sy + k * (-s * float(tx) + c * float(ty)),
                                0.0f, 0.0f, 1.0f);
        if (mParentWidget != nullptr) {
            Sexy::Matrix3 parent;
            mParentWidget->GetTransform(parent);
            // The order matters: a point goes through the widget's own transform first and the
            // parent's second.
            StoreTransform(parent * own);
        } else {
            StoreTransform(own);
        }
    }
    out = mTransform;
}

void ZKCandyWidget::StoreTransform(const Sexy::Matrix3& transform)
{
    // Widgets may be built on the loading thread: the stamps stay unique across threads.
    static std::atomic<uint64_t> lastStamp{0};
    mTransform = transform;
    // fetch_add returns the old value, so the first stamp is 1 and 0 means never built. Relaxed
    // order is enough because only uniqueness counts.
    mTransformStamp = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    mTransformStale = 0;
    mScreenRectStale = 1;
}

// Takes the box around all four transformed corners, since rotation can make any of them
// outermost. A 10 x 20 rectangle turned by 90 degrees about its origin spans x 0 to 20 and y -10
// to 0.
Sexy::Rect ZKCandyWidget::GetTransformedRect(const Sexy::Matrix3& matrix)
{
    const float corners[4][2] = {{0.0f, 0.0f},
                                 {0.0f, float(mHeight)},
                                 {float(mWidth), 0.0f},
                                 {float(mWidth), float(mHeight)}};
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;
    for (int i = 0; i < 4; ++i) {
        float x = 0;
        float y = 0;
        matrix.TransformPoint(corners[i][0], corners[i][1], x, y);
        // The first corner seeds the limits; starting from 0 would stretch the box to the screen
        // origin.
        minX = i == 0 ? x : std::min(minX, x);
        minY = i == 0 ? y : std::min(minY, y);
        maxX = i == 0 ? x : std::max(maxX, x);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    const Sexy::Rect rect(EffectTrunc(minX), EffectTrunc(minY), EffectTrunc(double(maxX) - minX),
                          EffectTrunc(double(maxY) - minY));
    return mParentWidget != nullptr ? rect.Intersection(mParentWidget->GetScreenRect()) : rect;
}

Sexy::Rect ZKCandyWidget::GetScreenRect()
{
    if (mScreenRectStale) {
        if (mWidth == 0 || mHeight == 0) {
            const Sexy::Rect whole = GetClipRect();
            mScreenRect =
                mParentWidget != nullptr ? whole.Intersection(mParentWidget->GetScreenRect()) : whole;
        } else {
            Sexy::Matrix3 transform;
            GetTransform(transform);
            mScreenRect = GetTransformedRect(transform);
        }
        // Cleared last, because StoreTransform sets this flag again when GetTransform has to
        // rebuild.
        mScreenRectStale = 0;
    }
    return mScreenRect;
}

Sexy::Rect ZKCandyWidget::GetClipRect() const
{
    return Sexy::Rect(0, 0, GetAppWidth(), GetAppHeight());
}

// Invalidating before the fields change is fine, as it only sets flags and computes nothing.
void ZKCandyWidget::Resize(int x, int y, int width, int height)
{
    InvalidateTransform();
    mPosX = x;
    mPosY = y;
    mPosWidth = width;
    mPosHeight = height;
    Widget::Resize(x, y, width, height);
}

void ZKCandyWidget::Move(int x, int y)
{
    InvalidateTransform();
    mPosX = x;
    mPosY = y;
    // Passes the stored size back to the kit, cut to integers. The qualified call bypasses any
    // override of Resize.
    Widget::Resize(x, y, int(mPosWidth), int(mPosHeight));
}

// --- passes ----------------------------------------------------------------------------------

void ZKCandyWidget::RefreshTextureGeometry()
{
    Sexy::Matrix3 transform;
    GetTransform(transform);
    // The result is not needed; the call clears the stale flag that Update tests, which would
    // otherwise repeat this refresh each step.
    GetScreenRect();
    const Sexy::Rect clip = GetClipRect();
    for (auto& [layer, texture] : mTextures) {
        texture->SetTransform(transform);
        texture->SetClipRect(clip);
    }
}

void ZKCandyWidget::Update()
{
    const float dt = GetStepSeconds();
    if (mEffect != nullptr) {
        mEffect->Update(dt);
        // The effect can write offset and scale point through the pointers it was lent, without
        // any setter, so the geometry counts as changed after each step.
        InvalidateTransform();
    }
    Sexy::WidgetContainer::Update();
    if (mTransformStale || mScreenRectStale)
        RefreshTextureGeometry();
    for (auto& [layer, texture] : mTextures)
        texture->Update(dt);
    if (mEffect != nullptr) {
        if (ZKParticleRegistry* particles = ZKEngine::GetParticleRegistry())
            particles->Update(mEffect, dt);
    }
    // Asks for a redraw at every step, whether or not anything changed.
    Invalidate();
}

// Textures go from the lowest layer up, then the effect renders over them. The Graphics colour is
// not set here, so a derived class can choose it before calling this, as ZKCheckBox does.
void ZKCandyWidget::Draw(Sexy::Graphics* g)
{
    Widget::Draw(g);
    for (auto& [layer, texture] : mTextures)
        texture->Draw(g);
    if (mEffect != nullptr) {
        mEffect->SetParam(EFFECT_PARAM_GRAPHICS, g);
        mEffect->FireEvent("render_ps");
        // The Graphics lives only for this draw; no later effect step may reach it.
        mEffect->SetParam(EFFECT_PARAM_GRAPHICS, nullptr);
    }
}

// The product is not clamped: 0.5 under a parent of 0.5 gives 0.25.
float ZKCandyWidget::GetTreeAlpha() const
{
    float alpha = 1.0f;
    for (const ZKCandyWidget* w = this; w != nullptr; w = w->mParentWidget)
        alpha *= w->mAlpha;
    return alpha;
}

void ZKCandyWidget::ApplyTreeAlpha(Sexy::Graphics* g) const
{
    // Scripts can write any number into an alpha; the colour only takes 0 to 255.
    const float alpha = std::clamp(GetTreeAlpha(), 0.0f, 1.0f);
    g->SetColorizeImages(true);
    // The fraction is cut off: a tree alpha of 0.25 gives 63.
    g->SetColor(Sexy::Color(255, 255, 255, int(255.0f * alpha)));
}

// --- mouse -----------------------------------------------------------------------------------

void ZKCandyWidget::MouseEnter()
{
    mHovered = 1;
}

void ZKCandyWidget::MouseLeave()
{
    mHovered = 0;
}

// The coordinates are dropped, since ForwardToBoard takes none.
void ZKCandyWidget::MouseMove(int x, int y)
{
    ForwardToBoard(kBoardMove, 0, 0);
}

void ZKCandyWidget::MouseDown(int x, int y, int button, int clicks)
{
    Widget::MouseDown(x, y, button, clicks);
    ForwardToBoard(kBoardDown, button, clicks);
}

void ZKCandyWidget::MouseUp(int x, int y, int button, int clicks)
{
    Widget::MouseUp(x, y, button, clicks);
    ForwardToBoard(kBoardUp, button, clicks);
}

// To the board a drag is the same as a move.
void ZKCandyWidget::MouseDrag(int x, int y)
{
    Widget::MouseDrag(x, y);
    ForwardToBoard(kBoardMove, 0, 0);
}

void ZKCandyWidget::ForwardToBoard(int kind, int button, int clicks)
{
    // Climbs from the widget itself to the nearest board and stops there. Without a board above,
    // the event is dropped.
    for (Sexy::WidgetContainer* c = this; c != nullptr; c = c->mParent) {
        if (!IsBoardGame3(c))
            continue;
        switch (kind) {
        case kBoardDown:
            QueueBoardMouseDown(c, button, clicks);
            break;
        case kBoardUp:
            QueueBoardMouseUp(c, button);
            break;
        default:
            QueueBoardMouseMove(c);
            break;
        }
        return;
    }
}

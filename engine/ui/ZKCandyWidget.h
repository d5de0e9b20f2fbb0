#pragma once
// The base of every engine widget. On top of the kit widget it keeps a tree of named children,
// layered textures drawn through a transform (position, effect offset, scale about a point,
// rotation) composed down the tree, an alpha that multiplies down the tree, an effect that can
// animate it and take over its showing and hiding, images held only while it is visible in the
// tree, and the forwarding of its mouse input to the game board above it.
#include "engine/effects/ZKEffectPoint.h"
#include "engine/ui/ZKIEffect.h"
#include "platform/framework/Matrix3.h"
#include "platform/framework/Rect.h"
#include "platform/framework/Widget.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ZKCandyWidget;
class ZKEffect;
class ZKTexture;

namespace Dom {
class Node;
}

// What an effect may reach of each child: its offset, its scale point and the child itself.
struct ZKEffectChildRecord {
    ZKEffectPoint* mOffset = nullptr;
    ZKEffectPoint* mScalePoint = nullptr;
    ZKCandyWidget* mChild = nullptr;
};

class ZKCandyWidget : public Sexy::Widget, public ZKIEffect {
public:
    // The parent serves the tree queries at once; the widget joins the parent's container only
    // through the parent's AddChild. Every engine widget starts hidden.
    explicit ZKCandyWidget(ZKCandyWidget* parent);
    ~ZKCandyWidget() override;

    // --- kit operations ---
    void Update() override;
    void Draw(Sexy::Graphics* g) override;
    // Immediate: showing activates the tree below, hiding deactivates it first. Effects call
    // this very operation, so no widget may replace it.
    void SetVisible(bool visible) final;
    void Resize(int x, int y, int width, int height) override;
    void Move(int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clicks) override;
    void MouseUp(int x, int y, int button, int clicks) override;
    void MouseDrag(int x, int y) override;

    // --- what effects change ---
    void SetAlpha(float alpha) override;
    void SetScale(float scale) override;
    void SetScalePointX(int32_t x) override;
    void SetScalePointY(int32_t y) override;
    void SetOffsetX(int32_t x) override;
    void SetOffsetY(int32_t y) override;

    // --- engine widget operations ---
    // Hooks run by Show and Hide before the effect is asked.
    virtual void OnShow() {}
    virtual void OnHide() {}
    // Take and give back the images of the textures.
    virtual void Activate();
    virtual void Deactivate();
    // A second child under a taken name still draws and takes input; the name finds the first.
    virtual void AddChild(const std::string& name, ZKCandyWidget* child);
    // Detaches the first child of that name without deleting or deactivating it.
    virtual void RemoveChild(const std::string& name);
    virtual ZKCandyWidget* FindChild(const std::string& name) const;
    // Widget-local pixels (origin at the top-left corner) to the screen.
    virtual void GetTransform(Sexy::Matrix3& out);
    virtual void GetColorScale(float& r, float& g, float& b) const;

    // The attributes every widget element of "cfg\ui.xml" may carry.
    void LoadFromXml(const Dom::Node& node);
    // Visibility changes that an "onshow" or "onhide" effect may carry out instead.
    void Show();
    void Hide();

    void InvalidateTransform();
    // Changes whenever the cached screen transform is rebuilt, to a value no widget has had
    // before: a child compares it with the one its own transform was built on.
    uint64_t GetTransformStamp() const { return mTransformStamp; }
    bool IsVisibleInTree() const;
    void ActivateTree();
    void DeactivateTree();

    // The screen bounds of the kit rectangle, cut to the parent's; a widget without a size
    // counts as the whole application area.
    Sexy::Rect GetScreenRect();
    Sexy::Rect GetTransformedRect(const Sexy::Matrix3& matrix);
    // Textures and text images are clipped to the whole application area.
    Sexy::Rect GetClipRect() const;

    // The index-th texture of exactly that layer, in the order added; null past the end.
    ZKTexture* GetTexture(int32_t layer, int32_t index) const;
    ZKTexture* GetFirstTexture() const { return GetTexture(0, 0); }
    // Calls visit(texture) for every texture of exactly that layer, in the order added, in one
    // walk; visit must not add or remove textures.
    template <typename Visit>
    void ForEachTexture(int32_t layer, Visit&& visit) const
    {
        for (auto [first, last] = mTextures.equal_range(layer); first != last; ++first)
            visit(first->second);
    }
    // Owned from here on; drawn after every texture of this and the lower layers.
    void AddTexture(int32_t layer, ZKTexture* texture);

    // The alpha times that of every engine ancestor.
    float GetTreeAlpha() const;
    // Sets the Graphics up so that everything drawn next fades with the tree.
    void ApplyTreeAlpha(Sexy::Graphics* g) const;

    ZKCandyWidget* GetParentWidget() const { return mParentWidget; }
    // Sets or clears the engine parent link alone (AddChild and RemoveChild keep it otherwise);
    // for owners that outlive a parent their widget was only made for.
    void SetParentWidget(ZKCandyWidget* parent);
    ZKEffect* GetEffect() const { return mEffect; }
    const std::vector<ZKEffectChildRecord>& GetEffectChildren() const { return mEffectChildren; }
    bool IsShowPending() const { return mShowPending != 0; }
    bool IsHidePending() const { return mHidePending != 0; }

    // The application area and the update step, as the engine runs them.
    static int GetAppWidth();
    static int GetAppHeight();
    static float GetStepSeconds();

    uint8_t mMenuRoot = 0;
    ZKEffectPoint mOffset;
    float mScale = 1.0f;
    ZKEffectPoint mScalePoint;
    float mAngle = 0.0f;
    // The exact position and size; the kit keeps them as integers.
    double mPosX = 0;
    double mPosY = 0;
    double mPosWidth = 0;
    double mPosHeight = 0;
    // The engine's own hover flag, kept apart from the kit's over flag.
    uint8_t mHovered = 0;
    float mAlpha = 1.0f;

protected:
    // Takes an effect built for this widget and lends it the widget's fields.
    void AttachEffect(ZKEffect* effect);
    // For derived widgets that build the screen transform their own way.
    bool IsTransformStale() const { return mTransformStale != 0; }
    const Sexy::Matrix3& CachedTransform() const { return mTransform; }
    // Keeps a rebuilt screen transform: clears the stale flag, takes a new stamp and marks the
    // screen rectangle, which follows from it, stale.
    void StoreTransform(const Sexy::Matrix3& transform);

private:
    // Activates or deactivates the widget and its visible named children, parents first.
    void WalkVisibleTree(bool activate);
    void ForwardToBoard(int kind, int button, int clicks);
    void ForgetChild(ZKCandyWidget* child);
    void RefreshTextureGeometry();

    ZKEffect* mEffect = nullptr;
    ZKCandyWidget* mParentWidget = nullptr;
    std::weak_ptr<const char> mParentWidgetLife;
    std::vector<ZKEffectChildRecord> mEffectChildren;
    // Kept by name; duplicates follow the first of their name.
    std::multimap<std::string, ZKCandyWidget*> mChildren;
    std::multimap<int32_t, ZKTexture*> mTextures;
    uint8_t mHidePending = 0;
    uint8_t mShowPending = 0;
    Sexy::Matrix3 mTransform;
    Sexy::Rect mScreenRect;
    uint64_t mTransformStamp = 0;
    uint8_t mTransformStale = 1;
    uint8_t mScreenRectStale = 1;
};

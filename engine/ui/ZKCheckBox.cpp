/*
 * Shows one of up to six textures according to the checked, disabled and hover state. Update hides
 * them all and reveals the chosen one, so a change of state appears only after the next Update.
 * The textures belong to the base widget; the two arrays here merely point at them.
 */
#include "engine/ui/ZKCheckBox.h"

#include "engine/media/ZKTexture.h"
#include "platform/framework/Graphics.h"
#include "platform/xml/Node.h"

#include <algorithm>

namespace {

// Tells LoadFromXml which element fills which slot of the checked or unchecked array.
struct LookElement {
    const char* mXPath;
    bool mChecked;
    int32_t mLook;
};

// The six textures, read in this order.
constexpr LookElement kLookElements[] = {
    {"texture[@id=\"normal\"]", false, ZKCheckBox::kNormal},
    {"texture[@id=\"over\"]", false, ZKCheckBox::kOver},
    {"texture[@id=\"disabled\"]", false, ZKCheckBox::kDisabled},
    {"texture[@id=\"check_normal\"]", true, ZKCheckBox::kNormal},
    {"texture[@id=\"check_over\"]", true, ZKCheckBox::kOver},
    {"texture[@id=\"check_disabled\"]", true, ZKCheckBox::kDisabled},
};

// A colour channel from a multiplier that scripts may set to anything.
int Channel(float factor)
{
    // Clamped first, then cut: 0.5 gives 127, and 3.0 gives 255.
    return int(255.0f * std::clamp(factor, 0.0f, 1.0f));
}

} // namespace

ZKCheckBox::ZKCheckBox(ZKCandyWidget* parent) : ZKCandyWidget(parent) {}

ZKCheckBox::~ZKCheckBox() = default;

void ZKCheckBox::LoadFromXml(const Dom::Node& node)
{
    // Must come first: it sets the width and height that the textures are loaded with.
    ZKCandyWidget::LoadFromXml(node);
    for (const LookElement& look : kLookElements) {
        const Dom::Node element = node.SelectSingleNode(look.mXPath);
        // A missing element is allowed; its slot is left as it was.
        if (!element)
            continue;
        auto* texture = new ZKTexture();
        texture->LoadFromXml(element, mWidth, mHeight);
        AddTexture(0, texture);
        (look.mChecked ? mCheckedTextures : mUncheckedTextures)[look.mLook] = texture;
    }
}

// Null for a look out of range and for one that was not loaded.
ZKTexture* ZKCheckBox::GetLookTexture(bool checked, int32_t look) const
{
    if (look < 0 || look >= kLooks)
        return nullptr;
    return (checked ? mCheckedTextures : mUncheckedTextures)[look];
}

void ZKCheckBox::SetChecked(bool checked)
{
    mChecked = checked;
    Invalidate();
}

void ZKCheckBox::Update()
{
    ZKCandyWidget::Update();
    for (int32_t look = 0; look < kLooks; ++look) {
        for (ZKTexture* texture : {mCheckedTextures[look], mUncheckedTextures[look]}) {
            if (texture != nullptr)
                texture->SetVisible(false);
        }
    }
    ZKTexture* const* shown = mChecked ? mCheckedTextures : mUncheckedTextures;
    ZKTexture* texture = shown[kNormal];
    // Disabled wins over hover. The hover look needs a texture that is present and not empty;
    // otherwise the normal one stays.
    if (mDisabled)
        texture = shown[kDisabled];
    else if (mIsOver && shown[kOver] != nullptr && !shown[kOver]->IsEmpty())
        texture = shown[kOver];
    if (texture != nullptr)
        texture->SetVisible(true);
}

void ZKCheckBox::Draw(Sexy::Graphics* g)
{
    const float alpha = std::clamp(GetTreeAlpha(), 0.0f, 1.0f);
    g->SetColorizeImages(true);
    // Set before the base draws, so the textures take both the tint and the tree's alpha.
    g->SetColor(Sexy::Color(Channel(mColorR), Channel(mColorG), Channel(mColorB), int(255.0f * alpha)));
    ZKCandyWidget::Draw(g);
}

void ZKCheckBox::MouseEnter()
{
    ZKCandyWidget::MouseEnter();
    Invalidate();
}

void ZKCheckBox::MouseLeave()
{
    ZKCandyWidget::MouseLeave();
    Invalidate();
}

void ZKCheckBox::MouseUp(int x, int y, int button, int clicks)
{
    // Handling the release may delete this box, so the token is taken beforehand and tested before
    // any member is touched again.
    const std::weak_ptr<const char> life = GetLifeToken();
    ZKCandyWidget::MouseUp(x, y, button, clicks);
    if (life.expired())
        return;
    // A release outside the box leaves the mark alone.
    if (mIsOver && !mDisabled)
        mChecked = !mChecked;
    Invalidate();
}

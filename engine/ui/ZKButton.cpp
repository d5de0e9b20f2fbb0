/*
 * Shows a button through state textures and a label, and reports the mouse to a listener by the
 * button's id. Each mouse handler lets the base widget act before the listener is told. Update
 * chooses which state textures are visible, so a change of mouse state reaches them at the next
 * update. The label is rendered into an image of its own, which Draw fills again only when Prepare
 * asks for it. A listener may delete the button, so handlers that go on after a callback check a
 * life token first.
 */
#include "engine/ui/ZKButton.h"

#include "engine/core/XmlAccess.h"
#include "engine/core/ZKEngine.h"
#include "engine/media/ZKSoundManager.h"
#include "engine/media/ZKTexture.h"
#include "platform/framework/ButtonListener.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/WidgetManager.h"
#include "platform/xml/Node.h"

namespace {

void PlaySound(const std::string& name)
{
    if (ZKSoundManager* sounds = ZKEngine::GetSoundManager())
        sounds->Play(name);
}

bool IsUsable(ZKTexture* texture)
{
    return texture != nullptr && !texture->IsEmpty();
}

// Tells whether a texture can replace the normal one. An additive texture only adds light to what
// lies beneath it, so an over texture of that kind is not shown alone.
bool IsUsablePlain(ZKTexture* texture)
{
    return IsUsable(texture) && !texture->IsAdditive();
}

} // namespace

ZKButton::ZKButton(ZKCandyWidget* parent, int32_t id, Sexy::ButtonListener* listener)
    : ZKCandyWidget(parent), mId(id), mListener(listener)
{
    mHasAlpha = true;
}

ZKButton::~ZKButton() = default;

// --- XML and settings ------------------------------------------------------------------------

void ZKButton::LoadFromXml(const Dom::Node& node, ZKEngine* engine)
{
    ZKCandyWidget::LoadFromXml(node);
    SetLabel(ZKTextLayers::ReadLabel(node));
    ZKTextLayers::ReadLayout(node, mLineSpacing, mJustify, mValign, mHOffset);
    XmlReadString(node, "snd_hover", mHoverSound, kXmlValueBytes);
    XmlReadString(node, "snd_click", mClickSound, kXmlValueBytes);
    ZKTextLayers::AddStateTextures(*this, node, {"normal", "over", "down", "disabled"});
    ZKTextLayers::LoadFromXml(node, [this](int32_t layer, const ZKTextLayers::Layer& attr) {
        SetTextAttr(layer, attr.mFont, attr.mColor, attr.mHoverColor, attr.mDisabledColor);
    });
}

void ZKButton::SetTextAttr(int32_t layer, Sexy::Font* font, const Sexy::Color& color,
                           const Sexy::Color& hoverColor, const Sexy::Color& disabledColor)
{
    // A false result leaves the rendered label as it is and asks for no redraw.
    if (!mLayers.Set(layer, {font, color, hoverColor, disabledColor}))
        return;
    mLabelImage.Invalidate();
    Invalidate();
}

void ZKButton::SetImage(const ZKImage& image)
{
    for (int32_t state = kNormal; state <= kDisabled; ++state) {
        if (ZKTexture* texture = GetStateTexture(state))
            texture->SetImage(image);
    }
    Invalidate();
}

void ZKButton::SetStateImage(const ZKImage& image, int32_t state)
{
    ZKTexture* texture = GetStateTexture(state);
    if (texture == nullptr)
        return;
    texture->SetImage(image);
    Invalidate();
}

void ZKButton::SetLabel(const std::u16string& label)
{
    mLabel = label;
    mLabelImage.Invalidate();
}

void ZKButton::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    // The label is written with mDisabled taken into account, so an image rendered before the
    // change no longer fits.
    mLabelImage.Invalidate();
}

void ZKButton::Deactivate()
{
    ZKCandyWidget::Deactivate();
    // A hidden button gives up its label image; the next Draw goes through Prepare again.
    mLabelImage.Drop();
}

// --- mouse -----------------------------------------------------------------------------------

void ZKButton::Touch()
{
    Invalidate();
    // Only marks the label; the rendering itself waits for the next Draw.
    mLabelImage.Invalidate();
}

void ZKButton::MouseEnter()
{
    ZKCandyWidget::MouseEnter();
    Touch();
    // The token does not keep the button alive. It expires when the listener deletes the button,
    // and mHoverSound must not be read after that.
    const std::weak_ptr<const char> life = GetLifeToken();
    if (mListener != nullptr)
        mListener->ButtonMouseEnter(mId);
    // Disabled buttons still answer the mouse with their hover sound.
    if (!life.expired())
        PlaySound(mHoverSound);
}

void ZKButton::MouseLeave()
{
    ZKCandyWidget::MouseLeave();
    Touch();
    // The listener is called last and no member is used afterwards, so no life token is needed
    // here.
    if (mListener != nullptr)
        mListener->ButtonMouseLeave(mId);
}

void ZKButton::MouseMove(int x, int y)
{
    ZKCandyWidget::MouseMove(x, y);
    if (mListener != nullptr)
        mListener->ButtonMouseMove(mId, x, y);
}

void ZKButton::MouseDown(int x, int y, int button, int clicks)
{
    // Taken before the base handler runs, since the button may already be gone when that returns.
    const std::weak_ptr<const char> life = GetLifeToken();
    ZKCandyWidget::MouseDown(x, y, button, clicks);
    if (life.expired())
        return;
    // A listener may close the screen the button is on.
    const std::string clickSound = mClickSound;
    if (!mDisabled) {
        if (mListener != nullptr)
            mListener->ButtonPressWithClicks(mId, clicks);
        // Plays from the local copy, so the click is heard even if the listener has just deleted
        // the button.
        PlaySound(clickSound);
    }
    if (!life.expired())
        Touch();
}

void ZKButton::MouseUp(int x, int y, int button, int clicks)
{
    const std::weak_ptr<const char> life = GetLifeToken();
    ZKCandyWidget::MouseUp(x, y, button, clicks);
    if (life.expired())
        return;
    const bool appHasFocus = mWidgetManager != nullptr && mWidgetManager->HasAppFocus();
    // A click counts only if the mouse is released over the button while the application has
    // focus; pressing and then dragging off it reports nothing.
    if (mIsOver && appHasFocus && !mDisabled && mListener != nullptr)
        mListener->ButtonClicked(mId);
    if (!life.expired())
        Touch();
}

// --- passes ----------------------------------------------------------------------------------

void ZKButton::ShowStateTexture()
{
    ZKTexture* textures[4];
    // The states index the array directly, so kNormal to kDisabled must run from 0 to 3. All are
    // hidden first, and the code below turns on just what the present state needs.
    for (int32_t state = kNormal; state <= kDisabled; ++state) {
        textures[state] = GetStateTexture(state);
        if (textures[state] != nullptr)
            textures[state]->SetVisible(false);
    }
    ZKTexture* normal = textures[kNormal];
    ZKTexture* over = textures[kOver];
    ZKTexture* down = textures[kDown];
    // A disabled button shows its disabled texture and no other; without that texture no state
    // picture is visible.
    if (textures[kDisabled] != nullptr)
        textures[kDisabled]->SetVisible(mDisabled);
    if (mDisabled)
        return;
    ZKTexture* shown = normal;
    // While pressed, the down texture is preferred, then a plain over texture, then the normal
    // one. An additive over texture is left hidden here.
    if (mIsDown) {
        if (IsUsable(down))
            shown = down;
        else if (IsUsablePlain(over))
            shown = over;
    } else if (mIsOver) {
        if (IsUsablePlain(over))
            shown = over;
        else if (IsUsable(over))
            over->SetVisible(true); // an additive over texture lights the normal one up
    } else if (over != nullptr) {
        // The over animation starts afresh at the next hover.
        over->SetFrame(0);
    }
    if (shown != nullptr)
        shown->SetVisible(true);
}

void ZKButton::Update()
{
    ZKCandyWidget::Update();
    ShowStateTexture();
    // Sent on every update while the button is held with the mouse over it. It stays last because
    // the listener may delete the button.
    if (mIsDown && mIsOver && !mDisabled && mListener != nullptr)
        mListener->ButtonHeldTick(mId);
}

Sexy::Rect ZKButton::GetLabelRect(int32_t width, int32_t height, int32_t labelHeight) const
{
    // mHOffset moves the label down in each case. With height 40, label height 16 and offset 2,
    // the top is (40 - 16) / 2 + 2 = 14 for 0 and 40 + 2 - 16 = 26 for 1; other values start at 2
    // and keep the full height. A centred label taller than the button starts above its top edge
    // when the offset is small.
    switch (mValign) {
    case 0:
        return Sexy::Rect(0, (height - labelHeight) / 2 + mHOffset, width, labelHeight);
    case 1:
        return Sexy::Rect(0, height + mHOffset - labelHeight, width, labelHeight);
    default:
        return Sexy::Rect(0, mHOffset, width, height);
    }
}

void ZKButton::RenderLabel()
{
    Sexy::Font* normal = mLayers.GetNormalFont();
    if (normal == nullptr)
        return;
    Sexy::MemoryImage* image = mLabelImage.GetImage();
    Sexy::Graphics g(image);
    g.SetFont(normal);
    const int32_t width = image->GetWidth();
    // Measured with the normal font set above and with the width and spacing used for writing, so
    // that the measured height fits the wrapped lines.
    const int32_t labelHeight = g.GetWordWrappedHeight(width, mLabel, mLineSpacing);
    mLayers.WriteWordWrapped(g, GetLabelRect(width, image->GetHeight(), labelHeight), mLabel, mLineSpacing,
                             mJustify, mDisabled);
}

void ZKButton::Draw(Sexy::Graphics* g)
{
    g->SetClipRect(GetClipRect());
    ApplyTreeAlpha(g);
    ZKCandyWidget::Draw(g);
    if (mLabel.empty())
        return;
    // The label is rendered at mPosWidth by mPosHeight and placed below with the widget's
    // transform, so moving the button does not by itself call for new text rendering.
    if (mLabelImage.Prepare(mPosWidth, mPosHeight))
        RenderLabel();
    // Set again because drawing the base widget may leave another clip on g; ZKTexture::Draw, for
    // one, sets its own.
    g->SetClipRect(GetClipRect());
    Sexy::Matrix3 transform;
    GetTransform(transform);
    mLabelImage.DrawMatrix(g, transform, mWidth, mHeight);
}

/*
 * Expands a label template into text and draws that text through a cached image. Update compares
 * the key values used last time with the current ones, rebuilds the text on a difference and picks
 * the background; Draw renders the lines again only when the cached image asks for it. Setters
 * therefore just store their value and invalidate the image, or mark the template as not
 * evaluated. A hidden label skips the key check, so its text catches up at the first Update that
 * finds it visible.
 */
#include "engine/ui/ZKText.h"

#include "engine/core/ZKEngine.h"
#include "engine/core/ZKTextTable.h"
#include "engine/effects/ZKEffect.h"
#include "engine/media/ZKTexture.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/os/TextEncoding.h"
#include "platform/xml/Node.h"

#include <algorithm>

namespace {

std::u16string KeyValue(const std::string& key)
{
    // Without a key table each placeholder shows gEmptyText.
    ZKTextTable* keys = ZKEngine::GetKeyTable();
    return keys != nullptr ? keys->GetEntry(key) : gEmptyText;
}

} // namespace

ZKText::ZKText(ZKCandyWidget* parent, ZKEngine*) : ZKCandyWidget(parent) {}

ZKText::~ZKText() = default;

// --- XML -------------------------------------------------------------------------------------

void ZKText::LoadFromXml(const Dom::Node& node, ZKEngine* engine)
{
    ZKCandyWidget::LoadFromXml(node);
    SetLabel(ZKTextLayers::ReadLabel(node));
    ZKTextLayers::ReadLayout(node, mLineSpacing, mJustify, mValign, mHOffset);
    // Each layer goes through the virtual SetTextAttr, so a derived class sees the loaded fonts
    // and colours too.
    ZKTextLayers::LoadFromXml(node, [this](int32_t layer, const ZKTextLayers::Layer& attr) {
        SetTextAttr(layer, attr.mFont, attr.mColor, attr.mDisabledColor);
    });
    ZKTextLayers::AddStateTextures(*this, node, {"normal", "disabled"});
}

// --- settings --------------------------------------------------------------------------------

void ZKText::SetLabel(const std::u16string& label)
{
    mLabel = label;
    // The old keys belong to the old template. mText keeps the former text until UpdateLabel
    // builds the new one.
    mKeyCache.clear();
    mEvaluated = 0;
}

void ZKText::SetTextAttr(int32_t layer, Sexy::Font* font, const Sexy::Color& color,
                         const Sexy::Color& disabledColor)
{
    if (mLayers.Set(layer, {font, color, color, disabledColor}))
        mTextImage.Invalidate();
}

void ZKText::SetVisibleChars(int32_t count)
{
    mVisibleChars = count;
    mTextImage.Invalidate();
}

void ZKText::SetImage(const ZKImage& image)
{
    for (int32_t layer = 0; layer < 2; ++layer) {
        if (ZKTexture* texture = GetTexture(layer, 0))
            texture->SetImage(image);
    }
}

void ZKText::SetStateImage(int32_t state, const ZKImage& image, const Sexy::Rect& source)
{
    if (state != 0 && state != 1)
        return;
    if (ZKTexture* texture = GetTexture(state, 0)) {
        texture->SetImage(image);
        texture->SetRect(source);
    }
}

void ZKText::SetDisabled(bool disabled)
{
    // The colours are part of the rendered image, so a change of state needs a new rendering.
    Widget::SetDisabled(disabled);
    mTextImage.Invalidate();
}

void ZKText::Deactivate()
{
    ZKCandyWidget::Deactivate();
    mTextImage.Drop();
}

// --- the text --------------------------------------------------------------------------------

bool ZKText::KeyValuesChanged() const
{
    // Only keys used by the current text are compared; other changes in the table cause no
    // rebuild.
    return std::any_of(mKeyCache.begin(), mKeyCache.end(),
                       [](const auto& entry) { return KeyValue(entry.first) != entry.second; });
}

// Copies the template and replaces each closed pair of percent signs by its key's value: with pts
// set to 120, "Score %pts%!" becomes "Score 120!". An inserted value is not searched for further
// placeholders. Text after an opening sign that is never closed is left out, so "50% off" gives
// "50".
void ZKText::BuildText()
{
    mKeyCache.clear();
    mText.clear();
    bool inKey = false;
    std::u16string key;
    for (const char16_t c : mLabel) {
        if (!inKey) {
            if (c == u'%') {
                inKey = true;
                key.clear();
            } else {
                mText += c;
            }
            continue;
        }
        if (c != u'%') {
            key += c;
            continue;
        }
        // Keys are narrow text, as the scripts set them.
        const std::string narrow = zk::os::Utf16ToUtf8(key);
        const std::u16string value = KeyValue(narrow);
        mText += value;
        // A key used twice is looked up twice but kept once.
        mKeyCache[narrow] = value;
        inKey = false;
    }
}

void ZKText::UpdateLabel()
{
    if (mEvaluated && KeyValuesChanged())
        mEvaluated = 0;
    if (!mEvaluated) {
        // Set before the event fires: if a handler calls SetLabel, the flag returns to 0 and the
        // next update builds again.
        mEvaluated = 1;
        mTextImage.Invalidate();
        BuildText();
        if (ZKEffect* effect = GetEffect())
            effect->FireEvent("onchange");
    }
    const int32_t length = int32_t(mText.size());
    // A count an effect or a caller left behind shows until this step gives the whole text back.
    if (mVisibleChars != length) {
        mVisibleChars = length;
        mTextImage.Invalidate();
    }
}

// --- passes ----------------------------------------------------------------------------------

void ZKText::ShowStateTexture()
{
    ZKTexture* normal = GetTexture(0, 0);
    ZKTexture* disabled = GetTexture(1, 0);
    // The disabled background needs a picture of its own; without one the normal background stays
    // visible in both states.
    const bool showDisabled = mDisabled && disabled != nullptr && !disabled->IsEmpty();
    if (normal != nullptr)
        normal->SetVisible(!showDisabled);
    if (disabled != nullptr)
        disabled->SetVisible(showDisabled);
}

void ZKText::Update()
{
    // The label comes first because it resets the character count; a count set during the base
    // class update then lasts until the draw.
    if (IsVisibleInTree())
        UpdateLabel();
    ShowStateTexture();
    ZKCandyWidget::Update();
}

Sexy::Rect ZKText::GetTextRect(int32_t width, int32_t height, int32_t textHeight) const
{
    // With height 100, text height 40 and offset 5, the top is 5, 35 or 65 for top, centre and
    // bottom. Text higher than the image gets a negative top when centred or at the bottom, before
    // the offset is added.
    switch (mValign) {
    case -1:
        return Sexy::Rect(0, mHOffset, width, height);
    case 0:
        return Sexy::Rect(0, (height - textHeight) / 2 + mHOffset, width, textHeight);
    case 1:
        return Sexy::Rect(0, height - textHeight + mHOffset, width, textHeight);
    default:
        return Sexy::Rect(0, 0, 0, 0);
    }
}

void ZKText::RenderText()
{
    Sexy::Font* normal = mLayers.GetNormalFont();
    if (normal == nullptr)
        return;
    Sexy::MemoryImage* image = mTextImage.GetImage();
    Sexy::Graphics g(image);
    g.SetFont(normal);
    const int32_t width = image->GetWidth();
    const int32_t height = image->GetHeight();
    // The whole text decides the height, so a text typed in does not move while it grows.
    const int32_t textHeight = g.GetWordWrappedHeight(width, mText, mLineSpacing);
    // A caller may set any count, so it is limited to the text's length before the cut.
    const size_t shown = size_t(std::clamp<int32_t>(mVisibleChars, 0, int32_t(mText.size())));
    mLayers.WriteWordWrapped(g, GetTextRect(width, height, textHeight), mText.substr(0, shown),
                             mLineSpacing, mJustify, mDisabled);
}

void ZKText::Draw(Sexy::Graphics* g)
{
    ApplyTreeAlpha(g);
    ZKCandyWidget::Draw(g);
    if (mText.empty())
        return;
    // The text is wrapped for mPosWidth and mPosHeight, while mWidth and mHeight only enter the
    // final drawing, so a change of those two alone does not move the line breaks.
    if (mTextImage.Prepare(mPosWidth, mPosHeight))
        RenderText();
    g->SetClipRect(GetClipRect());
    Sexy::Matrix3 transform;
    GetTransform(transform);
    mTextImage.DrawMatrix(g, transform, mWidth, mHeight);
}

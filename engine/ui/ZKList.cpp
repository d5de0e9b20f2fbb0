/*
 * Draws lines of text as a scrolling list with a selected and an active line, using a kept picture
 * that is rendered again only when needed. With a scroll bar, the bar's mPosition is the source of
 * the top line: Update and RenderLines copy it, and MouseDown writes its own change back. Without
 * one, ClampTopLine keeps mTopLine in range. The bar comes either from XML through LoadScrollBar
 * or from the descriptions in mScrollTextures through MakeScrollbar. Changes to lines, colours or
 * marked items only invalidate the picture, and the next Draw renders it.
 */
#include "engine/ui/ZKList.h"

#include "engine/core/XmlAccess.h"
#include "engine/core/ZKEngine.h"
#include "engine/media/ZKImageRegistry.h"
#include "engine/ui/ZKButton.h"
#include "engine/ui/ZKScrollBar.h"
#include "platform/framework/Font.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/xml/Node.h"

#include <algorithm>

ZKList::ZKList(ZKCandyWidget* parent) : ZKCandyWidget(parent) {}

ZKList::~ZKList() = default;

// --- XML -------------------------------------------------------------------------------------

void ZKList::LoadFromXml(const Dom::Node& node, ZKEngine* engine)
{
    XmlReadInt(node, "line_spacing", mLineHeight);
    XmlReadInt(node, "left", mLeftIndent);
    ZKTextLayers::XmlReadColor(node, "sel_color", mSelectionColor);
    ZKCandyWidget::LoadFromXml(node);
    if (const Dom::Node element = node.SelectSingleNode("element[@name=\"scroll\"]"))
        LoadScrollBar(element, engine);
    ZKTextLayers::LoadFromXml(node, [this](int32_t layer, const ZKTextLayers::Layer& attr) {
        SetTextAttr(layer, attr.mFont, attr.mColor, attr.mDisabledColor);
    });
    ZKTextLayers::AddStateTextures(*this, node, {"normal", "disabled"});
    if (const Dom::Node element = node.SelectSingleNode("texture[@id=\"check\"]"))
        LoadCheck(element);
    // Comes last, because the resize computes the scroll range from the line height and the bar
    // loaded above.
    Resize(int(mPosX), int(mPosY), int(mPosWidth), int(mPosHeight));
}

void ZKList::LoadScrollBar(const Dom::Node& element, ZKEngine* engine)
{
    mScrollBar = new ZKScrollBar(this);
    mScrollBar->LoadFromXml(element, engine);
    AddChild("scroll", mScrollBar);
    const int32_t barWidth = mScrollBar->mWidth;
    // The bar lies inside the list at its right edge: in a list 200 wide, a bar 16 wide starts at
    // 184.
    mScrollBar->Resize(mWidth - barWidth, 0, barWidth, mHeight);
    ZKButton* up = mScrollBar->GetUp();
    ZKButton* down = mScrollBar->GetDown();
    if (up != nullptr)
        up->Move(0, 0);
    if (down != nullptr)
        down->Move(0, mHeight - down->mHeight);
    mScrollBar->mX1 = 0;
    mScrollBar->mX2 = 0;
    // The two values are the lower edge of the up button and the upper edge of the down button.
    // For a list 100 high with buttons of 16 they are 16 and 84.
    mScrollBar->mY1 = up != nullptr ? up->mHeight : 0;
    mScrollBar->mY2 = down != nullptr ? mHeight - down->mHeight : 0;
}

void ZKList::LoadCheck(const Dom::Node& element)
{
    std::string id;
    ZKImageRegistry* registry = ZKEngine::GetImageRegistry();
    if (registry != nullptr && XmlReadString(element, "texture", id, kXmlValueBytes))
        mCheck.SetImage(registry->Find(id, false));
    int32_t u = 0;
    int32_t v = 0;
    XmlReadLong(element, "u", u);
    XmlReadLong(element, "v", v);
    // The image gives the default size; an unknown image gives none. It is held again only
    // while the list shows.
    const Sexy::MemoryImage* image = mCheck.GetFirstImage();
    // The default reaches from the offset to the image's edge: an image 64 wide with u = 48 gives
    // 16. Width and height attributes read below replace it.
    int32_t width = image != nullptr ? image->GetWidth() - u : 0;
    int32_t height = image != nullptr ? image->GetHeight() - v : 0;
    // The image pointer must not be used after this; the sizes have been taken from it above.
    mCheck.ReleaseFrames();
    XmlReadLong(element, "width", width);
    XmlReadLong(element, "height", height);
    mCheck.SetRect(Sexy::Rect(u, v, width, height));
}

// --- settings --------------------------------------------------------------------------------

void ZKList::SetTextAttr(int32_t layer, Sexy::Font* font, const Sexy::Color& color,
                         const Sexy::Color& disabledColor)
{
    if (!mLayers.Set(layer, {font, color, color, disabledColor}))
        return;
    // The normal font's height replaces a line height read earlier from "line_spacing". A null
    // font leaves the line height as it is.
    if (layer == ZKTextLayers::kNormal && font != nullptr)
        mLineHeight = font->GetHeight();
    mTextImage.Invalidate();
}

void ZKList::SetImage(const ZKImage& image)
{
    for (ZKTexture& texture : mStateTextures)
        texture.SetImage(image);
}

int32_t ZKList::GetPageLines() const
{
    // Only whole lines count: a height of 100 with lines of 30 gives 3. A line height of 0 gives
    // no lines instead of a division by zero.
    return mLineHeight > 0 ? mHeight / mLineHeight : 0;
}

void ZKList::ResetRange()
{
    if (mScrollBar == nullptr)
        return;
    // The range is the highest top line that still fills the page: 10 lines with 3 to a page give
    // 7, and a list shorter than its page gives 0. The position goes back to 0, so adding a line
    // or resizing returns a list with a bar to its top.
    mScrollBar->SetRange(std::max(int32_t(mLines.size()) - GetPageLines(), 0));
    mScrollBar->mPosition = 0;
}

void ZKList::ClampTopLine()
{
    // With a bar nothing is done here, as the top line is copied from the bar.
    if (mScrollBar == nullptr)
        mTopLine = std::clamp(mTopLine, 0, std::max(int32_t(mLines.size()) - GetPageLines(), 0));
}

void ZKList::AddLine(const std::u16string& line)
{
    mLines.push_back(line);
    mTextImage.Invalidate();
    ResetRange();
    ClampTopLine();
}

void ZKList::Clear()
{
    mLines.clear();
    mTextImage.Invalidate();
    if (mScrollBar != nullptr)
        mScrollBar->SetRange(0);
    ClampTopLine();
}

void ZKList::SetActiveItem(int32_t index)
{
    // The index is not checked. One that matches no line, such as -1, marks nothing.
    mActiveItem = index;
    mTextImage.Invalidate();
}

void ZKList::SetSelectedItem(int32_t index)
{
    mSelectedItem = index;
    mTextImage.Invalidate();
}

void ZKList::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    // The text colour depends on the disabled state and is part of the kept picture.
    mTextImage.Invalidate();
}

void ZKList::Resize(int x, int y, int width, int height)
{
    ZKCandyWidget::Resize(x, y, width, height);
    ResetRange();
    mTextImage.Drop();
}

void ZKList::Activate()
{
    ZKCandyWidget::Activate();
    // Each hold taken here is given back in Deactivate, so the images are held only while the list
    // is active.
    for (ZKTexture& texture : mStateTextures)
        texture.AcquireFrames();
    mCheck.AcquireFrames();
}

void ZKList::Deactivate()
{
    ZKCandyWidget::Deactivate();
    for (ZKTexture& texture : mStateTextures)
        texture.ReleaseFrames();
    mCheck.ReleaseFrames();
    mTextImage.Drop();
}

// --- the scroll bar of the script lists ------------------------------------------------------

ZKButton* ZKList::MakeScrollButton(int32_t id, int32_t firstTexture)
{
    // The bar is both parent and listener, so it has to exist before its buttons. The size comes
    // from the first description of the button's group.
    auto* button = new ZKButton(mScrollBar, id, mScrollBar);
    const ZKTextureSpec& normal = mScrollTextures[firstTexture];
    button->Resize(0, 0, normal.mWidth, normal.mHeight);
    mScrollBar->SetButton(id, button);
    return button;
}

void ZKList::MakeScrollbar()
{
    // Made again, the bar replaces the one before.
    if (mScrollBar != nullptr) {
        // The child is taken out before the delete, or the list would keep a pointer to a
        // destroyed widget.
        RemoveChild("scroll");
        delete mScrollBar;
    }
    mScrollBar = new ZKScrollBar(this);
    ZKButton* up = MakeScrollButton(ZKScrollBar::kUp, 0);
    ZKButton* down = MakeScrollButton(ZKScrollBar::kDown, 4);
    ZKButton* slider = MakeScrollButton(ZKScrollBar::kSlider, 8);
    AddChild("scroll", mScrollBar);
    // The order has to match the first textures 0, 4 and 8 given above. Each button has four
    // descriptions, so state 3 of the slider is entry 2 * 4 + 3 = 11.
    ZKButton* buttons[] = {up, down, slider};
    for (int32_t group = 0; group < 3; ++group) {
        for (int32_t state = 0; state < 4; ++state) {
            const ZKTextureSpec& spec = mScrollTextures[group * 4 + state];
            // A description never set names no image: it must not enter the registry.
            ZKTexture* texture = spec.mImageId.empty() ? new ZKTexture() : CreateTexture(spec);
            if (spec.mImageId.empty())
                texture->SetRect(Sexy::Rect(spec.mU, spec.mV, spec.mWidth, spec.mHeight));
            buttons[group]->AddTexture(state, texture);
        }
    }
    // As wide as its buttons, beside the list.
    const int32_t barWidth = up->mWidth;
    // Unlike the bar from XML, this one starts at the list's right edge, shifted by
    // mScrollBarOffset.
    mScrollBar->Resize(mWidth + mScrollBarOffset, 0, barWidth, mHeight);
    // The end buttons straddle the list's edges. With buttons 20 high and a list of 200, up starts
    // at -10 and down at 190, and mY1 and mY2 become 10 and 190.
    up->Move(0, -(up->mHeight / 2));
    down->Move(0, mHeight - down->mHeight / 2);
    mScrollBar->mX1 = 0;
    mScrollBar->mX2 = 0;
    mScrollBar->mY1 = up->mHeight / 2;
    mScrollBar->mY2 = down->mY;
    mScrollBar->SetVisible(true);
    for (ZKButton* button : buttons)
        button->SetVisible(true);
}

// --- passes ----------------------------------------------------------------------------------

void ZKList::ShowBackground()
{
    ZKTexture* normal = GetTexture(0, 0);
    ZKTexture* disabled = GetTexture(1, 0);
    // Asked at every update, also while hidden: the handle tells without loading the image.
    const bool showDisabled = mDisabled && disabled != nullptr && !disabled->IsEmpty();
    // Only one of the two backgrounds shows. A disabled list whose disabled texture has no image
    // keeps the normal one.
    if (normal != nullptr)
        normal->SetVisible(!showDisabled);
    if (disabled != nullptr)
        disabled->SetVisible(showDisabled);
}

void ZKList::Update()
{
    if (mScrollBar != nullptr)
        mTopLine = mScrollBar->mPosition;
    ShowBackground();
    ZKCandyWidget::Update();
}

void ZKList::MouseDown(int x, int y, int button, int clicks)
{
    if (mLineHeight <= 0)
        return;
    const int32_t line = y / mLineHeight + mTopLine;
    if (line >= 0 && line < int32_t(mLines.size()))
        mSelectedItem = line;
    // A line cut at the bottom scrolls into view.
    if ((mSelectedItem - mTopLine + 1) * mLineHeight > mHeight) {
        // In a height of 100 with lines of 30, the fourth visible line ends at 120 and is cut, so
        // the list moves up by one line. The bar has to learn of it, or the next Update would copy
        // its old position back.
        ++mTopLine;
        if (mScrollBar != nullptr)
            mScrollBar->mPosition = mTopLine;
    }
    mTextImage.Invalidate();
}

void ZKList::DrawLine(Sexy::Graphics& g, int32_t index, int32_t y)
{
    // The order sets what lies on top: selection bar, then check mark, then text.
    if (index == mSelectedItem) {
        g.SetColor(mSelectionColor);
        g.FillRect(0, y, mWidth + mLeftIndent, mLineHeight);
    }
    if (index == mActiveItem) {
        const Sexy::Rect check = mCheck.GetRect();
        // The mark is centred in the line: 16 high in a line of 30, it starts 7 below the line's
        // top.
        mCheck.DrawStretched(&g, Sexy::Rect(mCheckOffset, y + (mLineHeight - check.mHeight) / 2, check.mWidth,
                                            check.mHeight));
    }
    for (int32_t layer = 0; layer < ZKTextLayers::kCount; ++layer) {
        const ZKTextLayers::Layer& attr = mLayers.Get(layer);
        if (attr.mFont == nullptr)
            continue;
        g.SetFont(attr.mFont);
        g.SetColor(mDisabled ? attr.mDisabledColor : attr.mColor);
        g.SetClipRect(0, 0, mWidth, mHeight);
        g.DrawString(mLines[size_t(index)], mLeftIndent, y + attr.mFont->GetAscent());
    }
}

void ZKList::RenderLines()
{
    if (mScrollBar != nullptr)
        mTopLine = mScrollBar->mPosition;
    ClampTopLine();
    Sexy::Graphics g(mTextImage.GetImage());
    if (mHeight > 0 && mLineHeight > 0) {
        int32_t y = 0;
        // The max keeps a negative position taken from the bar from indexing before the first
        // line.
        for (int32_t i = std::max(mTopLine, 0); i < int32_t(mLines.size()); ++i) {
            DrawLine(g, i, y);
            y += mLineHeight;
            // A line that starts inside the list is still drawn, even if cut: with a height of 100
            // and lines of 30, lines start at 0, 30, 60 and 90.
            if (y >= mHeight)
                break;
        }
    }
    // Runs at each rendering, even when there was no line to draw.
    OnRedraw();
}

void ZKList::Draw(Sexy::Graphics* g)
{
    ApplyTreeAlpha(g);
    // The base draws first, so that the text lies over the background.
    ZKCandyWidget::Draw(g);
    if (mTextImage.Prepare(mPosWidth, mPosHeight))
        RenderLines();
    // The transform is applied to the finished picture, and the clip follows the transformed
    // rectangle.
    Sexy::Matrix3 transform;
    GetTransform(transform);
    g->SetClipRect(GetTransformedRect(transform));
    mTextImage.DrawMatrix(g, transform, mWidth, mHeight);
}

/*
 * Draws a row of equal segments, choosing the fill or the empty texture for each by its place in
 * the row. Loading gives both textures the same segment width, and Draw reads that width back from
 * the fill texture's rectangle. Both textures are acquired and released together with the widget's
 * visibility.
 */
#include "engine/ui/ZKBar.h"

#include "engine/core/XmlAccess.h"
#include "engine/core/ZKEngine.h"
#include "engine/media/ZKImageRegistry.h"
#include "platform/framework/Graphics.h"
#include "platform/xml/Node.h"

ZKBar::ZKBar(ZKCandyWidget* parent) : ZKCandyWidget(parent) {}

ZKBar::~ZKBar() = default;

void ZKBar::LoadFromXml(const Dom::Node& node, ZKEngine* engine)
{
    ZKCandyWidget::LoadFromXml(node);
    // Without a segment width the bar has no segments and draws nothing.
    int32_t segmentWidth = 0;
    XmlReadInt(node, "seg_width", segmentWidth);
    LoadSegmentTexture(node, "texture[@id=\"fill\"]", segmentWidth, mFill);
    LoadSegmentTexture(node, "texture[@id=\"empty\"]", segmentWidth, mEmpty);
}

void ZKBar::LoadSegmentTexture(const Dom::Node& node, const char* xpath, int32_t segmentWidth,
                               ZKTexture& texture)
{
    const Dom::Node element = node.SelectSingleNode(xpath);
    std::string id;
    ZKImageRegistry* registry = ZKEngine::GetImageRegistry();
    // A missing piece leaves this texture without an image, and Draw needs both textures, so the
    // whole bar then stays blank.
    if (!element || registry == nullptr || !XmlReadString(element, "texture", id, kXmlValueBytes))
        return;
    int32_t u = 0;
    int32_t v = 0;
    int32_t height = mHeight;
    XmlReadInt(element, "u", u);
    XmlReadInt(element, "v", v);
    XmlReadInt(element, "height", height);
    texture.SetImage(registry->Find(id, false));
    texture.SetRect(Sexy::Rect(u, v, segmentWidth, height));
}

void ZKBar::SetImage(const ZKImage& image)
{
    mEmpty.SetImage(image);
    mFill.SetImage(image);
}

void ZKBar::Activate()
{
    ZKCandyWidget::Activate();
    mFill.AcquireFrames();
    mEmpty.AcquireFrames();
}

void ZKBar::Deactivate()
{
    ZKCandyWidget::Deactivate();
    mFill.ReleaseFrames();
    mEmpty.ReleaseFrames();
}

float ZKBar::GetTreeScale() const
{
    float scale = 1.0f;
    // The walk starts with the bar itself: a scale of 0.5 under parents of 2 and 1.5 gives 1.5.
    for (const ZKCandyWidget* w = this; w != nullptr; w = w->GetParentWidget())
        scale *= w->mScale;
    return scale;
}

bool ZKBar::IsSegmentFilled(int32_t i, int32_t n) const
{
    // Held as floats: a maximum of 0 gives an infinite fraction for a positive value, and no
    // number at all for 0, which fills nothing.
    const float fraction = float(mValue) / float(mMax);
    // The segment's left edge is compared. For value 3 of 10 and 5 segments, edges 0 and 0.2 lie
    // below 0.3 and are filled, while 0.4 is not. A full value fills the whole row.
    return float(i) / float(n) < fraction;
}

void ZKBar::Draw(Sexy::Graphics* g)
{
    ApplyTreeAlpha(g);
    const float scale = GetTreeScale();
    if (mFill.IsEmpty() || mEmpty.IsEmpty())
        return;
    const int32_t segmentWidth = mFill.GetRect().mWidth;
    if (segmentWidth <= 0)
        return;
    // Only whole segments count: a width of 100 with segments of 30 gives 3. The count comes from
    // the unscaled width; at scale 0.5 each segment is then drawn 15 wide.
    const int32_t count = mWidth / segmentWidth;
    const int32_t width = int32_t(scale * float(segmentWidth));
    int32_t x = 0;
    for (int32_t i = 0; i < count; ++i) {
        ZKTexture& texture = IsSegmentFilled(i, count) ? mFill : mEmpty;
        texture.DrawStretched(g, Sexy::Rect(x, 0, width, mHeight));
        // Advancing by the same truncated width keeps the segments touching, without gaps from
        // rounding.
        x += width;
    }
}

/*
 * Draws a slider as two stretched textures, the track first and the thumb over it, both faded by
 * the alpha of the widget tree.
 */
#include "game/app/ZKBar3.h"

#include "platform/framework/Graphics.h"

ZKBar3::ZKBar3(ZKCandyWidget* parent) : ZKBar(parent) {}

float ZKBar3::GetHalfThumb()
{
    return static_cast<float>(GetThumbTexture().GetRect().mWidth) * 0.5f;
}

void ZKBar3::Draw(Sexy::Graphics* g)
{
    g->SetColorizeImages(true);
    g->SetColor(Sexy::Color(255, 255, 255, static_cast<int>(255.0f * GetTreeAlpha())));
    ZKTexture& track = GetTrackTexture();
    ZKTexture& thumb = GetThumbTexture();
    if (track.IsEmpty() || thumb.IsEmpty())
        return;
    const float scale = GetTreeScale();
    const float half = GetHalfThumb();
    const Sexy::Rect thumbRect = thumb.GetRect();
    // With a thumb 20 wide, half is 10: a bar 200 wide at scale 1 gets a track from x 10, 180
    // wide. The scale changes widths only.
    track.DrawStretched(g, Sexy::Rect(static_cast<int>(half),
                                      static_cast<int>(static_cast<float>(thumbRect.mHeight) * 0.5f + 1.5f),
                                      static_cast<int>(static_cast<float>(mWidth) * scale - 2.0f * half),
                                      track.GetRect().mHeight));
    // With that thumb a value of 50 puts the left edge at 40.
    thumb.DrawStretched(g, Sexy::Rect(static_cast<int>(static_cast<float>(GetValue()) - half), 0,
                                      static_cast<int>(static_cast<float>(thumbRect.mWidth) * scale),
                                      thumbRect.mHeight));
}

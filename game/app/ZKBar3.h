#pragma once
// The track and thumb of a script slider: the fill texture stretched along the slider between
// half a thumb from either end, and the empty texture as the thumb centred on the position. The
// maximum and the position are the bar's own (SetMax, SetValue), the position in pixels.
#include "engine/ui/ZKBar.h"

class ZKBar3 : public ZKBar {
public:
    explicit ZKBar3(ZKCandyWidget* parent);

    // Nothing while either texture has no image.
    void Draw(Sexy::Graphics* g) override;

    ZKTexture& GetTrackTexture() { return GetFillTexture(); }
    ZKTexture& GetThumbTexture() { return GetEmptyTexture(); }
    // Half the thumb texture's width: the thumb's reach on either side of the position.
    float GetHalfThumb();
};

#pragma once
// A segmented progress bar: its kit width is divided into segments of one width, each drawn with
// the "fill" or the "empty" texture by value / maximum. It draws in its kit coordinates: its
// segments widen and narrow with the scales up the tree, nothing else of the transform applies.
#include "engine/media/ZKTexture.h"
#include "engine/ui/ZKCandyWidget.h"

class ZKEngine;
class ZKImage;

class ZKBar : public ZKCandyWidget {
public:
    explicit ZKBar(ZKCandyWidget* parent);
    ~ZKBar() override;

    void Draw(Sexy::Graphics* g) override;
    void Activate() override;
    void Deactivate() override;

    virtual void SetMax(int32_t maximum) { mMax = maximum; }
    virtual void SetValue(int32_t value) { mValue = value; }
    virtual void LoadFromXml(const Dom::Node& node, ZKEngine* engine);
    // Both segment textures take the image.
    virtual void SetImage(const ZKImage& image);

    int32_t GetMax() const { return mMax; }
    int32_t GetValue() const { return mValue; }
    // Whether segment i of n shows the fill texture.
    bool IsSegmentFilled(int32_t i, int32_t n) const;
    ZKTexture& GetFillTexture() { return mFill; }
    ZKTexture& GetEmptyTexture() { return mEmpty; }

protected:
    // The scale times that of every engine ancestor.
    float GetTreeScale() const;

private:
    void LoadSegmentTexture(const Dom::Node& node, const char* xpath, int32_t segmentWidth, ZKTexture& texture);

    int32_t mMax = 0;
    int32_t mValue = 0;
    ZKTexture mFill;
    ZKTexture mEmpty;
};

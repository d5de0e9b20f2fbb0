#pragma once
// The horizontal slider: a value from 0 to a maximum, set by a press inside its mouse zone, shown
// by a thumb placed along its width and by a bar child that receives the maximum and the value.
// Its children ("back", "bar", "thumb") never take the mouse: presses on them reach the slider.
#include "engine/ui/ZKCandyWidget.h"

class ZKBar;
class ZKEngine;
class ZKText;

class ZKSlider : public ZKCandyWidget {
public:
    explicit ZKSlider(ZKCandyWidget* parent);
    ~ZKSlider() override;

    // Keeps the value within 0 to the maximum and places the thumb.
    void Update() override;
    void Draw(Sexy::Graphics* g) override;
    // A press sets the value unless the slider is disabled.
    void MouseDown(int x, int y, int button, int clicks) override;
    void Activate() override;
    void Deactivate() override;
    void AddChild(const std::string& name, ZKCandyWidget* child) override;

    virtual void LoadFromXml(const Dom::Node& node, ZKEngine* engine);
    // x, y in the slider's own pixels; nothing outside the mouse zone.
    virtual void SetValueFromPoint(int x, int y);
    virtual void SetMax(int32_t maximum);
    // Not clamped here: the next update of a visible slider does that.
    virtual void SetValue(int32_t value);
    virtual int32_t GetValue() const { return mValue; }

    int32_t GetMax() const { return mMax; }
    ZKBar* GetBar() const { return mBar; }
    ZKCandyWidget* GetThumb() const { return mThumb; }
    ZKCandyWidget* GetBack() const { return mBack; }

    // The mouse zone and its dead zones, in the slider's pixels.
    int32_t mZoneX = 0;
    int32_t mZoneY = 0;
    int32_t mZoneWidth = 0;
    int32_t mZoneHeight = 0;
    int32_t mDeadZone1 = 0;
    int32_t mDeadZone2 = 0;
    // The thumb's x as loaded: its travel keeps this far from both ends.
    int32_t mThumbMargin = 0;

protected:
    int32_t mMax = 0;
    int32_t mValue = 0;
    // The script slider's bar is a script bar: both are bars.
    ZKBar* mBar = nullptr;
    ZKCandyWidget* mThumb = nullptr;
    ZKCandyWidget* mBack = nullptr;
};

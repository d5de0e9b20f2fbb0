#pragma once
// The scroll bar of a list: an up and a down button that move the position by one, and a slider
// button that shows it between (x1, y1) and (x2, y2). Without a range to scroll its three
// buttons hide.
#include "engine/ui/ZKCandyWidget.h"
#include "platform/framework/ButtonListener.h"

class ZKButton;
class ZKEngine;

class ZKScrollBar : public ZKCandyWidget, public Sexy::ButtonListener {
public:
    enum ButtonId { kUp = 1, kDown = 2, kSlider = 3 };

    explicit ZKScrollBar(ZKCandyWidget* parent);
    ~ZKScrollBar() override;

    // Keeps the position within the range and moves the slider to it.
    void Update() override;
    // The buttons draw themselves.
    void Draw(Sexy::Graphics* g) override {}
    // Hides (true) or shows the three buttons; the bar's own flag stays as it is.
    void SetDisabled(bool disabled) override;
    void OnShow() override {}
    void OnHide() override {}
    void Activate() override {}
    void Deactivate() override {}

    virtual void LoadFromXml(const Dom::Node& node, ZKEngine* engine);

    void ButtonPress(int id) override;

    // The largest position; without one the buttons hide.
    void SetRange(int32_t maximum);
    // Becomes the button of that role and a child under its name ("up", "down", "slider").
    void SetButton(int32_t id, ZKButton* button);

    int32_t GetRange() const { return mRangeMax; }
    ZKButton* GetUp() const { return mUp; }
    ZKButton* GetDown() const { return mDown; }
    ZKButton* GetSlider() const { return mSlider; }

    int32_t mPosition = 0;
    // The slider's travel: its left edge from x1 to x2, its top from y1 to y2 less its height.
    int32_t mX1 = 0;
    int32_t mX2 = 0;
    int32_t mY1 = 0;
    int32_t mY2 = 0;

private:
    ZKButton* mUp = nullptr;
    ZKButton* mDown = nullptr;
    ZKButton* mSlider = nullptr;
    int32_t mRangeMax = 0;
};

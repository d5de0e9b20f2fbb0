#pragma once
// The push button: state textures in layers 0 normal, 1 over, 2 down, 3 disabled, a
// word-wrapped label in three text layers, a hover and a click sound, and a listener that hears
// of entering, leaving, moving, pressing, holding and clicking, each with the button's id.
#include "engine/ui/ZKCandyWidget.h"
#include "engine/ui/ZKTextImage.h"
#include "engine/ui/ZKTextLayers.h"

#include <string>

class ZKEngine;
class ZKImage;

namespace Sexy {
class ButtonListener;
}

class ZKButton : public ZKCandyWidget {
public:
    enum State { kNormal = 0, kOver = 1, kDown = 2, kDisabled = 3 };

    // The listener must outlive the button; the dialog that makes a button is both.
    ZKButton(ZKCandyWidget* parent, int32_t id, Sexy::ButtonListener* listener);
    ~ZKButton() override;

    void Update() override;
    void Draw(Sexy::Graphics* g) override;
    // The label shows the disabled colours at once.
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clicks) override;
    void MouseUp(int x, int y, int button, int clicks) override;
    void Deactivate() override;

    virtual void LoadFromXml(const Dom::Node& node, ZKEngine* engine);
    virtual void SetTextAttr(int32_t layer, Sexy::Font* font, const Sexy::Color& color,
                             const Sexy::Color& hoverColor, const Sexy::Color& disabledColor);
    // Every state texture takes the image.
    virtual void SetImage(const ZKImage& image);
    // Only the state texture of that layer; nothing when it has none.
    virtual void SetStateImage(const ZKImage& image, int32_t state);
    virtual void SetLabel(const std::u16string& label);
    virtual void SetId(int32_t id) { mId = id; }

    // Where the label stands in a W x H image whose label is h pixels high, by valign:
    // 0 centred, 1 bottom, anything else top.
    Sexy::Rect GetLabelRect(int32_t width, int32_t height, int32_t labelHeight) const;

    int32_t GetId() const { return mId; }
    const std::u16string& GetLabel() const { return mLabel; }
    const ZKTextLayers& GetTextLayers() const { return mLayers; }
    ZKTexture* GetStateTexture(int32_t state) const { return GetTexture(state, 0); }
    const std::string& GetHoverSound() const { return mHoverSound; }
    const std::string& GetClickSound() const { return mClickSound; }

    int32_t mLineSpacing = -1;
    int32_t mJustify = 0;
    int32_t mValign = 0;
    int32_t mHOffset = 0;

private:
    void ShowStateTexture();
    void RenderLabel();
    // After any change the mouse makes, the label is drawn again.
    void Touch();

    int32_t mId;
    std::u16string mLabel;
    std::string mHoverSound;
    std::string mClickSound;
    ZKTextLayers mLayers;
    Sexy::ButtonListener* mListener;
    ZKTextImage mLabelImage;
};

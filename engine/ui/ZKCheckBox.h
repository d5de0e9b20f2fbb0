#pragma once
// The two-state button: one of six textures shows by its checked state, the disabled flag and
// the mouse, and a mouse release over it toggles the state.
#include "engine/ui/ZKCandyWidget.h"

class ZKCheckBox : public ZKCandyWidget {
public:
    enum Look { kNormal = 0, kOver = 1, kDisabled = 2, kLooks = 3 };

    explicit ZKCheckBox(ZKCandyWidget* parent);
    ~ZKCheckBox() override;

    // Picks the texture the state shows.
    void Update() override;
    // Tinted by the colour multipliers, faded with the tree.
    void Draw(Sexy::Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    // A release over the box toggles it; a disabled box stays as it is.
    void MouseUp(int x, int y, int button, int clicks) override;

    virtual void SetChecked(bool checked);
    virtual void LoadFromXml(const Dom::Node& node);
    virtual bool IsChecked() const { return mChecked; }

    // The texture of a look while checked or unchecked, null when not loaded.
    ZKTexture* GetLookTexture(bool checked, int32_t look) const;

    // Set by the script check box; 1 leaves the colour as it is.
    float mColorR = 1.0f;
    float mColorG = 1.0f;
    float mColorB = 1.0f;

protected:
    // Puts a texture in a look's slot (look 0 to 2); it is not added to the layers here.
    void SetLookTexture(bool checked, int32_t look, ZKTexture* texture)
    {
        (checked ? mCheckedTextures : mUncheckedTextures)[look] = texture;
    }

private:
    bool mChecked = false;
    ZKTexture* mCheckedTextures[kLooks] = {};
    ZKTexture* mUncheckedTextures[kLooks] = {};
};

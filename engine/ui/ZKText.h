#pragma once
// The label widget: a localised text whose placeholders ("%key%") show the values the game sets
// in the engine's key table, word-wrapped into the widget in three text layers over optional
// background textures (layer 0 normal, layer 1 disabled), drawn through the widget's transform
// so that it scales, turns and fades with its screen. An effect can type it in character by
// character and hears "onchange" whenever the text is built anew.
#include "engine/ui/ZKCandyWidget.h"
#include "engine/ui/ZKTextImage.h"
#include "engine/ui/ZKTextLayers.h"

#include <map>
#include <string>

class ZKEngine;
class ZKImage;

class ZKText : public ZKCandyWidget {
public:
    ZKText(ZKCandyWidget* parent, ZKEngine* engine);
    ~ZKText() override;

    void Update() override;
    void Draw(Sexy::Graphics* g) override;
    // The layer colours change with the state.
    void SetDisabled(bool disabled) override;
    // Drops the text image; it is made again at the next draw.
    void Deactivate() override;

    virtual void LoadFromXml(const Dom::Node& node, ZKEngine* engine);
    // A new template: the text is built anew at the next update that finds the label visible.
    virtual void SetLabel(const std::u16string& label);
    virtual void SetTextAttr(int32_t layer, Sexy::Font* font, const Sexy::Color& color,
                             const Sexy::Color& disabledColor);
    // How many characters of the text are drawn; the next update shows them all again unless
    // an effect sets the count once more.
    virtual void SetVisibleChars(int32_t count);
    // Both background textures take the image.
    virtual void SetImage(const ZKImage& image);
    // State 0 is the normal background, 1 the disabled one; other states change nothing.
    virtual void SetStateImage(int32_t state, const ZKImage& image, const Sexy::Rect& source);

    // Builds the text from the template when it or a key value it uses changed.
    void UpdateLabel();

    // Where the text stands in a W x H image whose text is h pixels high, by valign: -1 top,
    // 0 centred, 1 bottom, anything else nowhere.
    Sexy::Rect GetTextRect(int32_t width, int32_t height, int32_t textHeight) const;

    const std::u16string& GetLabel() const { return mLabel; }
    const std::u16string& GetText() const { return mText; }
    int32_t GetVisibleChars() const { return mVisibleChars; }
    const ZKTextLayers& GetTextLayers() const { return mLayers; }
    Sexy::MemoryImage* GetTextImage() const { return mTextImage.GetImage(); }

    int32_t mJustify = -1;
    int32_t mValign = -1;
    int32_t mLineSpacing = -1;
    int32_t mHOffset = 0;

private:
    bool KeyValuesChanged() const;
    void BuildText();
    void ShowStateTexture();
    void RenderText();

    std::u16string mLabel;
    uint8_t mEvaluated = 0;
    // The value each placeholder key had when the text was built.
    std::map<std::string, std::u16string> mKeyCache;
    std::u16string mText;
    ZKTextLayers mLayers;
    int32_t mVisibleChars = 0;
    ZKTextImage mTextImage;
};

#pragma once
// The list box: lines of text one below the other from a top line, a filled bar behind the
// selected line, a check image on the active line, and an optional scroll bar child whose up and
// down buttons move the list by one line. The visible lines are drawn into a cached image that
// follows the widget's transform.
#include "engine/media/ZKTexture.h"
#include "engine/ui/ZKCandyWidget.h"
#include "engine/ui/ZKTextImage.h"
#include "engine/ui/ZKTextLayers.h"

#include <string>
#include <vector>

class ZKEngine;
class ZKImage;
class ZKButton;
class ZKScrollBar;

class ZKList : public ZKCandyWidget {
public:
    // The scroll-bar button descriptions MakeScrollbar builds from: up 0-3, down 4-7,
    // slider 8-11, each group normal, over, down, disabled.
    static constexpr int32_t kScrollTextureCount = 12;

    explicit ZKList(ZKCandyWidget* parent);
    ~ZKList() override;

    void Update() override;
    void Draw(Sexy::Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    // Selects the line under the mouse; the game board does not hear of clicks on a list.
    void MouseDown(int x, int y, int button, int clicks) override;
    // The disabled colours show at once.
    void SetDisabled(bool disabled) override;
    void Activate() override;
    void Deactivate() override;

    // After every drawing of the lines.
    virtual void OnRedraw() {}
    virtual void LoadFromXml(const Dom::Node& node, ZKEngine* engine);
    // A normal-layer font also sets the line height.
    virtual void SetTextAttr(int32_t layer, Sexy::Font* font, const Sexy::Color& color,
                             const Sexy::Color& disabledColor);
    virtual void SetImage(const ZKImage& image);
    // Appends a line and shows the first lines again.
    virtual void AddLine(const std::u16string& line);
    // Removes every line; the selected and the active index stay.
    virtual void Clear();
    virtual void SetActiveItem(int32_t index);
    virtual int32_t GetSelectedItem() const { return mSelectedItem; }
    virtual void SetSelectedItem(int32_t index);

    // Builds a scroll bar beside the list, to its right, from the twelve descriptions.
    void MakeScrollbar();
    // The lines are drawn anew at the next draw.
    void InvalidateText() { mTextImage.Invalidate(); }
    // Full lines the list's height holds; 0 without a line height.
    int32_t GetPageLines() const;

    ZKScrollBar* GetScrollBar() const { return mScrollBar; }
    int32_t GetLineHeight() const { return mLineHeight; }
    int32_t GetTopLine() const { return mTopLine; }
    int32_t GetActiveItem() const { return mActiveItem; }
    const std::vector<std::u16string>& GetLines() const { return mLines; }
    const ZKTextLayers& GetTextLayers() const { return mLayers; }
    ZKTexture& GetCheckTexture() { return mCheck; }

    ZKTextureSpec mScrollTextures[kScrollTextureCount];
    Sexy::Color mSelectionColor = Sexy::Color::Black;
    int32_t mScrollBarOffset = 0;
    int32_t mCheckOffset = 0;
    int32_t mLeftIndent = 0;

protected:
    int32_t mLineHeight = -1;
    int32_t mTopLine = 0;
    int32_t mSelectedItem = 0;
    int32_t mActiveItem = -1;

private:
    void LoadScrollBar(const Dom::Node& element, ZKEngine* engine);
    void LoadCheck(const Dom::Node& element);
    ZKButton* MakeScrollButton(int32_t id, int32_t firstTexture);
    // Back to the first lines: the scroll range as the lines and the height give it.
    void ResetRange();
    // Without a scroll bar nothing else keeps the top line within the lines.
    void ClampTopLine();
    void ShowBackground();
    void RenderLines();
    void DrawLine(Sexy::Graphics& g, int32_t index, int32_t y);

    ZKScrollBar* mScrollBar = nullptr;
    ZKTextLayers mLayers;
    ZKTexture mStateTextures[2];
    ZKTexture mCheck;
    ZKTextImage mTextImage;
    std::vector<std::u16string> mLines;
};

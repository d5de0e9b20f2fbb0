#pragma once
// Shared pieces of the widget tests: a font whose glyphs are plain boxes, the fixture images
// registered under short ids, and pixel helpers.
#include "engine/ui/UiTestEngine.h"

#include "engine/core/ZKTextTable.h"
#include "engine/media/ZKImageRegistry.h"
#include "engine/media/ZKTexture.h"
#include "platform/framework/Font.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/WidgetManager.h"

#include <string>

// Every character is a 10-pixel advance with an 8-pixel box, 20 pixels high with the baseline at
// 16, except '~', which has no glyph.
class BoxFont : public Sexy::Font {
public:
    BoxFont()
    {
        mAscent = 16;
        mHeight = 20;
        mLineSpacing = 20;
    }
    int CharWidth(char32_t c) const override { return c == U'~' ? 0 : 10; }
    void DrawString(Sexy::Graphics& g, int x, int y, const std::u16string& text,
                    const Sexy::Color& colour) const override
    {
        Sexy::Graphics pen(g);
        pen.SetColor(colour);
        for (size_t i = 0; i < text.size(); ++i) {
            if (CharWidth(text[i]) > 0 && text[i] != u' ')
                pen.FillRect(x + int(i) * 10, y - mAscent, 8, mHeight);
        }
    }
};

class WidgetTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ReleaseEffectsDocument();
        LoadEffectsDocument(ZK_TEST_FIXTURES "/widgets/effect.xml");
        std::string declarations = "<root>";
        for (const char* id : {"red", "green", "blue", "yellow", "white", "clear"})
            declarations += std::string("<texture id=\"") + id + "\" file=\"" ZK_TEST_FIXTURES "/widgets/" +
                            id + ".png\"/>";
        ZKEngine::GetImageRegistry()->LoadFromXml(Parse(declarations + "</root>"));
        mManager = mEngine->mWidgetManager;
    }

    ZKImage Image(const std::string& id) { return ZKEngine::GetImageRegistry()->Find(id, false); }
    ZKTextTable& Keys() { return *ZKEngine::GetKeyTable(); }
    ZKTextTable& Loc() { return *ZKEngine::GetLocTable(); }

    // The widget drawn alone on a cleared screen-size image, as the widget manager would:
    // translated to its kit position.
    Sexy::MemoryImage& DrawAlone(Sexy::Widget& widget)
    {
        mScreen.Create(200, 200);
        Sexy::Graphics g(&mScreen);
        int x = 0;
        int y = 0;
        widget.GetAbsPos(x, y);
        g.Translate(x, y);
        g.SetClipRect(Sexy::Rect(x, y, widget.mWidth, widget.mHeight));
        widget.Draw(&g);
        return mScreen;
    }

    BoxFont mFont;
    Sexy::WidgetManager* mManager = nullptr;
    Sexy::MemoryImage mScreen;
};

// Premultiplied opaque colours as images hold them.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF008000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;

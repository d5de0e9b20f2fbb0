// The sample game's "cfg\effect.xml": every effect loads without complaint and animates a widget
// the way a screen built from "cfg\ui.xml" would run it.
#include <gtest/gtest.h>

#include <string>

#include "engine/effects/ZKEffect.h"
#include "engine/ui/ZKCandyWidget.h"
#include "platform/os/DebugOutput.h"
#include "platform/xml/Document.h"

namespace {

const std::string kSampleEffects = ZK_TEST_FIXTURES "/../../sample/data/cfg/effect.xml";

// Loads the real sample effects for each test and gathers all debug output, so a test can end by
// demanding that neither loading nor running reported anything.
class ZKSampleEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the document loads, so complaints about the file itself are caught too.
        // The sink captures this fixture and must not outlive it.
        mPreviousSink = zk::os::SetDebugOutputSink([this](std::string_view text) { mDiagnostics += text; });
        LoadEffectsDocument(kSampleEffects);
    }

    void TearDown() override
    {
        // Released while the sink is still in place, so output from the release goes to
        // mDiagnostics as well.
        ReleaseEffectsDocument();
        zk::os::SetDebugOutputSink(mPreviousSink);
    }

    // A widget loaded from an element naming the effect.
    void Load(ZKCandyWidget& widget, const std::string& effect)
    {
        Dom::Document document = Dom::Document::Create();
        // The width of 300 is where the -300 start offsets of the slide tests come from.
        ASSERT_TRUE(document.LoadUtf8("<element width=\"300\" height=\"200\" effect=\"" + effect + "\"/>"));
        widget.LoadFromXml(document.DocumentElement());
        ASSERT_NE(widget.GetEffect(), nullptr) << effect;
    }

    static void Steps(ZKCandyWidget& widget, int count)
    {
        for (int i = 0; i < count; ++i)
            widget.Update();
    }

    zk::os::DebugOutputSink mPreviousSink;
    std::string mDiagnostics;
};

TEST_F(ZKSampleEffectsTest, FadeShowsAtOnceFullyTransparentAndFadesIn)
{
    ZKCandyWidget widget(nullptr);
    Load(widget, "dlg_fade");
    widget.Show();
    EXPECT_TRUE(widget.mVisible);
    EXPECT_EQ(widget.mAlpha, 0.0f);
    // The fade takes about 30 updates; the 31st makes sure that it has reached its end.
    Steps(widget, 31);
    EXPECT_EQ(widget.mAlpha, 1.0f);
    widget.Hide();
    Steps(widget, 15);
    // Hide only starts the fade out. The widget stays visible, about half transparent after 15
    // updates, until the effect has finished.
    EXPECT_TRUE(widget.mVisible);
    EXPECT_NEAR(widget.mAlpha, 0.5f, 0.05f);
    Steps(widget, 16);
    EXPECT_FALSE(widget.mVisible);
    EXPECT_TRUE(mDiagnostics.empty()) << mDiagnostics;
}

TEST_F(ZKSampleEffectsTest, SlideStartsOneWidthToTheLeftAndArrives)
{
    ZKCandyWidget widget(nullptr);
    Load(widget, "dlg_slide_from_left");
    widget.Show();
    EXPECT_TRUE(widget.mVisible);
    // Show must place the widget before any update, or it would appear for a moment at its final
    // position.
    EXPECT_EQ(widget.mOffset.x, -300);
    Steps(widget, 25);
    // Nearly halfway through the updates it has moved, but covered less than half the distance.
    EXPECT_LT(widget.mOffset.x, -150);
    EXPECT_GT(widget.mOffset.x, -300);
    Steps(widget, 26);
    EXPECT_EQ(widget.mOffset.x, 0);
    EXPECT_TRUE(mDiagnostics.empty()) << mDiagnostics;
}

TEST_F(ZKSampleEffectsTest, TitlePageSlidesInStaysAndHidesItself)
{
    ZKCandyWidget widget(nullptr);
    Load(widget, "splash_slide");
    widget.Show();
    EXPECT_TRUE(widget.mVisible);
    EXPECT_EQ(widget.mOffset.x, -300);
    Steps(widget, 61);
    EXPECT_EQ(widget.mOffset.x, 0);
    EXPECT_EQ(widget.mAlpha, 1.0f);
    // No Hide call here: the effect itself hides the widget, at the latest 401 updates after Show.
    Steps(widget, 340);
    EXPECT_FALSE(widget.mVisible);
    EXPECT_TRUE(mDiagnostics.empty()) << mDiagnostics;
}

} // namespace

/*
 * Drives ZKButton from two sides and checks what comes out. Some tests set the hover, down and
 * disabled state on the button and call Update; others send mouse events through the widget
 * manager, which finds the button by position. The results are read from the visible state
 * textures, the recorded listener calls, drawn pixels or the sound log. The fixture builds its
 * buttons from XML with id 7, and one derived fixture adds a running sound system. Textures, held
 * ticks and animation move on in Update, so those tests must call it before looking.
 */
#include "engine/ui/WidgetTestSupport.h"

#include "engine/core/ZKDebugSettings.h"
#include "engine/media/ZKSoundDevice.h"
#include "engine/media/ZKSoundManager.h"
#include "platform/sound/TestAudioDriver.h"
#include "platform/support/DebugOutputCapture.h"

#include "engine/ui/ZKButton.h"
#include "engine/ui/ZKDialog.h"
#include "platform/framework/ButtonListener.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes down every call as "name id".
class RecordingListener : public Sexy::ButtonListener {
public:
    void ButtonPress(int id) override { Note("press", id); }
    void ButtonClicked(int id) override { Note("clicked", id); }
    void ButtonMouseEnter(int id) override { Note("enter", id); }
    void ButtonMouseLeave(int id) override { Note("leave", id); }
    void ButtonHeldTick(int id) override { Note("held", id); }
    // Counts the recorded calls with the given name, whatever their id. The list itself is not
    // cleared, so a second count in the same test includes the earlier calls.
    int Count(const std::string& call) const
    {
        int n = 0;
        // Searching backwards from position 0 can match only at the start of the string, which
        // makes this a prefix test. The added space ends the name, so "press" would not count an
        // entry such as "pressed 7".
        for (const std::string& c : mCalls)
            n += c.rfind(call + " ", 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::string> mCalls;

private:
    void Note(const char* name, int id) { mCalls.push_back(std::string(name) + " " + std::to_string(id)); }
};

class ZKButtonTest : public WidgetTest {
protected:
    // A button at (50, 50), 40 x 20, built from the element's children and shown.
    ZKButton* Button(const std::string& children, const std::string& attributes = "")
    {
        // The fixed attributes end with a space, so the extra ones can be pasted straight behind
        // them.
        const Dom::Node node = Parse("<element x=\"50\" y=\"50\" width=\"40\" height=\"20\" visible=\"true\" " +
                                     attributes + ">" + children + "</element>");
        // The id 7 is what the expected calls such as "press 7" refer to.
        auto* button = new ZKButton(nullptr, 7, &mListener);
        button->LoadFromXml(node, mEngine.get());
        mManager->AddWidget(button); // the manager owns it from here on
        return button;
    }

    // The states whose textures show, as letters: N normal, O over, D down, X disabled.
    static std::string Shown(ZKButton& button)
    {
        // A state without a texture and a state whose texture is hidden both add nothing, so an
        // empty result means that nothing shows. Letters come out in state order: normal and over
        // together give "NO", not "ON".
        std::string shown;
        const char letters[] = "NODX";
        for (int32_t state = 0; state < 4; ++state) {
            // The state number is also the index into the letters, so the two orders have to stay
            // the same.
            ZKTexture* texture = button.GetStateTexture(state);
            if (texture != nullptr && texture->IsVisible())
                shown += letters[state];
        }
        return shown;
    }

    RecordingListener mListener;
};

constexpr const char* kNormal = R"(<texture id="normal" texture="green"/>)";
constexpr const char* kOver = R"(<texture id="over" texture="yellow"/>)";
constexpr const char* kOverAdditive = R"(<texture id="over" texture="yellow" mode="additive"/>)";
// Names an image that is not declared, to tell an over element that has no picture from one that
// is absent.
constexpr const char* kOverWithoutImage = R"(<texture id="over" texture="undeclared"/>)";
constexpr const char* kDown = R"(<texture id="down" texture="blue"/>)";
constexpr const char* kDisabled = R"(<texture id="disabled" texture="red"/>)";

TEST_F(ZKButtonTest, StateTexturesFollowTheMouseAndTheDisabledFlag)
{
    // Bits that can be combined, so Off | Over is 5: a disabled button with the mouse on it.
    enum Flags { None = 0, Over = 1, Down = 2, Off = 4 };
    // The rows settle which state wins. Down beats over, and still shows when the mouse has been
    // dragged off. Without a down texture, a pressed button falls back to its plain over texture,
    // but with an additive over it falls back to normal alone. An additive over shows together
    // with normal, while a plain one replaces it. A disabled button without a disabled texture
    // shows nothing at all.
    const struct {
        std::string textures;
        int flags;
        std::string shown;
    } cases[] = {
        {std::string(kNormal) + kOver + kDown, Over | Down, "D"},
        {std::string(kNormal) + kOver + kDown, Down, "D"}, // held and dragged off
        {std::string(kNormal) + kOver + kDown, Over, "O"},
        {std::string(kNormal) + kOver + kDown, None, "N"},
        {std::string(kNormal) + kDisabled, Over, "N"},
        {std::string(kNormal) + kDisabled, Off | Over, "X"},
        {std::string(kNormal) + kOver, Off, ""},
        {std::string(kNormal) + kOverAdditive + kDown, Over, "NO"},
        {std::string(kNormal) + kOverAdditive + kDown, Over | Down, "D"},
        {std::string(kNormal) + kOverAdditive, Over | Down, "N"},
        {std::string(kNormal) + kOver, Over | Down, "O"},
        {std::string(kNormal) + kOverWithoutImage, Over, "N"},
    };
    // Each row adds another button at the same place, and the earlier ones stay in the manager.
    // That does not disturb the result, because this test sends no mouse events and updates only
    // the new button.
    for (const auto& c : cases) {
        ZKButton* button = Button(c.textures);
        // The flags are written directly so that combinations can be set without moving the mouse.
        // Update has to come after all three, since the textures are checked as it leaves them.
        button->mIsOver = (c.flags & Over) != 0;
        button->mIsDown = (c.flags & Down) != 0;
        button->SetDisabled((c.flags & Off) != 0);
        button->Update();
        EXPECT_EQ(Shown(*button), c.shown) << c.textures << " flags " << c.flags;
    }
}

TEST_F(ZKButtonTest, OverAnimationStartsAfreshAtTheNextHover)
{
    // Declares three separate images whose names are "spin" plus a two-digit number. The over
    // texture below asks for "spin" with a count of 3 and so takes them as its frames.
    ZKEngine::GetImageRegistry()->LoadFromXml(Parse("<root><texture id=\"spin00\" file=\"" ZK_TEST_FIXTURES
                                                    "/widgets/red.png\"/><texture id=\"spin01\" file=\"" ZK_TEST_FIXTURES
                                                    "/widgets/blue.png\"/><texture id=\"spin02\" file=\"" ZK_TEST_FIXTURES
                                                    "/widgets/green.png\"/></root>"));
    ZKButton* button = Button(std::string(kNormal) + R"(<texture id="over" texture="spin" fps="200" count="3"
                                                                 oneshot="0"/>)");
    ZKTexture* over = button->GetStateTexture(ZKButton::kOver);
    button->mIsOver = true;
    button->Update();
    // One hovered update has moved the animation off its first frame, so the 0 checked below is a
    // real return and not a frame that never changed.
    EXPECT_EQ(over->GetFrame(), 1);
    button->mIsOver = false;
    // The rewind happens in the first update without hover, not at the next hover, so the frame is
    // already 0 while the mouse is away.
    button->Update();
    EXPECT_EQ(over->GetFrame(), 0);
}

// The button covers x 50 to 89 and y 50 to 69, so (60, 60) lies inside it. The last two arguments
// of MouseDown are the button number and the click count.
TEST_F(ZKButtonTest, ClickOverTheButtonReachesTheListenerOnce)
{
    ZKButton* button = Button(kNormal);
    mManager->MouseMove(60, 60);
    mManager->MouseDown(60, 60, 0, 1);
    mManager->MouseUp(60, 60, 0, 1);
    // Comparing the whole list checks the order as well as the number of calls. No "held" appears
    // because Update is not called between press and release.
    EXPECT_EQ(mListener.mCalls, (std::vector<std::string>{"enter 7", "press 7", "clicked 7"}));
    EXPECT_FALSE(button->mIsDown);
}

// The press starts on the button, but (150, 150) is outside its rectangle. Where the mouse is at
// the release decides whether there is a click.
TEST_F(ZKButtonTest, ReleaseOutsideTheButtonIsNoClick)
{
    Button(kNormal);
    mManager->MouseMove(60, 60);
    mManager->MouseDown(60, 60, 0, 1);
    mManager->MouseMove(150, 150);
    mManager->MouseUp(150, 150, 0, 1);
    EXPECT_EQ(mListener.Count("clicked"), 0);
    EXPECT_EQ(mListener.Count("leave"), 1);
}

// The mouse stays over the button throughout, so the lost focus is the only thing that can hold
// back the click.
TEST_F(ZKButtonTest, ReleaseWhileTheApplicationIsInactiveIsNoClick)
{
    Button(kNormal);
    mManager->MouseMove(60, 60);
    mManager->MouseDown(60, 60, 0, 1);
    // Focus has to go after the press and before the release; that puts the button in the pressed
    // state first.
    mManager->SetAppFocus(false);
    mManager->MouseUp(60, 60, 0, 1);
    EXPECT_EQ(mListener.Count("clicked"), 0);
}

// The disabled flag stops press, held tick and click, but not the enter call. The Update between
// press and release is there to give a held tick the chance to appear.
TEST_F(ZKButtonTest, DisabledButtonNeitherPressesNorClicksButStillHovers)
{
    ZKButton* button = Button(kNormal);
    button->SetDisabled(true);
    mManager->MouseMove(60, 60);
    mManager->MouseDown(60, 60, 0, 1);
    button->Update();
    mManager->MouseUp(60, 60, 0, 1);
    EXPECT_EQ(mListener.mCalls, (std::vector<std::string>{"enter 7"}));
}

// A tick needs the button to be down and the mouse to be over it. After the move to (150, 150) the
// button still counts as down, yet the next update adds no tick, so the count stays at 3.
TEST_F(ZKButtonTest, HoldingTheButtonTicksOncePerUpdateUntilTheMouseLeaves)
{
    ZKButton* button = Button(kNormal);
    mManager->MouseMove(60, 60);
    mManager->MouseDown(60, 60, 0, 1);
    for (int i = 0; i < 3; ++i)
        button->Update();
    EXPECT_EQ(mListener.Count("held"), 3);
    mManager->MouseMove(150, 150);
    button->Update();
    EXPECT_EQ(mListener.Count("held"), 3);
    EXPECT_TRUE(button->mIsDown);
}

// The arguments are width 200, height 100 and text height 40. Alignment 0 centres the text: (100 -
// 40) / 2 + 4 = 34. Alignment 1 puts it at the bottom: 100 - 40 + 4 = 64. Other values, negative
// ones included, keep the full height of 100 and start at the offset, 4.
TEST_F(ZKButtonTest, LabelRectangleFollowsTheVerticalAlignment)
{
    ZKButton button(nullptr, 1, &mListener);
    // Despite its name, this offset is added to y in the rectangle; x stays 0 and the width stays
    // 200.
    button.mHOffset = 4;
    const struct {
        int32_t valign;
        Sexy::Rect rect;
    } cases[] = {
        {0, Sexy::Rect(0, 34, 200, 40)},
        {1, Sexy::Rect(0, 64, 200, 40)},
        {5, Sexy::Rect(0, 4, 200, 100)},
        {-1, Sexy::Rect(0, 4, 200, 100)},
    };
    for (const auto& c : cases) {
        button.mValign = c.valign;
        EXPECT_EQ(button.GetLabelRect(200, 100, 40), c.rect) << c.valign;
    }
}

// The first of the three colours shows on the enabled button and the third on the disabled one. No
// Update runs between SetDisabled and the second drawing, so the colour must be chosen from the
// flag at drawing time.
TEST_F(ZKButtonTest, LabelShowsInTheDisabledColourAsSoonAsTheButtonIsDisabled)
{
    Loc().SetText("ok", u"OK");
    ZKButton* button = Button("", R"(label="ok" justify="-1" valign="2")");
    // Moves the button from (50, 50) to the origin, so that the pixel read at (4, 10) falls within
    // its 40 x 20 area.
    button->Resize(0, 0, 40, 20);
    button->SetTextAttr(ZKTextLayers::kNormal, &mFont, Sexy::Color(0, 0, 255), Sexy::Color(0, 255, 0),
                        Sexy::Color(255, 0, 0));
    EXPECT_EQ(DrawAlone(*button).GetPixel(4, 10), kBlue);
    button->SetDisabled(true);
    EXPECT_EQ(DrawAlone(*button).GetPixel(4, 10), kRed);
}

TEST_F(ZKButtonTest, StateImagesGoOnlyToStatesThatHaveTextures)
{
    ZKButton* button = Button(std::string(kNormal) + kDown);
    // There is no over element, so the image has nowhere to go: the call is ignored and does not
    // create a texture.
    button->SetStateImage(Image("red"), ZKButton::kOver);
    EXPECT_EQ(button->GetStateTexture(ZKButton::kOver), nullptr);
    button->SetStateImage(Image("red"), ZKButton::kDown);
    EXPECT_EQ(button->GetStateTexture(ZKButton::kDown)->GetFirstImage()->GetPixel(0, 0), kRed);
    // The down image was replaced just before, so green here shows that the states do not share
    // one picture.
    EXPECT_EQ(button->GetStateTexture(ZKButton::kNormal)->GetFirstImage()->GetPixel(0, 0), kGreen);
    // SetImage without a state replaces the image of the normal state.
    button->SetImage(Image("blue"));
    EXPECT_EQ(button->GetStateTexture(ZKButton::kNormal)->GetFirstImage()->GetPixel(0, 0), kBlue);
}

// The colours are hexadecimal with alpha first, so ff00ff00 is opaque green. The text attribute
// with id "normal" ends up in layer 2. It gives no disabled colour, and that colour comes out
// black, the same as its main colour.
TEST_F(ZKButtonTest, ElementGivesLabelSoundsAndLayout)
{
    Loc().SetText("play", u"Play");
    ZKButton* button = Button("<textattr id=\"normal\" color=\"ff000000\" hcolor=\"ff00ff00\"/>",
                              R"(label="play" line_spacing="12" justify="1" valign="1" hoffset="3"
                                 snd_hover="hover" snd_click="click")");
    EXPECT_EQ(button->GetLabel(), u"Play");
    EXPECT_EQ(button->mLineSpacing, 12);
    EXPECT_EQ(button->mJustify, 1);
    EXPECT_EQ(button->mValign, 1);
    EXPECT_EQ(button->mHOffset, 3);
    EXPECT_EQ(button->GetHoverSound(), "hover");
    EXPECT_EQ(button->GetClickSound(), "click");
    EXPECT_EQ(button->GetTextLayers().Get(2).mHoverColor, Sexy::Color(0, 255, 0));
    EXPECT_EQ(button->GetTextLayers().Get(2).mDisabledColor, Sexy::Color(0, 0, 0));
}

} // namespace

namespace {

// Hears the ids its buttons pass up.
class ListeningDialog : public ZKDialog {
public:
    using ZKDialog::ZKDialog;
    void OnButton(int id) override { mIds.push_back(id); }
    std::vector<int> mIds;
};

// The XML gives no ids, so the dialog has to hand out different ones itself; with equal ids it
// could not tell which button was clicked. The point (70, 10) lies in "b", which spans x 60 to
// 109, and outside "a", which ends at 49.
TEST_F(ZKButtonTest, ScreenButtonsHaveTheirOwnIdsAndReportClicksToTheirDialog)
{
    auto* screen = new ListeningDialog(nullptr, mEngine.get());
    screen->LoadFromXml(Parse(R"(<element type="zkdialog" name="s" width="200" height="100" visible="true">
        <element type="zkbutton" name="a" x="0" y="0" width="50" height="20" visible="true"/>
        <element type="zkbutton" name="b" x="60" y="0" width="50" height="20" visible="true"/>
    </element>)"));
    mManager->AddWidget(screen);
    auto* a = dynamic_cast<ZKButton*>(screen->FindChild("a"));
    auto* b = dynamic_cast<ZKButton*>(screen->FindChild("b"));
    // The casts give null for a missing child as well as for one of another type, so the test
    // stops here before using either pointer.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->GetId(), b->GetId());
    mManager->MouseMove(70, 10);
    mManager->MouseDown(70, 10, 0, 1);
    mManager->MouseUp(70, 10, 0, 1);
    EXPECT_EQ(screen->mIds, std::vector<int>{b->GetId()});
}

} // namespace

namespace {

// The engine's sound started on the test driver, with two defined sounds. Plays are observed
// through the sound log: a one-shot logs its channel and path whether or not a sample exists.
class ZKButtonSoundTest : public ZKButtonTest {
protected:
    // The order matters. The base fixture makes the engine, the test driver is chosen before sound
    // starts, and the sounds are defined before a button names them. If sound is not ready, the
    // fatal assertion keeps the test body from running.
    void SetUp() override
    {
        ZKButtonTest::SetUp();
        UseTestAudioDriver();
        InitSound(nullptr);
        ASSERT_TRUE(gSoundReady);
        ZKEngine::GetSoundManager()->LoadFromXml(Parse(R"(<root><sounds>
            <sound name="hover" group="ui" path="snd\hover.wav"/>
            <sound name="click" group="ui" path="snd\click.wav"/>
        </sounds></root>)"));
        // The plays are read from the log, so both switches are turned on here before a test moves
        // the mouse.
        gDebugSettings->DbgEnabled = true;
        gDebugSettings->SoundLog = true;
    }
    // Takes things down in the reverse order: the log switches first, then the base fixture.
    void TearDown() override
    {
        gDebugSettings->SoundLog = false;
        gDebugSettings->DbgEnabled = false;
        ZKButtonTest::TearDown();
    }

    // Counts the log entries in which the path directly follows "): ", the end of the channel
    // part. Tying the match to that text keeps a path that merely contains the wanted one further
    // in from being counted.
    static int Plays(const std::string& log, const std::string& path)
    {
        int count = 0;
        // Each search starts one character after the last match, so the same entry is not found
        // twice and the loop reaches the end of the text.
        for (size_t at = log.find("): " + path); at != std::string::npos; at = log.find("): " + path, at + 1))
            ++count;
        return count;
    }
};

TEST_F(ZKButtonSoundTest, HoverAndPressPlayTheirSoundsAndADisabledButtonOnlyHovers)
{
    ZKButton* button = Button(kNormal, R"(snd_hover="hover" snd_click="click")");
    {
        // Lives only in this block, so the second half of the test counts from an empty capture of
        // its own.
        DebugOutputCapture output;
        mManager->MouseMove(60, 60);
        mManager->MouseDown(60, 60, 0, 1);
        mManager->MouseUp(60, 60, 0, 1);
        EXPECT_EQ(Plays(output.Text(), "snd\\hover.wav"), 1);
        EXPECT_EQ(Plays(output.Text(), "snd\\click.wav"), 1);
    }
    // The mouse has to leave first, because the hover sound belongs to entering the button. It
    // also leaves before the second capture starts, so only the new entry is counted.
    mManager->MouseMove(150, 150);
    button->SetDisabled(true);
    DebugOutputCapture output;
    mManager->MouseMove(60, 60);
    mManager->MouseDown(60, 60, 0, 1);
    EXPECT_EQ(Plays(output.Text(), "snd\\hover.wav"), 1);
    EXPECT_EQ(Plays(output.Text(), "snd\\click.wav"), 0);
}

} // namespace

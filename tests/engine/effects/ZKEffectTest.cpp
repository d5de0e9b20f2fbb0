/*
 * Builds effects by name from an XML fixture and drives them as an owner would: fire an event,
 * step the time, look at the result. An event's messages start, stop, pause or resume the effect's
 * timers, and a running timer calls its controls, which write through the pointers lent to the
 * effect. Mistakes in the file are reported as text while effects are created, and the entries at
 * fault are dropped, so the later tests check both the messages and the lack of any action.
 */
#include "engine/effects/ZKEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/effects/ZKEffectParam.h"
#include "engine/effects/ZKSpriteBlock.h"
#include "platform/os/DebugOutput.h"

namespace {

const std::string kEffectsFile = ZK_TEST_FIXTURES "/effects/effect.xml";

class ZKEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink goes in before the document is loaded so that messages from loading are caught
        // too. It captures this fixture, so TearDown has to put the previous sink back before the
        // fixture is gone.
        mPreviousSink = zk::os::SetDebugOutputSink([this](std::string_view text) { mDiagnostics += text; });
        LoadEffectsDocument(kEffectsFile);
    }

    void TearDown() override
    {
        ReleaseEffectsDocument();
        zk::os::SetDebugOutputSink(mPreviousSink);
    }

    // An effect with one sprite item and the reset flag lent to it, as an owner would.
    std::unique_ptr<ZKEffect> Create(const char* name)
    {
        // A null effect is passed on to the caller, which lets a test assert on it. The pointers
        // lent below refer to fixture members, so the effect must not be used after the fixture
        // ends.
        std::unique_ptr<ZKEffect> effect(CreateEffect(name));
        if (effect) {
            mItem.alpha = &mAlpha;
            mSprites = {1, &mItem};
            effect->SetParam(EFFECT_PARAM_SPRITES, &mSprites);
            effect->SetParam(EFFECT_PARAM_RESET_FLAG, &mResetFlag);
        }
        return effect;
    }

    // Each step is 10 ms, so 25 steps move a running timer by 0.25 s.
    static void Steps(ZKEffect& effect, int count)
    {
        for (int i = 0; i < count; ++i)
            effect.Update(0.01f);
    }

    zk::os::DebugOutputSink mPreviousSink;
    std::string mDiagnostics;
    // Starts at neither end of a fade, so both 0 and 1 show that a control has written it.
    float mAlpha = 0.7f;
    uint8_t mResetFlag = 0;
    ZKSpriteItem mItem;
    ZKSpriteBlock mSprites;
};

TEST_F(ZKEffectTest, OnShowStartsTheTimelineAndFiresItsStartControlsAtOnce)
{
    auto effect = Create("fade_in");
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->FireEvent("onshow"));
    // No Update has run yet: the flag and the alpha of 0 come from inside FireEvent itself.
    EXPECT_EQ(mResetFlag, 1);
    EXPECT_EQ(mAlpha, 0.0f);
    Steps(*effect, 25);
    // 0.25 s of a 0.5 s timer is half way. The tolerance is one step's worth of alpha, 0.01 / 0.5
    // = 0.02.
    EXPECT_NEAR(mAlpha, 0.5f, 0.02f);
    Steps(*effect, 30);
    // 55 steps make 0.55 s, past the 0.5 s length, and the last value must land exactly on 1.
    EXPECT_EQ(mAlpha, 1.0f);
    EXPECT_TRUE(effect->GetTimer(0)->IsFinished());
}

TEST_F(ZKEffectTest, FirstEffectOfANameIsUsed)
{
    auto effect = Create("fade_in");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetTimer(0)->GetLength(), 0.5f);
    EXPECT_EQ(effect->GetTimer(1)->GetLength(), 1.0f);
    EXPECT_EQ(effect->GetTimer(2), nullptr);
}

TEST_F(ZKEffectTest, MessagesOfOneEventRunInDocumentOrder)
{
    auto effect = Create("fade_in");
    ZKTimer* blink = effect->GetTimer(1);
    // The two events hold the same pair of commands in opposite order, so the timer's final state
    // reveals which command ran last.
    effect->FireEvent("restart_then_stop");
    EXPECT_FALSE(blink->IsActive());
    EXPECT_EQ(blink->GetPosition(), 0.0);
    effect->FireEvent("stop_then_restart");
    EXPECT_TRUE(blink->IsActive());
}

TEST_F(ZKEffectTest, PauseAndResumeContinueWhileStartRestarts)
{
    auto effect = Create("fade_in");
    ZKTimer* blink = effect->GetTimer(1);
    effect->FireEvent("stop_then_restart");
    Steps(*effect, 30);
    effect->FireEvent("pause");
    const double paused = blink->GetPosition();
    // 30 steps give 0.3 s. The next 30 add nothing while paused, and 10 after resuming give 0.4 s,
    // not 0.7 s.
    EXPECT_NEAR(paused, 0.3, 1e-6);
    Steps(*effect, 30);
    EXPECT_EQ(blink->GetPosition(), paused);
    effect->FireEvent("resume");
    Steps(*effect, 10);
    EXPECT_NEAR(blink->GetPosition(), 0.4, 1e-6);
    effect->FireEvent("stop_then_restart");
    EXPECT_EQ(blink->GetPosition(), 0.0);
}

TEST_F(ZKEffectTest, EventWithoutMessagesReturnsFalseAndStepsNothing)
{
    auto effect = Create("fade_in");
    effect->FireEvent("stop_then_restart");
    Steps(*effect, 10);
    const double position = effect->GetTimer(1)->GetPosition();
    EXPECT_FALSE(effect->FireEvent("onhide"));
    // Compared exactly, since an event that has no messages must not advance time even slightly.
    EXPECT_EQ(effect->GetTimer(1)->GetPosition(), position);
}

TEST_F(ZKEffectTest, MessagesReachTheLaterTimerOfARepeatedName)
{
    auto effect = Create("twins");
    ASSERT_TRUE(effect);
    effect->FireEvent("go");
    // Both timers share one name; the earlier one stays idle and the later one gets the message.
    EXPECT_FALSE(effect->GetTimer(0)->IsActive());
    EXPECT_TRUE(effect->GetTimer(1)->IsActive());
}

TEST_F(ZKEffectTest, EffectWithNothingInItHandlesNoEvent)
{
    auto effect = Create("empty");
    ASSERT_TRUE(effect);
    EXPECT_FALSE(effect->FireEvent("onshow"));
    effect->Update(0.01f);
    EXPECT_EQ(effect->GetTimer(0), nullptr);
}

TEST_F(ZKEffectTest, ParametersAndTimersByKey)
{
    ZKEffect effect;
    int first = 0, second = 0;
    EXPECT_EQ(effect.GetParam(EFFECT_PARAM_WIDGET), nullptr);
    EXPECT_TRUE(effect.SetParam(EFFECT_PARAM_WIDGET, &first));
    // Setting a key again replaces its value and still reports success, whereas adding a timer
    // under a used key is refused and the first timer stays.
    EXPECT_TRUE(effect.SetParam(EFFECT_PARAM_WIDGET, &second));
    EXPECT_EQ(effect.GetParam(EFFECT_PARAM_WIDGET), &second);
    EXPECT_TRUE(effect.AddTimer(4));
    ZKTimer* timer = effect.GetTimer(4);
    EXPECT_FALSE(effect.AddTimer(4));
    EXPECT_EQ(effect.GetTimer(4), timer);
    EXPECT_EQ(timer->GetOwner(), &effect);
}

TEST_F(ZKEffectTest, UnknownNameGivesNoEffect)
{
    EXPECT_EQ(CreateEffect("no_such_effect"), nullptr);
    // The quote in this name would close a quoted string in an XPath query and add a second path
    // that selects "twins". It has to count as an unknown name.
    EXPECT_EQ(CreateEffect("fade_in\"] | //effect[@name=\"twins"), nullptr);
}

TEST_F(ZKEffectTest, MissingOrMalformedFileGivesScreensWithoutEffects)
{
    for (const std::string file : {ZK_TEST_FIXTURES "/effects/malformed.xml", ZK_TEST_FIXTURES "/effects/absent.xml"}) {
        // A failed load also drops the document that SetUp loaded, so "fade_in" can no longer be
        // found.
        LoadEffectsDocument(file);
        EXPECT_EQ(CreateEffect("fade_in"), nullptr) << file;
    }
    ReleaseEffectsDocument();
    EXPECT_EQ(CreateEffect("fade_in"), nullptr);
}

TEST_F(ZKEffectTest, MessagesThatCouldNeverActAreLeftOut)
{
    auto effect = Create("broken");
    ASSERT_TRUE(effect);
    // The messages were left out when the effect was created, so each of these events has nothing
    // to run and returns false.
    for (const char* event :
         {"unknown_command", "unknown_timer", "call_control_function", "call_unknown", "incomplete", "no_length"})
        EXPECT_FALSE(effect->FireEvent(event)) << event;
    EXPECT_NE(mDiagnostics.find("rewind"), std::string::npos) << mDiagnostics;
    EXPECT_NE(mDiagnostics.find("nobody"), std::string::npos);
}

// Whoever writes or mods the effects file learns why an effect does nothing, in every build: one
// line per mistake, and the entry is still dropped.
TEST_F(ZKEffectTest, EachMistakeInTheEffectsFileGivesOneLine)
{
    auto effect = Create("mistakes");
    ASSERT_TRUE(effect);
    const std::string lines[] = {
        "effects: timer 'fade': no effect function 'FadeInFast'\n",
        "effects: message 'blink': unknown command 'restart'\n",
        "effects: message 'glow': no timer 'glow'\n",
    };
    std::string expected;
    for (const std::string& line : lines)
        expected += line;
    // Compares the whole text, so an extra line, a repeated one or a different order fails as
    // well.
    EXPECT_EQ(mDiagnostics, expected);
    for (const char* event : {"blink", "glow"})
        EXPECT_FALSE(effect->FireEvent(event)) << event;
    // The control that names no function stays without one; the timeline's other control acts.
    EXPECT_TRUE(effect->FireEvent("fade"));
    EXPECT_EQ(effect->GetTimer(0)->GetControls()[0].function, nullptr);
    Steps(*effect, 101);
    EXPECT_EQ(mResetFlag, 1);
}

TEST_F(ZKEffectTest, TimersAndControlsWithImpossibleValuesStayInert)
{
    auto effect = Create("broken");
    EXPECT_FALSE(effect->FireEvent("no_length"));
    // Calls the timer directly, without a message: the timer itself must refuse to become active.
    effect->GetTimer(0)->SetActive(true);
    EXPECT_FALSE(effect->GetTimer(0)->IsActive());
    // None of its controls can call anything, so its start is left out; run anyway, it stays inert.
    EXPECT_FALSE(effect->FireEvent("bad_range"));
    EXPECT_FALSE(effect->GetTimer(1)->IsActive());
    effect->GetTimer(1)->SetActive(true);
    Steps(*effect, 120);
    // After 1.2 s of steps the lent flag is still 0, so no control has written to it.
    EXPECT_EQ(mResetFlag, 0);
    for (const char* word : {"no_length", "before its start", "NoSuchFunction", "RenderPSFunc", "spot"})
        EXPECT_NE(mDiagnostics.find(word), std::string::npos) << word;
}

} // namespace

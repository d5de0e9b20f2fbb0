// The engine object's sounds ("SoundItem" on the silent test driver), volumes and profiles.
#include "engine/core/ZKEngine.h"
#include "engine/media/ZKSoundDevice.h"
#include "engine/media/ZKSoundManager.h"
#include "game/app/ZKEngine3.h"
#include "platform/framework/PakInterface.h"
#include "platform/sound/SoundLibrary.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/game/widgets/WidgetTestSupport.h"
#include "tests/platform/sound/TestAudioDriver.h"
#include "tests/platform/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using widget_test::Repr;
using widget_test::RunScript;

namespace {

// A game application whose player file lives in a folder of the test's own, with the fixture
// sounds loaded on the silent driver and the sound worker stepped by the test's clock.
class EngineObjectPlayer : public ::testing::Test {
protected:
    // The order matters: the data folder is redirected and the test driver and manual clock are
    // chosen before the application and the sound system start, and the pack is open before the
    // samples are loaded from it.
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_DATA_HOME");
        // An unset variable is saved as the empty string, because std::string cannot be built from
        // a null pointer.
        mPreviousDataHome = previous != nullptr ? previous : "";
        setenv("XDG_DATA_HOME", (mHome.Path() + "/data").c_str(), 1);
        UseTestAudioDriver();
        zk::sound::UseManualWorkerClock(true);
        mPacks = std::make_unique<Sexy::PakInterface>(ZK_TEST_FIXTURES "/sound");
        ASSERT_TRUE(mPacks->AddPakFile("sounds.pak"));
        mApp = std::make_unique<widget_test::GameApp>();
        InitSound(nullptr);
        ASSERT_TRUE(gSoundReady);
        ZKSoundManager* sounds = ZKEngine::GetSoundManager();
        sounds->LoadFromXml(XmlRoot("<sounds><sound name='hum' group='game' path='snd\\hum.wav' loop='1'/>"
                                    "<sound name='beep' group='ui' path='snd\\beep.wav'/></sounds>"));
        sounds->LoadSamples();
        ASSERT_TRUE(widget_test::DefineAttributeError());
    }
    void TearDown() override
    {
        // The application goes first, while the pack interface it was created under still exists.
        mApp.reset();
        mPacks.reset();
        zk::sound::UseManualWorkerClock(false);
        // An empty saved value stands for unset, so the variable is removed rather than set to
        // nothing.
        if (mPreviousDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", mPreviousDataHome.c_str(), 1);
    }

    // Runs the sound worker count times, each run moving its clock on by periodMs, so fades take
    // no real time.
    static void Steps(int count, uint32_t periodMs)
    {
        for (int i = 0; i < count; ++i)
            zk::sound::AdvanceWorkerClock(periodMs);
    }

    // The application's own profile manager, so a test sees what the scripts changed without going
    // through a file.
    ZKProfileManager& Profiles() { return mApp->Get().mProfileManager; }

    TempFolder mHome;
    std::string mPreviousDataHome;
    std::unique_ptr<Sexy::PakInterface> mPacks;
    std::unique_ptr<widget_test::GameApp> mApp;
};

TEST_F(EngineObjectPlayer, ASoundItemPlaysPausesFadesAndStops)
{
    ASSERT_TRUE(RunScript("s = engine.CreateSound('hum')\n"
                          "kind = type(s).__name__\n"
                          "s.Play()\n"));
    EXPECT_EQ(Repr("kind"), "'SoundItem'");
    EXPECT_EQ(Repr("s.play_active"), "1");
    // A number for Pause and a string for Resume must not raise, and the sound still counts as
    // playing afterwards.
    ASSERT_TRUE(RunScript("s.Pause(1)\ns.Resume('x')\ns.Play()\n"));
    EXPECT_EQ(Repr("s.play_active"), "1");

    // A second's fade-out, then silence; the channel stays with the item for another play.
    ASSERT_TRUE(RunScript("s.Stop()"));
    // 19 steps of 50 ms make 950 ms, just short of the second, so the item must still be active;
    // the twentieth step completes the fade.
    Steps(19, 50);
    EXPECT_EQ(Repr("s.play_active"), "1");
    Steps(1, 50);
    EXPECT_EQ(Repr("s.play_active"), "0");
    ASSERT_TRUE(RunScript("s.FadePlay()"));
    EXPECT_EQ(Repr("s.play_active"), "1");
    // Half a second, 20 steps of 25 ms, passes after FadePlay before the next fade-out is asked
    // for.
    Steps(20, 25);

    // The channel leaves with its fade-out; the item then has none.
    ASSERT_TRUE(RunScript("s.StopAndReset()"));
    // 20 steps of 50 ms cover the whole second of the releasing fade, after which Play has no
    // channel to start.
    Steps(20, 50);
    EXPECT_EQ(Repr("s.play_active"), "0");
    ASSERT_TRUE(RunScript("s.Play()"));
    EXPECT_EQ(Repr("s.play_active"), "0");
    // Reset is called both before and after Play and Stop to show that an item without a channel
    // accepts the calls in this order and repeated.
    EXPECT_EQ(Repr("(s.Reset(), s.Play(), s.Stop(), s.Reset(), s.play_active)"),
              "(None, None, None, None, 0)");
}

TEST_F(EngineObjectPlayer, AResetDuringAReleasingFadeAndAnUnknownSoundAreHarmless)
{
    ASSERT_TRUE(RunScript("s = engine.CreateSound('hum')\n"
                          "s.Play()\n"
                          "s.Stop()\n"));
    // 250 ms into the ordinary fade-out the item is told to release its channel and is reset
    // straight after, so two stops and a reset overlap on one channel.
    Steps(5, 50);
    ASSERT_TRUE(RunScript("s.StopAndReset()\ns.Reset()\n"));
    // 1500 ms is longer than a one-second fade, so whatever was still fading has time to finish.
    Steps(30, 50);

    // An unknown name still yields a SoundItem, not None, so scripts can call its methods without
    // a check; it simply never becomes active.
    ASSERT_TRUE(RunScript("n = engine.CreateSound('no such sound')\nn.Play()\nn.FadePlay()\n"));
    EXPECT_EQ(Repr("(type(n).__name__, n.play_active)"), "('SoundItem', 0)");
    // Writing the readable play_active gives the same message as a name the type does not have at
    // all.
    EXPECT_EQ(Repr("attribute_error('n.play_active = 1')"),
              "\"'SoundItem' object has no attribute 'play_active'\"");
    EXPECT_EQ(Repr("attribute_error('n.volume = 1')"), "\"'SoundItem' object has no attribute 'volume'\"");
    EXPECT_EQ(Repr("attribute_error('n.volume')"), "\"'SoundItem' object has no attribute 'volume'\"");
    // An argument of the wrong type gets None instead of an item.
    EXPECT_EQ(Repr("engine.CreateSound(3)"), "None");
    EXPECT_EQ(Repr("(engine.SoundPlay('beep'), engine.SoundPlay(), engine.MusicChange('none'),\n"
                   " engine.MusicPause(1), engine.MusicResume())"),
              "(None, None, None, None, None)");
    ASSERT_TRUE(RunScript("n.Reset()"));
}

TEST_F(EngineObjectPlayer, VolumesGoToTheProfileStoreByGroupAndMasterName)
{
    ZKProfileHeader& header = Profiles().mHeader;
    // All four groups start from 50, so a write that goes to the wrong field or nowhere shows up
    // below.
    header.uiVolume = header.gameVolume = header.ambientVolume = header.musicVolume = 50;
    ASSERT_TRUE(RunScript("engine.SetGroupVolume('music', 70)\n"
                          "engine.SetGroupVolume('ui', 10)\n"
                          "engine.SetGroupVolume('game', 20)\n"
                          "engine.SetGroupVolume('ambient', 30)\n"
                          "engine.SetGroupVolume('voice', 99)\n"
                          "engine.SetMasterVolume('sfx_master', 80)\n"
                          "engine.SetMasterVolume('music_master', 60)\n"
                          "engine.SetMasterVolume('other', 1)\n"
                          "engine.SetGroupVolume('ui')\n"));
    // The unknown group 'voice' must not leak its 99 into a field, and the last call, which lacks
    // a volume, must leave 'ui' at 10.
    EXPECT_EQ(header.musicVolume, 70);
    EXPECT_EQ(header.uiVolume, 10);
    EXPECT_EQ(header.gameVolume, 20);
    EXPECT_EQ(header.ambientVolume, 30);
    // Master volumes are read back through the engine object; the unknown name 'other' changes
    // neither of them.
    EXPECT_EQ(Repr("(engine.master_sfx, engine.master_music)"), "(80, 60)");
}

TEST_F(EngineObjectPlayer, ProfilesAreMadeSelectedReadAndDeleted)
{
    // Without profiles the active index is -1, and the name and data read as empty text.
    EXPECT_EQ(Repr("(engine.users_list, engine.active_user, engine.profile_data)"), "([], -1, '')");
    EXPECT_EQ(Repr("engine.active_user_name"), "''");
    ASSERT_TRUE(RunScript("made = (engine.ProfileCreate('Zoë'), engine.ProfileCreate('Ann'),\n"
                          "        engine.ProfileCreate('Zoë'))\n"
                          "engine.profile_data = 'level=3'\n"));
    // The second 'Zoë' is refused with 0 because the name is taken, and it adds no list entry.
    EXPECT_EQ(Repr("made"), "(1, 1, 0)");
    // Creating a profile also selects it, so after the refused duplicate 'Ann' at index 1 is still
    // active and receives 'level=3'.
    EXPECT_EQ(Repr("(engine.users_list, engine.active_user, engine.active_user_name)"),
              "(['Zoë', 'Ann'], 1, 'Ann')");
    EXPECT_EQ(Repr("engine.profile_data"), "'level=3'");
    // Each profile has its own data: 'Zoë' never got 'level=3', and None written to it reads back
    // as empty text.
    ASSERT_TRUE(RunScript("engine.ProfileSelect(0)\nengine.profile_data = None\n"));
    EXPECT_EQ(Repr("(engine.active_user_name, engine.profile_data)"), "('Zoë', '')");
    // An index outside the list clears the selection instead of keeping the old one.
    ASSERT_TRUE(RunScript("engine.ProfileSelect(7)"));
    EXPECT_EQ(Repr("engine.active_user"), "-1");
    // Deleting index 0 moves 'Ann' from 1 to 0, so selecting 0 now finds her data, which survived
    // the deletion.
    ASSERT_TRUE(RunScript("engine.ProfileDelete(0)\nengine.ProfileSelect(0)\n"));
    EXPECT_EQ(Repr("(engine.users_list, engine.profile_data)"), "(['Ann'], 'level=3')");
    EXPECT_EQ(Repr("attribute_error('engine.users_list = []')"),
              "\"'ExtPythonManager' object has no attribute 'users_list'\"");
    EXPECT_EQ(Repr("engine.ProfileCreate(5)"), "None");
}

TEST_F(EngineObjectPlayer, TheScreenModeIsKeptForTheProfileStore)
{
    // The expectations follow the window state the application really ended in, so the test does
    // not depend on whether the mode could be switched.
    ASSERT_TRUE(RunScript("engine.SetFullscreenMode(0)"));
    EXPECT_EQ(Profiles().mHeader.windowed, mApp->Get().mIsWindowed ? 1 : 0);
    EXPECT_EQ(Repr("engine.is_fullscreen"), mApp->Get().mIsWindowed ? "0" : "1");
    // A string is answered with None, like the other calls that get an argument of the wrong type.
    EXPECT_EQ(Repr("engine.SetFullscreenMode('x')"), "None");
}

} // namespace

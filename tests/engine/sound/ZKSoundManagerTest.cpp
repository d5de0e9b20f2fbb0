/*
 * Plays sounds through the manager and its channels and checks the result in the audio library:
 * channel volume, status and debug output. The fixture loads the same definitions for each test
 * but not the samples, so a test that needs sound calls LoadSamples before it plays. Fades run on
 * a worker whose clock the tests move by hand with Steps(count, milliseconds), which makes fade
 * levels exact. One test switches to the real clock to run the worker against the calling thread,
 * and the last but one builds its own device with no driver.
 */
#include "engine/core/ZKDebugSettings.h"
#include "engine/media/MediaTestSupport.h"
#include "engine/media/ZKSoundChannel.h"
#include "engine/media/ZKSoundDesc.h"
#include "engine/media/ZKSoundManager.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/sound/TestAudioDriver.h"
#include "platform/support/DebugOutputCapture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// "hum" and "murmur" share one file but sit in different groups, so a group volume can be seen to
// reach one and not the other. They also spell the loop flag in the two accepted ways. "voice"
// names a group that is not built in, and the file of "broken" cannot be loaded.
const char* const kSounds = R"(<sounds>
  <sound name="beep" group="ui" path="snd\beep.wav" pan="20"/>
  <sound name="hum" group="game" path="snd\hum.wav" loop="1"/>
  <sound name="murmur" group="ambient" path="snd\hum.wav" loop="true"/>
  <sound name="voice" group="voice" path="snd\beep.wav"/>
  <sound name="broken" group="voice" path="snd\none.wav"/>
</sounds>)";

class ZKSoundManagerTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        mSounds = std::make_unique<ZKSoundManager>();
        mSounds->LoadFromXml(XmlRoot(kSounds));
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the manager goes while the base fixture still stands. A test may
        // already have reset it, and then this does nothing.
        mSounds.reset();
        SoundFixture::TearDown();
    }

    // A channel that has been started on its own and plays on.
    std::unique_ptr<ZKSoundChannel> Playing(const std::string& name, bool fade = false)
    {
        // The caller owns the channel. Stop(true) would hand it to its fade for deletion while the
        // manager lives, so tests of that create a raw pointer instead.
        std::unique_ptr<ZKSoundChannel> channel(mSounds->CreateChannel(name));
        EXPECT_NE(channel, nullptr);
        if (channel)
            channel->Play(fade);
        return channel;
    }

    std::unique_ptr<ZKSoundManager> mSounds;
};

} // namespace

TEST_F(ZKSoundManagerTest, TheThreeGroupsComeFirstAndANewGroupNameTakesTheNextId)
{
    EXPECT_EQ(gSoundGroups.at("ui"), 1);
    EXPECT_EQ(gSoundGroups.at("game"), 2);
    EXPECT_EQ(gSoundGroups.at("ambient"), 3);
    EXPECT_EQ(gSoundGroups.at("voice"), 4);
    // Asking for an unknown name registers it: "voice" took 4 during loading, so "crowd" gets 5.
    EXPECT_EQ(mSounds->GetGroupId("crowd"), 5);
    EXPECT_EQ(gSounds.at("voice")->mGroupId, 4);
}

TEST_F(ZKSoundManagerTest, DefinitionsTakeTheirAttributesAndALaterOneOfTheSameNameReplacesTheFirst)
{
    const ZKSoundDesc* beep = gSounds.at("beep");
    EXPECT_EQ(beep->mPan, 20);
    EXPECT_FALSE(beep->mLoop);
    EXPECT_EQ(beep->mVolume.load(), 100);
    EXPECT_EQ(gSounds.at("hum")->mPan, 50);
    EXPECT_TRUE(gSounds.at("hum")->mLoop);
    EXPECT_TRUE(gSounds.at("murmur")->mLoop);

    mSounds->LoadFromXml(XmlRoot(R"(<sounds><sound name="beep" group="game" path="snd\hum.wav"/></sounds>)"));
    // Looked up again by name, because the pointer taken above belongs to the definition that was
    // replaced.
    EXPECT_EQ(gSounds.at("beep")->mPath, "snd\\hum.wav");
    EXPECT_EQ(gSounds.at("beep")->mGroupId, 2);
}

TEST_F(ZKSoundManagerTest, SamplesLoadFromThePacksInNameOrderAndNothingPlaysBefore)
{
    for (const auto& [name, sound] : gSounds)
        EXPECT_EQ(sound->mSampleId.load(), 0) << name;
    // Before the samples are loaded a channel starts nothing audible.
    std::unique_ptr<ZKSoundChannel> early(mSounds->CreateChannel("hum"));
    // The sample id is still 0, so Play has nothing to start and the channel stays idle instead of
    // failing.
    early->Play(false);
    EXPECT_FALSE(early->IsPlaying());

    // Capture has to begin before LoadSamples, which is where the file that cannot be loaded is
    // reported.
    DebugOutputCapture output;
    mSounds->LoadSamples();
    EXPECT_GT(gSounds.at("beep")->mSampleId.load(), 0);
    // Ids grow in the order of the names, so "beep" must get a lower one than "hum". A sound that
    // fails to load keeps 0.
    EXPECT_GT(gSounds.at("hum")->mSampleId.load(), gSounds.at("beep")->mSampleId.load());
    EXPECT_EQ(gSounds.at("broken")->mSampleId.load(), 0);
    EXPECT_NE(output.Text().find("snd\\none.wav"), std::string::npos);
    EXPECT_TRUE(Playing("hum")->IsPlaying());
}

TEST_F(ZKSoundManagerTest, AFadeOutTakesTwentyStepsOf50msAndAFadeInAfterItTwentyOf25ms)
{
    mSounds->LoadSamples();
    auto channel = Playing("hum", true);
    // A fresh channel object fades in from full level: its first step ends the fade.
    EXPECT_EQ(zk::sound::ChannelVolume(channel->GetChannel()), 100);
    Steps(1, 25);
    EXPECT_EQ(channel->GetFadeLevel(), 1.0f);

    channel->Stop(false);
    // Each step takes one twentieth off the level. After 19 steps about 0.05 is left, which is
    // still audible; the twentieth reaches 0 and stops the channel.
    Steps(19, 50);
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_GT(zk::sound::ChannelVolume(channel->GetChannel()), 0);
    Steps(1, 50);
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_EQ(channel->GetFadeLevel(), 0.0f);

    channel->Play(true);
    // The fade-in starts from the level the fade-out left, here 0, and not from full level as on
    // the fresh object above.
    EXPECT_EQ(zk::sound::ChannelVolume(channel->GetChannel()), 0);
    Steps(19, 25);
    EXPECT_LT(channel->GetFadeLevel(), 1.0f);
    EXPECT_LT(zk::sound::ChannelVolume(channel->GetChannel()), 100);
    Steps(1, 25);
    EXPECT_EQ(channel->GetFadeLevel(), 1.0f);
    EXPECT_EQ(zk::sound::ChannelVolume(channel->GetChannel()), 100);
    // The fade is over: nothing changes the volume any more.
    SQUALL_Channel_SetVolume(channel->GetChannel(), 33);
    Steps(10, 25);
    EXPECT_EQ(zk::sound::ChannelVolume(channel->GetChannel()), 33);
}

TEST_F(ZKSoundManagerTest, APlainPlayAfterAFadeOutFadesOutOverTheWholeSecondNextTime)
{
    mSounds->LoadSamples();
    auto channel = Playing("hum");
    channel->Stop(false);
    Steps(20, 50);
    // The fade-out left the level at 0 and a plain play has to put it back to 1. Otherwise the
    // next Stop would fall silent on its first step instead of its twentieth.
    channel->Play(false);
    EXPECT_EQ(zk::sound::ChannelVolume(channel->GetChannel()), 100);
    channel->Stop(false);
    Steps(19, 50);
    EXPECT_TRUE(channel->IsPlaying());
    Steps(1, 50);
    EXPECT_FALSE(channel->IsPlaying());
}

TEST_F(ZKSoundManagerTest, StopWithReleaseDeletesTheChannelOnceSilentOnlyOnceAndAnEndedChannelIsLeftAlone)
{
    mSounds->LoadSamples();
    std::atomic<int> gone{0};
    // A raw pointer, since Stop(true) passes ownership to the fade. A smart pointer here would
    // delete the object a second time.
    auto* channel = new WatchedChannel(gSounds.at("hum"), &gone);
    channel->Play(false);
    channel->Stop(true);
    Steps(19, 50);
    EXPECT_EQ(gone.load(), 0);
    Steps(1, 50);
    EXPECT_EQ(gone.load(), 1);

    // A holder that lets the object go during that fade takes the fade with it.
    std::atomic<int> deletions{0};
    auto* reset = new WatchedChannel(gSounds.at("hum"), &deletions);
    reset->Play(false);
    reset->Stop(true);
    Steps(10, 50);
    // Ten of twenty steps are done, so the fade is still registered. The destructor must withdraw
    // it, or the next steps would work on freed memory and delete it again.
    delete reset;
    Steps(30, 50);
    EXPECT_EQ(deletions.load(), 1);

    std::atomic<int> idleGone{0};
    auto* idle = new WatchedChannel(gSounds.at("hum"), &idleGone);
    // This channel was never played, so there is no fade to end in a deletion. The caller keeps
    // ownership and has to delete it.
    idle->Stop(true);
    Steps(40, 50);
    EXPECT_EQ(idleGone.load(), 0);
    delete idle;
}

TEST_F(ZKSoundManagerTest, PausesNestAndARepeatedPlayWarnsWithoutStartingAgain)
{
    mSounds->LoadSamples();
    auto channel = Playing("hum");
    // A Resume with no Pause before it must not push the count below zero, or the Pause that
    // follows would only bring it back to zero and the sound would play on.
    channel->Resume();
    channel->Pause();
    EXPECT_EQ(SQUALL_Channel_Status(channel->GetChannel()), 2);
    // The count goes to 2 and the Resume brings it to 1, so the status stays 2 (paused). Only the
    // second Resume reaches 0 and gives status 1 (playing).
    channel->Pause();
    channel->Resume();
    EXPECT_EQ(SQUALL_Channel_Status(channel->GetChannel()), 2);
    channel->Resume();
    EXPECT_EQ(SQUALL_Channel_Status(channel->GetChannel()), 1);

    const int32_t first = channel->GetChannel();
    DebugOutputCapture output;
    channel->Play(true);
    // The same library channel proves that the running sound was kept. The warning gives the file
    // path, not the sound's name.
    EXPECT_EQ(channel->GetChannel(), first);
    EXPECT_EQ(output.Text(), "WARNING: Repeated Play for sound 'snd\\hum.wav'\n");
}

TEST_F(ZKSoundManagerTest, ANewStartForgetsThePausesOfTheLastOne)
{
    mSounds->LoadSamples();
    auto channel = Playing("hum");
    // This pause is never resumed, yet the fade-out still runs to its end. If the count of 1
    // survived into the next start, the Pause and Resume below would leave the sound paused.
    channel->Pause();
    channel->Stop(false);
    Steps(20, 50);
    ASSERT_FALSE(channel->IsPlaying());
    channel->Play(false);
    channel->Pause();
    EXPECT_EQ(SQUALL_Channel_Status(channel->GetChannel()), 2);
    channel->Resume();
    EXPECT_EQ(SQUALL_Channel_Status(channel->GetChannel()), 1);
}

TEST_F(ZKSoundManagerTest, AVolumeChangeKeepsAFadingChannelsPlaceInItsFade)
{
    mSounds->LoadSamples();
    const auto volume = [](const std::unique_ptr<ZKSoundChannel>& channel) {
        return zk::sound::ChannelVolume(channel->GetChannel());
    };
    // Half-way through a fade-out, a group volume change.
    auto falling = Playing("murmur");
    falling->Stop(false);
    Steps(10, 50);
    // Ten steps of a twentieth leave the level a hair under one half, and the fraction of the
    // volume is dropped: 49, not 50. For the same reason 60 gives 29, and 26 one step later.
    EXPECT_EQ(volume(falling), 49);
    mSounds->SetVolume(60, "ambient");
    EXPECT_EQ(volume(falling), 29);
    Steps(1, 50);
    EXPECT_EQ(volume(falling), 26);
    Steps(9, 50);
    EXPECT_FALSE(falling->IsPlaying());

    // Half-way through a fade-in, a master volume change; the fade ends at the new volume.
    auto rising = Playing("hum");
    rising->Stop(false);
    Steps(20, 50);
    rising->Play(true);
    Steps(10, 25);
    EXPECT_EQ(volume(rising), 50);
    // The new volume is multiplied by the fade level: 40 at half-way gives 20, and the remaining
    // ten steps climb to 40.
    mSounds->SetVolume(40, nullptr);
    EXPECT_EQ(volume(rising), 20);
    Steps(10, 25);
    EXPECT_EQ(volume(rising), 40);
    // A channel not fading takes the change as it is.
    mSounds->SetVolume(70, "game");
    // The 70 reaches the running channel directly; the master's 40 does not scale it down to 28.
    EXPECT_EQ(volume(rising), 70);
}

TEST_F(ZKSoundManagerTest, GroupVolumesSetTheirDefinitionsAndTheMasterScalesEveryPlay)
{
    mSounds->LoadSamples();
    auto before = Playing("hum");
    mSounds->SetVolume(70, "game");
    EXPECT_EQ(gSounds.at("hum")->mVolume.load(), 70);
    EXPECT_EQ(gSounds.at("beep")->mVolume.load(), 100);
    EXPECT_EQ(zk::sound::ChannelVolume(before->GetChannel()), 70);
    EXPECT_EQ(zk::sound::ChannelVolume(Playing("hum")->GetChannel()), 70);
    EXPECT_EQ(gSounds.at("hum")->PlayVolume(), 70);

    // Unlike GetGroupId, a volume for an unknown group changes no definition here.
    mSounds->SetVolume(40, "no-such-group");
    EXPECT_EQ(gSounds.at("hum")->mVolume.load(), 70);

    // Fades rise to what a play starts at, the master included.
    mSounds->SetVolume(50, nullptr);
    EXPECT_EQ(gMasterSoundVolume.load(), 50);
    // A running channel takes the master volume as the plain number: 50, not 70 scaled to 35.
    EXPECT_EQ(zk::sound::ChannelVolume(before->GetChannel()), 50);
    auto fading = Playing("murmur");
    fading->Stop(false);
    Steps(20, 50);
    fading->Play(true);
    Steps(20, 25);
    // "murmur" has its own volume of 100, so a new play under a master of 50 starts, and its fade
    // ends, at 50.
    EXPECT_EQ(zk::sound::ChannelVolume(fading->GetChannel()), 50);

    mSounds->SetVolume(0, nullptr);
    EXPECT_EQ(gSounds.at("beep")->PlayVolume(), 0);
    EXPECT_EQ(zk::sound::ChannelVolume(Playing("hum")->GetChannel()), 0);
}

TEST_F(ZKSoundManagerTest, ShutdownTakesTheFadesOfChannelsStillAliveOffTheLibrarysThread)
{
    mSounds->LoadSamples();
    auto channel = Playing("hum");
    channel->Stop(false);
    // A channel fading out to delete itself belongs to nobody: shutdown deletes it.
    std::atomic<int> releasedGone{0};
    auto* released = new WatchedChannel(gSounds.at("murmur"), &releasedGone);
    released->Play(false);
    released->Stop(true);
    Steps(5, 50);
    // Five steps into the fade. The forty steps after shutdown would bring it to 0 if the worker
    // still held this channel.
    const float level = channel->GetFadeLevel();
    mSounds.reset();
    EXPECT_EQ(releasedGone.load(), 1);
    Steps(40, 50);
    EXPECT_EQ(channel->GetFadeLevel(), level);
    // The object stays usable and silent-safe until its holder lets it go.
    channel->Play(false);
    // The test's smart pointer still owns the object, so with the manager gone this Stop(true)
    // must not delete it.
    channel->Stop(true);
}

TEST_F(ZKSoundManagerTest, ScriptCallsAndTheFadeWorkerShareTheChannelSafely)
{
    // Fades in real time while the script's thread starts, stops, pauses and re-levels the
    // channel, and its sound keeps ending early (stopped here) under a running fade.
    mSounds->LoadSamples();
    // From here the worker runs by itself, so calls and fade steps can meet at any point. The
    // changing sleeps below vary where they do.
    zk::sound::UseManualWorkerClock(false);
    DebugOutputCapture quiet;
    std::atomic<int> deletions{0};
    auto* channel = new WatchedChannel(gSounds.at("murmur"), &deletions);
    for (int i = 0; i < 100; ++i) {
        channel->Play(i % 2 == 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 5));
        channel->Pause();
        mSounds->SetVolume(50 + i % 50, "ambient");
        channel->Resume();
        channel->Stop(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 3));
        // A second Stop while the fade from the first is still running.
        channel->Stop(false);
        // Ends the sound without telling the channel object, so the fade finds it gone and the
        // next round's Play is a real start.
        SQUALL_Channel_Stop(channel->GetChannel());
    }
    channel->Play(false);
    channel->Stop(true);
    // The last fade takes about one second. The deadline turns a deletion that never comes into a
    // failed check instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (deletions.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(deletions.load(), 1);
}

TEST(ZKSoundManagerWithoutDevice, EverythingIsSilentAndSaysNothing)
{
    // Must be in place before InitSound, which then finds no driver and leaves gSoundReady false.
    NoAudioDriver noDriver;
    zk::sound::UseManualWorkerClock(true);
    ZKSoundDevice device;
    InitSound(nullptr);
    EXPECT_FALSE(gSoundReady);
    ZKSoundManager sounds;
    sounds.LoadFromXml(XmlRoot(kSounds));
    sounds.LoadSamples();
    DebugOutputCapture output;
    // Without a device the result is null, not a silent channel, so callers have to check it.
    EXPECT_EQ(sounds.CreateChannel("hum"), nullptr);
    sounds.Play("beep");
    sounds.Play("");
    sounds.Play("undefined");
    sounds.SetVolume(30, "game");
    sounds.SetVolume(30, nullptr);
    PauseAllSound(true);
    EXPECT_EQ(output.Text(), "");
    // The master volume is stored even without a device, while the group volume leaves its
    // definitions at 100.
    EXPECT_EQ(gMasterSoundVolume.load(), 30);
    EXPECT_EQ(gSounds.at("hum")->mVolume.load(), 100);
    zk::sound::UseManualWorkerClock(false);
}

TEST_F(ZKSoundManagerTest, PlaysLogTheirChannelAndPathWithSoundLog)
{
    mSounds->LoadSamples();
    gDebugSettings->DbgEnabled = true;
    gDebugSettings->SoundLog = true;
    DebugOutputCapture output;
    mSounds->Play("beep");
    Playing("hum");
    // Switched off before the checks, because the settings are global and would make later tests
    // log too.
    gDebugSettings->SoundLog = false;
    gDebugSettings->DbgEnabled = false;
    // One play goes through the manager and one through a channel, and the log must hold both
    // forms.
    EXPECT_NE(output.Text().find("] Play2("), std::string::npos);
    EXPECT_NE(output.Text().find("): snd\\beep.wav"), std::string::npos);
    EXPECT_NE(output.Text().find("] Play3("), std::string::npos);
}

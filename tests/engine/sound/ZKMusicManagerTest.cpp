/*
 * Steps a music manager through stream changes, pauses and volume changes on a manual worker
 * clock, so fades can be checked at exact times. Each change of stream opens a new channel that
 * rises while the old one falls, and a stream's file stays loaded while its use count is above
 * zero. Volumes and states are read from the sound library itself, by channel id. Two tests need
 * no fixture: reading declarations, and running without a device.
 */
#include "engine/media/MediaTestSupport.h"
#include "engine/media/ZKMusicManager.h"
#include "engine/media/ZKMusicStream.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/sound/TestAudioDriver.h"

namespace {

const char* const kStreams = R"(<music>
  <stream name="a" path="snd\hum.wav"/>
  <stream name="b" path="snd\beep.wav"/>
</music>)";

class ZKMusicManagerTest : public SoundFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the streams play through the device and the pack it
        // sets up.
        SoundFixture::SetUp();
        mMusic = std::make_unique<ZKMusicManager>();
        ASSERT_TRUE(mMusic->LoadFromXml(XmlRoot(kStreams)));
    }
    void TearDown() override
    {
        // The manager stops its channels as it goes, so it must go before the base deletes the
        // sound device.
        mMusic.reset();
        SoundFixture::TearDown();
    }

    int32_t CurrentVolume() { return zk::sound::ChannelVolume(mMusic->GetCurrentChannelId()); }

    std::unique_ptr<ZKMusicManager> mMusic;
};

} // namespace

TEST(ZKMusicDeclarations, ReadingEndsAtTheFirstIncompleteOrRepeatedStream)
{
    struct Case {
        const char* body;
        bool complete;
        std::vector<std::string> declared;
    };
    // A false result does not undo what was read: streams before the faulty one stay declared, and
    // those after it, such as "c", are never reached. For a repeated name the first path is kept.
    const Case cases[] = {
        {R"(<music><stream name="a" path="a.wav"/><stream name="b" path="b.wav"/></music>)", true, {"a", "b"}},
        {R"(<music><stream name="a" path="a.wav"/><stream name="b"/><stream name="c" path="c.wav"/></music>)", false, {"a"}},
        {R"(<music><stream path="x.wav"/><stream name="a" path="a.wav"/></music>)", false, {}},
        {R"(<music><stream name="a" path="a.wav"/><stream name="a" path="other.wav"/><stream name="c" path="c.wav"/></music>)", false, {"a"}},
    };
    for (const Case& c : cases) {
        ZKMusicManager music;
        EXPECT_EQ(music.LoadFromXml(XmlRoot(c.body)), c.complete) << c.body;
        for (const char* name : {"a", "b", "c"}) {
            const bool expected = std::find(c.declared.begin(), c.declared.end(), name) != c.declared.end();
            EXPECT_EQ(music.GetStream(name) != nullptr, expected) << c.body << " " << name;
        }
        if (const ZKMusicStream* a = music.GetStream("a"))
            EXPECT_EQ(a->mPath, "a.wav");
    }
}

TEST_F(ZKMusicManagerTest, ChangingTheMusicFadesTheOldOutOverASecondAndTheNewInOverHalfASecond)
{
    mMusic->Play("a");
    EXPECT_EQ(mMusic->GetCurrentName(), "a");
    EXPECT_EQ(CurrentVolume(), 0);
    // 19 steps of 25 ms make 475 ms, just short of the half second; the next step completes it.
    Steps(19, 25);
    EXPECT_LT(CurrentVolume(), 100);
    Steps(1, 25);
    EXPECT_EQ(CurrentVolume(), 100);
    const int32_t first = mMusic->GetCurrentChannelId();
    EXPECT_GT(mMusic->GetStream("a")->mSampleId, 0);

    mMusic->Play("b");
    EXPECT_EQ(mMusic->GetChannelCount(), 2u);
    EXPECT_EQ(CurrentVolume(), 0);
    // After 500 ms the new stream is at full volume while the old one is half-way down its second.
    // At 950 ms the old one is still audible, and at 1000 ms its channel is gone.
    Steps(10, 50);
    EXPECT_EQ(CurrentVolume(), 100);
    Steps(9, 50);
    EXPECT_EQ(mMusic->GetChannelCount(), 2u);
    EXPECT_GT(zk::sound::ChannelVolume(first), 0);
    Steps(1, 50);
    EXPECT_EQ(mMusic->GetChannelCount(), 1u);
    EXPECT_EQ(SQUALL_Channel_Status(first), 0);
    // Its last channel gone, a's file is unloaded.
    EXPECT_EQ(mMusic->GetStream("a")->mSampleId, 0);
    EXPECT_EQ(mMusic->GetStream("a")->mUseCount, 0);
}

TEST_F(ZKMusicManagerTest, AskingAgainForTheCurrentStreamDoesNothing)
{
    mMusic->Play("a");
    const int32_t channel = mMusic->GetCurrentChannelId();
    // A restart would show as a second channel, a new channel id or a use count of 2.
    mMusic->Play("a");
    EXPECT_EQ(mMusic->GetChannelCount(), 1u);
    EXPECT_EQ(mMusic->GetCurrentChannelId(), channel);
    EXPECT_EQ(mMusic->GetStream("a")->mUseCount, 1);
}

TEST_F(ZKMusicManagerTest, BackAndForthKeepsTheSampleWhileAnyChannelPlaysIt)
{
    mMusic->Play("a");
    Steps(20, 25);
    mMusic->Play("b");
    // Going back opens a new channel and does not revive the fading one, so there are three: two
    // on "a" and one on "b".
    mMusic->Play("a");
    EXPECT_EQ(mMusic->GetChannelCount(), 3u);
    EXPECT_EQ(mMusic->GetStream("a")->mUseCount, 2);
    // One second ends both falling fades. "b" loses its only user and is unloaded; "a" drops from
    // 2 to 1 and keeps its sample.
    Steps(20, 50);
    EXPECT_EQ(mMusic->GetChannelCount(), 1u);
    EXPECT_EQ(mMusic->GetStream("a")->mUseCount, 1);
    EXPECT_GT(mMusic->GetStream("a")->mSampleId, 0);
    EXPECT_EQ(SQUALL_Channel_Status(mMusic->GetCurrentChannelId()), 1);
    EXPECT_EQ(mMusic->GetStream("b")->mSampleId, 0);
}

TEST_F(ZKMusicManagerTest, AnUndeclaredNameSilencesTheMusicAndPauseThenHasNothingToPause)
{
    mMusic->Play("a");
    Steps(20, 25);
    const int32_t channel = mMusic->GetCurrentChannelId();
    mMusic->Pause();
    EXPECT_EQ(SQUALL_Channel_Status(channel), 2);
    mMusic->Resume();
    EXPECT_EQ(SQUALL_Channel_Status(channel), 1);

    mMusic->Play("nothing");
    EXPECT_EQ(mMusic->GetCurrentName(), "nothing");
    // Until its fade ends the old channel is still the current one.
    EXPECT_EQ(mMusic->GetCurrentChannelId(), channel);
    // A full second, the length of the fade out; no new stream has taken the old one's place.
    Steps(20, 50);
    EXPECT_EQ(mMusic->GetChannelCount(), 0u);
    EXPECT_EQ(mMusic->GetCurrentChannelId(), 0);
    mMusic->Pause();
    mMusic->Resume();
    // Asking again for the undeclared name still opens no channel.
    mMusic->Play("nothing");
    EXPECT_EQ(mMusic->GetChannelCount(), 0u);
}

TEST_F(ZKMusicManagerTest, AVolumeChangeKeepsEachFadeWhereItIsAndIsWhatTheFadeRisesTo)
{
    mMusic->Play("a");
    // 250 of 500 ms is half the rise. Half of volume 100 is 50, and after the change half of
    // volume 50 is 25.
    Steps(10, 25);
    EXPECT_EQ(CurrentVolume(), 50);
    mMusic->SetVolume(50);
    EXPECT_EQ(mMusic->GetVolume(), 50);
    EXPECT_EQ(CurrentVolume(), 25);
    Steps(10, 25);
    EXPECT_EQ(CurrentVolume(), 50);

    // Half-way through the cross-fade: the old music keeps falling from where it was.
    const int32_t old = mMusic->GetCurrentChannelId();
    mMusic->SetVolume(100);
    mMusic->Play("b");
    Steps(10, 50);
    // Half-way down the old channel reads 49. The new volume scales that same position: 49 * 60 /
    // 100 = 29.4, which reads as 29.
    EXPECT_EQ(zk::sound::ChannelVolume(old), 49);
    EXPECT_EQ(CurrentVolume(), 100);
    mMusic->SetVolume(60);
    EXPECT_EQ(zk::sound::ChannelVolume(old), 29);
    EXPECT_EQ(CurrentVolume(), 60);
    Steps(10, 50);
    EXPECT_EQ(SQUALL_Channel_Status(old), 0);
    EXPECT_EQ(CurrentVolume(), 60);
}

TEST_F(ZKMusicManagerTest, DestroyingTheManagerStopsItsChannelsAndTheirFades)
{
    mMusic->Play("a");
    // Only 125 ms, so "a" is still rising when "b" replaces it and both channels are in a fade
    // when the manager is destroyed.
    Steps(5, 25);
    mMusic->Play("b");
    const int32_t current = mMusic->GetCurrentChannelId();
    mMusic.reset();
    EXPECT_EQ(gMusicManager, nullptr);
    EXPECT_EQ(SQUALL_Channel_Status(current), 0);
    // Two seconds run past the end of either fade, so a fade that outlived the manager would be
    // worked on here.
    Steps(40, 50);
}

TEST(ZKMusicWithoutDevice, EveryChangeIsSkippedButTheNameIsKept)
{
    // Declared first and so destroyed last, after the manager and the device that were set up
    // under it.
    NoAudioDriver noDriver;
    ZKSoundDevice device;
    InitSound(nullptr);
    ASSERT_FALSE(gSoundReady);
    ZKMusicManager music;
    music.LoadFromXml(XmlRoot(kStreams));
    music.Play("a");
    music.Pause();
    music.SetVolume(20);
    // The name and the volume are the manager's own state, so they change even though no channel
    // can be opened.
    EXPECT_EQ(music.GetCurrentName(), "a");
    EXPECT_EQ(music.GetChannelCount(), 0u);
    EXPECT_EQ(music.GetVolume(), 20);
}

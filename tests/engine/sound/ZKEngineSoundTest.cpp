/*
 * Runs the whole engine on the sample game's packs, with a headless presenter and a test audio
 * driver, to check how its sound parts are joined up. One test follows the declared streams and
 * sounds from resource loading to loaded samples, the other the pausing of channels when the focus
 * changes. Both rely on the fixture having started the engine and loaded its resources.
 */
#include "engine/core/ZKEngine.h"
#include "engine/media/ZKMusicManager.h"
#include "engine/media/ZKSoundChannel.h"
#include "engine/media/ZKSoundDesc.h"
#include "engine/media/ZKSoundDevice.h"
#include "engine/media/ZKSoundManager.h"
#include "platform/framework/HeadlessPresenter.h"
#include "platform/sound/SoundLibrary.h"
#include "platform/sound/TestAudioDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// The engine on the sample game's packs, its sound started on the test driver.
class ZKEngineSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The driver and the manual clock must be chosen before Init, which starts the sound
        // library.
        UseTestAudioDriver();
        zk::sound::UseManualWorkerClock(true);
        mEngine = std::make_unique<ZKEngine>();
        mEngine->SetPresenter(std::make_unique<Sexy::HeadlessPresenter>());
        mEngine->Init();
        ASSERT_TRUE(gSoundReady);
        mEngine->LoadResources();
    }
    void TearDown() override
    {
        // The engine goes first, while the worker clock is still under the test's control.
        mEngine.reset();
        zk::sound::UseManualWorkerClock(false);
        std::filesystem::current_path(mStartFolder);
    }

    // Taken when the fixture is constructed, before the engine can change the working folder.
    std::filesystem::path mStartFolder = std::filesystem::current_path();
    std::unique_ptr<ZKEngine> mEngine;
};

} // namespace

TEST_F(ZKEngineSound, ResourceLoadingReadsTheStreamsAndSoundsOfCfgXml)
{
    ZKMusicManager* music = ZKEngine::GetMusicManager();
    ASSERT_NE(music, nullptr);
    EXPECT_NE(music->GetStream("theme"), nullptr);
    for (const char* name : {"click", "hover", "pour", "cafe_room"})
        EXPECT_EQ(gSounds.count(name), 1u) << name;
    // Reading the declarations fills gSounds; the sample ids are checked only after this separate
    // loading step.
    ZKEngine::GetSoundManager()->LoadSamples();
    for (const auto& [name, sound] : gSounds)
        EXPECT_GT(sound->mSampleId.load(), 0) << name;
}

TEST_F(ZKEngineSound, LosingTheFocusPausesAllSoundAndRegainingItResumesWhatWasNotPausedOnItsOwn)
{
    ZKSoundManager* sounds = ZKEngine::GetSoundManager();
    sounds->LoadSamples();
    // Two channels of the same sound, so that only the Pause call sets them apart.
    std::unique_ptr<ZKSoundChannel> playing(sounds->CreateChannel("cafe_room"));
    std::unique_ptr<ZKSoundChannel> paused(sounds->CreateChannel("cafe_room"));
    playing->Play(false);
    paused->Play(false);
    paused->Pause();
    ZKMusicManager* music = ZKEngine::GetMusicManager();
    music->Play("theme");
    const int32_t musicChannel = music->GetCurrentChannelId();

    mEngine->LostFocus();
    // The library reports 1 for a playing channel and 2 for a paused one.
    EXPECT_EQ(SQUALL_Channel_Status(playing->GetChannel()), 2);
    EXPECT_EQ(SQUALL_Channel_Status(musicChannel), 2);
    mEngine->GotFocus();
    EXPECT_EQ(SQUALL_Channel_Status(playing->GetChannel()), 1);
    EXPECT_EQ(SQUALL_Channel_Status(musicChannel), 1);
    // The engine must remember which channels it paused itself: this one was paused before the
    // focus went and stays so.
    EXPECT_EQ(SQUALL_Channel_Status(paused->GetChannel()), 2);
}

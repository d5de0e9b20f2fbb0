#pragma once
// The sound tests' set-up: the fixture pack as the pack layer, the library started on the test
// driver, and the worker stepped by the test's own clock.
#include "engine/media/ZKSoundChannel.h"
#include "engine/media/ZKSoundDevice.h"
#include "platform/framework/PakInterface.h"
#include "platform/sound/SoundLibrary.h"
#include "platform/sound/TestAudioDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseTestAudioDriver();
        zk::sound::UseManualWorkerClock(true);
        mPacks = std::make_unique<Sexy::PakInterface>(ZK_TEST_FIXTURES "/sound");
        ASSERT_TRUE(mPacks->AddPakFile("sounds.pak"));
        ASSERT_EQ(Sexy::gPakInterface, mPacks.get());
        gSoundDevice = new ZKSoundDevice();
        InitSound(nullptr);
        ASSERT_TRUE(gSoundReady);
    }
    void TearDown() override
    {
        delete gSoundDevice;
        gSoundDevice = nullptr;
        mPacks.reset();
        zk::sound::UseManualWorkerClock(false);
    }

    // Runs `count` periods of the worker clock, one at a time.
    static void Steps(int count, uint32_t periodMs)
    {
        for (int i = 0; i < count; ++i)
            zk::sound::AdvanceWorkerClock(periodMs);
    }

    std::unique_ptr<Sexy::PakInterface> mPacks;
};

// A channel object that counts its deletions.
class WatchedChannel : public ZKSoundChannel {
public:
    WatchedChannel(ZKSoundDesc* definition, std::atomic<int>* deletions)
        : ZKSoundChannel(definition), mDeletions(deletions)
    {
    }
    ~WatchedChannel() override { ++*mDeletions; }

private:
    std::atomic<int>* mDeletions;
};

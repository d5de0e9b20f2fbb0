/*
 * Races the end of a looping sound against an item giving up its channel and counts how often the
 * channel object is deleted. Each round builds a fresh channel and item, lets a second thread stop
 * the channel while the main thread calls StopAndReset, then advances the worker clock and
 * destroys the item.
 */
#include "engine/media/MediaTestSupport.h"
#include "engine/media/ZKSoundDesc.h"
#include "engine/media/ZKSoundManager.h"
#include "engine/sound/SoundTestSupport.h"
#include "game/script/ZKSoundItem.h"

#include <atomic>
#include <thread>

namespace {

class ZKSoundItemTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        mSounds = std::make_unique<ZKSoundManager>();
        mSounds->LoadFromXml(XmlRoot(R"(<sounds><sound name="hum" group="game" path="snd\hum.wav" loop="1"/></sounds>)"));
        mSounds->LoadSamples();
    }
    void TearDown() override
    {
        mSounds.reset();
        SoundFixture::TearDown();
    }

    std::unique_ptr<ZKSoundManager> mSounds;
};

} // namespace

TEST_F(ZKSoundItemTest, StopAndResetLeavesTheChannelToExactlyOneOwnerWhateverMomentItsSoundEnds)
{
    // The sound ends (stopped from another thread) before, while or after the item hands its
    // channel to the fade-out: then either the fade or the item's reset deletes it, once.
    std::atomic<int> deletions{0};
    for (int round = 0; round < 1000; ++round) {
        auto* channel = new WatchedChannel(gSounds.at("hum"), &deletions);
        auto item = std::make_unique<ZKSoundItem>(channel);
        item->Play();
        // The id is read before the race, since the channel object may be gone by the time the
        // other thread uses it.
        const int32_t id = channel->GetChannel();
        std::atomic<bool> ready{false};
        std::atomic<bool> go{false};
        std::thread ender([&ready, &go, id, round] {
            ready = true;
            while (!go.load()) {
            }
            // Delays the stop by 0 to 980 turns to vary where it lands: round 7 waits 140, round
            // 50 none.
            for (int spin = 0; spin < round % 50 * 20; ++spin)
                std::atomic_signal_fence(std::memory_order_seq_cst);
            SQUALL_Channel_Stop(id);
        });
        while (!ready.load()) {
        }
        go = true;
        item->StopAndReset();
        ender.join();
        zk::sound::AdvanceWorkerClock(1000);
        item.reset();
        // The count runs across rounds, so round 0 must leave 1 and round 999 must leave 1000.
        ASSERT_EQ(deletions.load(), round + 1) << "round " << round;
    }
}

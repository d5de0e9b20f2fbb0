/*
 * Drives the SQUALL_ sound functions through a gtest fixture that plays on the driver set up by
 * UseTestAudioDriver and puts its own file and memory callbacks under the library. The callbacks
 * record open files, allocations and frees in globals, which the tests read to see what a load
 * left behind. Worker callbacks run on a hand-driven clock, so their calls can be counted exactly,
 * while the sound output itself runs in real time. The globals live as long as the program: a test
 * resets a counter or compares differences, and holds gFilesMutex to look at gFiles.
 */
#include "platform/sound/SoundLibrary.h"
#include "platform/sound/TestAudioDriver.h"
#include "platform/support/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The macro has to expand to a string literal, because it is joined to "/sound/" at compile time.
// WriteTone also writes here, so the folder must be writable.
const std::string kFixtures = ZK_TEST_FIXTURES "/sound/";

// The files the library may open: plain disk files, read whole into memory.
struct OpenFile {
    std::vector<char> bytes;
    size_t position = 0;
};
// Guards gFiles and gLastHandle, in the callbacks as well as in the tests that check for files
// left open.
std::mutex gFilesMutex;
std::map<int32_t, OpenFile> gFiles;
// Counts up and is not reset between tests: the first file gets handle 1, and a closed handle does
// not come back for a later file.
int32_t gLastHandle = 0;
std::atomic<int> gAllocations{0};
std::atomic<int> gFrees{0};

// Gives -1 for a file that cannot be opened, before a handle is used up. Otherwise the whole
// content goes into the map under the next handle, and the disk file is closed on return.
int32_t OpenFixture(const char* name)
{
    std::ifstream in(kFixtures + name, std::ios::binary);
    if (!in)
        return -1;
    std::lock_guard<std::mutex> lock(gFilesMutex);
    OpenFile& file = gFiles[++gLastHandle];
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return gLastHandle;
}

// An origin other than SEEK_END and SEEK_CUR counts from the start. A negative offset works
// through unsigned wrap-around: SEEK_END with -4 in a 100-byte file gives position 96. An unknown
// handle makes at() throw.
int32_t SeekFixture(int32_t handle, int32_t offset, int32_t origin)
{
    std::lock_guard<std::mutex> lock(gFilesMutex);
    OpenFile& file = gFiles.at(handle);
    const size_t base = origin == SEEK_END ? file.bytes.size() : origin == SEEK_CUR ? file.position : 0;
    file.position = base + static_cast<size_t>(offset);
    return static_cast<int32_t>(file.position);
}

// Reads are cut at the end of the file: 20 bytes asked for at position 90 of 100 give 10, and the
// next read gives 0.
int32_t ReadFixture(int32_t handle, void* buffer, int32_t size)
{
    std::lock_guard<std::mutex> lock(gFilesMutex);
    OpenFile& file = gFiles.at(handle);
    const size_t count = std::min(static_cast<size_t>(size), file.bytes.size() - file.position);
    std::copy_n(file.bytes.data() + file.position, count, static_cast<char*>(buffer));
    file.position += count;
    return static_cast<int32_t>(count);
}

// Erasing the entry is what lets the tests take an empty gFiles as proof that each opened file was
// closed. An unknown handle is ignored.
void CloseFixture(int32_t handle)
{
    std::lock_guard<std::mutex> lock(gFilesMutex);
    gFiles.erase(handle);
}

// Allocates with new[], so the memory must go back through CountedFree, which uses the matching
// delete[].
void* CountedAllocate(uint32_t size)
{
    ++gAllocations;
    return new uint8_t[size];
}

void CountedFree(void* pointer)
{
    // Counted before the pointer is looked at, so freeing null would also add one.
    ++gFrees;
    delete[] static_cast<uint8_t*>(pointer);
}

// The fixture pack holds two sounds; the library itself reads loose files here.
class SoundLibrary : public ::testing::Test {
protected:
    // The driver is chosen before SQUALL_Init because SDL reads the environment variable when
    // audio starts. If ASSERT_GE fails, SetUp returns at once and gtest skips the test body but
    // still runs TearDown.
    void SetUp() override
    {
        UseTestAudioDriver();
        zk::sound::UseManualWorkerClock(true);
        ASSERT_GE(SQUALL_Init(nullptr), 0);
        SQUALL_SetFileCallbacks(OpenFixture, SeekFixture, ReadFixture, CloseFixture);
        SQUALL_SetMemoryCallbacks(CountedAllocate, CountedFree);
    }
    // The tests that call SQUALL_Free themselves start the library again at their end, so that
    // this finds it running.
    void TearDown() override
    {
        SQUALL_Free();
        zk::sound::UseManualWorkerClock(false);
    }

    // Looping keeps the channel from ending by itself while a test looks at its status. The 100 is
    // the starting volume, which the volume tests rely on.
    static int32_t PlayLooped(int32_t sample, int32_t group = 1)
    {
        return SQUALL_Sample_PlayEx(sample, 1, group, 1, 0, 100, 44100, 50);
    }

    // A sample of our own: a second of tone.
    static void WriteTone(const std::string& name)
    {
        // 8-bit mono, 11025 Hz: RIFF header, then one second of a square wave.
        const uint32_t frames = 11025;
        std::string wav = "RIFF";
        // Both helpers append the low byte first, the order RIFF needs, whatever the byte order of
        // the machine.
        auto put32 = [&wav](uint32_t v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff); };
        auto put16 = [&wav](uint16_t v) { wav += static_cast<char>(v & 0xff); wav += static_cast<char>(v >> 8); };
        // The RIFF size leaves out the first 8 bytes of the file. The 36 are "WAVE" (4), the
        // format chunk (8 + 16) and the data chunk's header (8); the samples come on top.
        put32(36 + frames);
        wav += "WAVEfmt ";
        put32(16);
        put16(1);
        put16(1);
        // Sample rate, then bytes per second: the same number, as one channel of 8 bits takes one
        // byte per frame. Changing the channels or the sample width means changing the second
        // value and the block size below.
        put32(11025);
        put32(11025);
        put16(1);
        put16(8);
        wav += "data";
        put32(frames);
        // The level flips every 25 frames, so one wave is 50 frames long, about 220 Hz. 0x40 and
        // 0xc0 lie equally far from 0x80, the middle of unsigned 8-bit sound.
        for (uint32_t i = 0; i < frames; ++i)
            wav += static_cast<char>((i / 25) % 2 ? 0xc0 : 0x40);
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the caller loads it.
        std::ofstream(kFixtures + name, std::ios::binary) << wav;
    }
};

// Raised by CountingWorker and by HeldCallback::Run alike; a test that checks it sets it to 0
// first.
std::atomic<int> gCalls{0};
std::atomic<int> gLastChannel{0};
// Not atomic, unlike its neighbours: the test reads it only after AdvanceWorkerClock has returned.
std::thread::id gCallbackThread;

void CountingWorker(int32_t channel, void*)
{
    ++gCalls;
    gLastChannel = channel;
    gCallbackThread = std::this_thread::get_id();
}

} // namespace

TEST_F(SoundLibrary, AnOutputDeviceIsReportedUnderTheTestDriver)
{
    EXPECT_GT(SQUALL_GetNumDevice(), 0);
    // A second start while running is refused.
    EXPECT_LT(SQUALL_Init(nullptr), 0);
}

// Two loads make exactly two allocations, and the totals of allocations and frees agree, so a load
// gives its buffer back before it returns. Sample ids rise with each load.
TEST_F(SoundLibrary, SamplesLoadThroughTheFileAndMemoryCallbacks)
{
    const int allocationsBefore = gAllocations.load();
    const int32_t hum = SQUALL_Sample_LoadFile("hum.wav", 0, nullptr);
    WriteTone("tone.wav");
    const int32_t tone = SQUALL_Sample_LoadFile("tone.wav", 0, nullptr);
    // The file can go as soon as the load returns; removing it before the checks keeps the fixture
    // folder unchanged even when one of them fails.
    std::remove((kFixtures + "tone.wav").c_str());
    EXPECT_GT(hum, 0);
    EXPECT_GT(tone, hum);
    EXPECT_EQ(gAllocations.load() - allocationsBefore, 2);
    EXPECT_EQ(gAllocations.load(), gFrees.load());
    std::lock_guard<std::mutex> lock(gFilesMutex);
    EXPECT_TRUE(gFiles.empty());
}

// Both failures return 0 but take different paths: the first ends at the open callback's -1, the
// second has an open file that must still be closed, which the empty map shows.
TEST_F(SoundLibrary, FilesThatCannotBeOpenedOrDecodedGiveNoSampleAndSayWhy)
{
    DebugOutputCapture output;
    EXPECT_EQ(SQUALL_Sample_LoadFile("missing.wav", 0, nullptr), 0);
    EXPECT_EQ(SQUALL_Sample_LoadFile("notsound.wav", 0, nullptr), 0);
    EXPECT_NE(output.Text().find("Cannot open sound file 'missing.wav'"), std::string::npos);
    EXPECT_NE(output.Text().find("Cannot decode sound 'notsound.wav'"), std::string::npos);
    std::lock_guard<std::mutex> lock(gFilesMutex);
    EXPECT_TRUE(gFiles.empty());
}

// Status is 1 while playing, 2 while paused and 0 once ended. An id that was not given out yet, or
// id 0, also reports 0, and stopping an ended channel changes nothing.
TEST_F(SoundLibrary, StatusFollowsPlayPauseAndStopAndIdsAreNeverReused)
{
    const int32_t hum = SQUALL_Sample_LoadFile("hum.wav", 0, nullptr);
    const int32_t first = PlayLooped(hum);
    EXPECT_EQ(SQUALL_Channel_Status(first), 1);
    SQUALL_Channel_Pause(first, 1);
    EXPECT_EQ(SQUALL_Channel_Status(first), 2);
    SQUALL_Channel_Pause(first, 0);
    EXPECT_EQ(SQUALL_Channel_Status(first), 1);
    SQUALL_Channel_Stop(first);
    EXPECT_EQ(SQUALL_Channel_Status(first), 0);
    SQUALL_Channel_Stop(first);
    EXPECT_EQ(SQUALL_Channel_Status(first), 0);

    // The next play takes the freed mixer channel, under a new id; the old id stays ended.
    const int32_t second = PlayLooped(hum);
    EXPECT_GT(second, first);
    EXPECT_EQ(SQUALL_Channel_Status(second), 1);
    EXPECT_EQ(SQUALL_Channel_Status(first), 0);
    EXPECT_EQ(SQUALL_Channel_Status(0), 0);
    EXPECT_EQ(SQUALL_Channel_Status(second + 1000), 0);

    // Ids count on across a restart of the library.
    SQUALL_Free();
    EXPECT_EQ(SQUALL_Channel_Status(second), 0);
    ASSERT_GE(SQUALL_Init(nullptr), 0);
    const int32_t afterRestart = PlayLooped(SQUALL_Sample_LoadFile("hum.wav", 0, nullptr));
    EXPECT_GT(afterRestart, second);
}

// Callers get a positive id even when nothing plays, so they need no special case: the id just
// reports 0. Sample 0 stands for one that does not exist.
TEST_F(SoundLibrary, APlayThatCannotStartStillGetsAnIdThatReportsEnded)
{
    const int32_t hum = SQUALL_Sample_LoadFile("hum.wav", 0, nullptr);
    const int32_t unknown = SQUALL_Sample_PlayEx(0, 0, 1, 1, 0, 100, 44100, 50);
    EXPECT_GT(unknown, 0);
    EXPECT_EQ(SQUALL_Channel_Status(unknown), 0);

    // Every mixer channel busy: the 33rd play cannot start.
    std::vector<int32_t> channels;
    for (int i = 0; i < 32; ++i)
        channels.push_back(PlayLooped(hum));
    // Checked after all 32 have started, so a later play that cut off an earlier one would show
    // here.
    for (const int32_t channel : channels)
        EXPECT_EQ(SQUALL_Channel_Status(channel), 1);
    const int32_t extra = PlayLooped(hum);
    EXPECT_GT(extra, channels.back());
    EXPECT_EQ(SQUALL_Channel_Status(extra), 0);
}

TEST_F(SoundLibrary, AShortSoundEndsOnItsOwn)
{
    const int32_t beep = SQUALL_Sample_LoadFile("beep.wav", 0, nullptr);
    const int32_t channel = SQUALL_Sample_PlayEx(beep, 0, 1, 1, 0, 100, 44100, 50);
    EXPECT_NE(SQUALL_Channel_Status(channel), 0);
    // The output plays in real time; a generous bound only catches a channel that never ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls with real sleeps, because AdvanceWorkerClock moves the workers and not the sound
    // output.
    while (SQUALL_Channel_Status(channel) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(SQUALL_Channel_Status(channel), 0);
}

// A second unload of the same id does nothing, and a play of the unloaded sample gets an id that
// has already ended.
TEST_F(SoundLibrary, UnloadingASampleEndsTheChannelsThatPlayIt)
{
    const int32_t hum = SQUALL_Sample_LoadFile("hum.wav", 0, nullptr);
    const int32_t channel = PlayLooped(hum);
    SQUALL_Sample_Unload(hum);
    EXPECT_EQ(SQUALL_Channel_Status(channel), 0);
    SQUALL_Sample_Unload(hum);
    EXPECT_EQ(SQUALL_Channel_Status(SQUALL_Sample_PlayEx(hum, 0, 1, 1, 0, 100, 44100, 50)), 0);
}

// A channel's own pause and the pause of all output are separate: status is 2 while either holds,
// so after the common resume only ownPause stays at 2.
TEST_F(SoundLibrary, PausingAllOutputKeepsEachChannelsOwnPause)
{
    const int32_t hum = SQUALL_Sample_LoadFile("hum.wav", 0, nullptr);
    const int32_t ownPause = PlayLooped(hum);
    const int32_t playing = PlayLooped(hum);
    SQUALL_Channel_Pause(ownPause, 1);
    SQUALL_Pause(1);
    EXPECT_EQ(SQUALL_Channel_Status(playing), 2);
    // A channel started while all output is paused waits for the resume.
    const int32_t startedPaused = PlayLooped(hum);
    EXPECT_EQ(SQUALL_Channel_Status(startedPaused), 2);
    SQUALL_Pause(0);
    EXPECT_EQ(SQUALL_Channel_Status(ownPause), 2);
    EXPECT_EQ(SQUALL_Channel_Status(playing), 1);
    EXPECT_EQ(SQUALL_Channel_Status(startedPaused), 1);
    EXPECT_EQ(zk::sound::ChannelVolume(startedPaused), 100);
}

// Group -1 is a group like the others, not a word for all of them: setting it to 25 leaves group 2
// at 40. Volumes above 100 are held at 100, and an ended channel reports -1.
TEST_F(SoundLibrary, GroupVolumeSetsTheGroupsPlayingChannelsNotLaterPlays)
{
    const int32_t hum = SQUALL_Sample_LoadFile("hum.wav", 0, nullptr);
    const int32_t inGroup = PlayLooped(hum, 2);
    const int32_t otherGroup = PlayLooped(hum, 3);
    const int32_t music = PlayLooped(hum, -1);
    SQUALL_ChannelGroup_SetVolume(2, 40);
    SQUALL_ChannelGroup_SetVolume(-1, 25);
    EXPECT_EQ(zk::sound::ChannelVolume(inGroup), 40);
    EXPECT_EQ(zk::sound::ChannelVolume(otherGroup), 100);
    EXPECT_EQ(zk::sound::ChannelVolume(music), 25);
    const int32_t later = SQUALL_Sample_PlayEx(hum, 1, 2, 1, 0, 90, 44100, 50);
    EXPECT_EQ(zk::sound::ChannelVolume(later), 90);
    SQUALL_Channel_SetVolume(later, 130);
    EXPECT_EQ(zk::sound::ChannelVolume(later), 100);
    SQUALL_Channel_Stop(later);
    EXPECT_EQ(zk::sound::ChannelVolume(later), -1);
}

// With a period of 25, nothing is due at 24, the first call comes at 25, and 100 more bring those
// at 50, 75, 100 and 125, five in all. The replacement set at 125 with period 50 is first due at
// 175. A null callback removes the worker, and channel 0 is refused.
TEST_F(SoundLibrary, WorkersRunEveryPeriodOnTheLibrarysThreadUntilRemoved)
{
    gCalls = 0;
    const int32_t channel = SQUALL_Sample_PlayEx(0, 0, 1, 1, 0, 100, 44100, 50);
    ASSERT_EQ(SQUALL_Channel_SetWorker(channel, CountingWorker, nullptr, 25), 0);
    zk::sound::AdvanceWorkerClock(24);
    EXPECT_EQ(gCalls.load(), 0);
    zk::sound::AdvanceWorkerClock(1);
    EXPECT_EQ(gCalls.load(), 1);
    // The channel never played: its worker runs all the same.
    zk::sound::AdvanceWorkerClock(100);
    EXPECT_EQ(gCalls.load(), 5);
    EXPECT_EQ(gLastChannel.load(), channel);
    EXPECT_NE(gCallbackThread, std::this_thread::get_id());

    // A new worker replaces the old one and counts its period from now.
    SQUALL_Channel_SetWorker(channel, CountingWorker, nullptr, 50);
    zk::sound::AdvanceWorkerClock(49);
    EXPECT_EQ(gCalls.load(), 5);
    zk::sound::AdvanceWorkerClock(1);
    EXPECT_EQ(gCalls.load(), 6);
    SQUALL_Channel_SetWorker(channel, nullptr, nullptr, 100);
    zk::sound::AdvanceWorkerClock(500);
    EXPECT_EQ(gCalls.load(), 6);
    EXPECT_LT(SQUALL_Channel_SetWorker(0, CountingWorker, nullptr, 25), 0);
}

namespace {

// Allocated by the test and deleted by the callback, so the test must not touch it once the clock
// has moved. The counter behind freed belongs to the test and has to outlive the worker.
struct SelfEnding {
    int32_t channel = 0;
    int steps = 0;
    std::atomic<int>* freed = nullptr;
};

void EndAfterThreeSteps(int32_t channel, void* user)
{
    auto* self = static_cast<SelfEnding*>(user);
    if (++self->steps < 3)
        return;
    // The worker goes first, so that no later period calls it with deleted data. The counter is
    // reached through self, so it must be raised before the delete.
    SQUALL_Channel_SetWorker(channel, nullptr, nullptr, 100);
    SQUALL_Channel_Stop(channel);
    ++*self->freed;
    delete self;
}

} // namespace

TEST_F(SoundLibrary, ACallbackMayRemoveItselfStopItsChannelAndFreeItsData)
{
    std::atomic<int> freed{0};
    const int32_t channel = PlayLooped(SQUALL_Sample_LoadFile("hum.wav", 0, nullptr));
    auto* self = new SelfEnding{channel, 0, &freed};
    SQUALL_Channel_SetWorker(channel, EndAfterThreeSteps, self, 50);
    // Room for 20 periods of 50, though the callback ends itself on the third, at 150. A further
    // call would use freed memory or raise the counter again.
    zk::sound::AdvanceWorkerClock(1000);
    EXPECT_EQ(freed.load(), 1);
    EXPECT_EQ(SQUALL_Channel_Status(channel), 0);
}

namespace {

// A worker callback that, once running, waits until the test lets it go, and on its way out
// removes its own worker when asked to.
class HeldCallback {
public:
    // mReleased is made from mRelease, so mRelease must stay declared before it: members are
    // initialized in the order of their declaration.
    explicit HeldCallback(bool removeItself) : mRemoveItself(removeItself), mReleased(mRelease.get_future().share()) {}

    // Starts the callback on a channel of its own; returns once it runs on the worker thread.
    void Start()
    {
        // Sample 0 gives an id that never plays, which is enough, since workers run on such
        // channels too.
        mChannel = SQUALL_Sample_PlayEx(0, 0, 1, 1, 0, 100, 44100, 50);
        SQUALL_Channel_SetWorker(mChannel, Run, this, 25);
        // The clock is advanced on a thread of its own because the call waits for the callback,
        // which in turn waits for the test. It moves by exactly one period: a second run would set
        // mEntered again, and a promise throws on that.
        mClock = std::thread([] { zk::sound::AdvanceWorkerClock(25); });
        mEntered.get_future().wait();
    }
    // Lets the callback return and waits for the worker clock.
    void Finish()
    {
        mRelease.set_value();
        mClock.join();
    }
    int32_t Channel() const { return mChannel; }

private:
    static void Run(int32_t channel, void* user)
    {
        auto* self = static_cast<HeldCallback*>(user);
        ++gCalls;
        self->mEntered.set_value();
        self->mReleased.wait();
        if (self->mRemoveItself)
            SQUALL_Channel_SetWorker(channel, nullptr, nullptr, 100);
    }

    const bool mRemoveItself;
    std::promise<void> mEntered;
    std::promise<void> mRelease;
    std::shared_future<void> mReleased;
    std::thread mClock;
    int32_t mChannel = 0;
};

} // namespace

// The new worker is installed while the callback is held, so that call must not wait for it. The
// callback's own removal then has to spare the newcomer: one call from the held callback and one
// after 50 more make 2, while a lost worker would leave 1.
TEST_F(SoundLibrary, ACallbackRemovingItselfKeepsAWorkerInstalledWhileItRan)
{
    gCalls = 0;
    HeldCallback held(true);
    held.Start();
    // A fade-out replacing a fade-in that is just finishing.
    SQUALL_Channel_SetWorker(held.Channel(), CountingWorker, nullptr, 50);
    held.Finish();
    zk::sound::AdvanceWorkerClock(50);
    EXPECT_EQ(gCalls.load(), 2);
    SQUALL_Channel_SetWorker(held.Channel(), nullptr, nullptr, 100);
}

TEST_F(SoundLibrary, RemovingAWorkerFromAnotherThreadWaitsForItsRunningCallback)
{
    HeldCallback held(false);
    held.Start();
    std::atomic<bool> removed{false};
    std::thread remover([&] {
        SQUALL_Channel_SetWorker(held.Channel(), nullptr, nullptr, 100);
        removed = true;
    });
    // Whatever the machine's speed, the removal cannot return while the callback runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Has to be checked before Finish, which lets the callback return and so the removal too.
    EXPECT_FALSE(removed.load());
    held.Finish();
    remover.join();
    EXPECT_TRUE(removed.load());
}

TEST_F(SoundLibrary, WithoutADeviceTheLibraryReportsFailureAndEveryCallIsHarmless)
{
    SQUALL_Free();
    // Created after the running library is freed and held by pointer, so that reset() can bring
    // the old driver back before the last SQUALL_Init.
    auto noDriver = std::make_unique<NoAudioDriver>();
    DebugOutputCapture output;
    EXPECT_EQ(SQUALL_GetNumDevice(), 0);
    EXPECT_LT(SQUALL_Init(nullptr), 0);
    EXPECT_NE(output.Text().find("No sound output"), std::string::npos);
    EXPECT_EQ(SQUALL_Sample_LoadFile("hum.wav", 0, nullptr), 0);
    // Without a device a play returns 0, not an ended id as it does in a running library.
    EXPECT_EQ(SQUALL_Sample_PlayEx(1, 0, 1, 1, 0, 100, 44100, 50), 0);
    EXPECT_EQ(SQUALL_Channel_Status(1), 0);
    SQUALL_Pause(1);
    SQUALL_ChannelGroup_SetVolume(1, 50);
    SQUALL_Stop();
    SQUALL_Free();
    noDriver.reset();
    ASSERT_GE(SQUALL_Init(nullptr), 0);
}

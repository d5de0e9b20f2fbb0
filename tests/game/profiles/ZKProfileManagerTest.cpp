/*
 * Checks the player's settings and profile store through the bytes it leaves on disk and through
 * its effect on a running engine. Many tests let one store write the file and read it back through
 * a second, so the result does not rest on values left in memory. Expected sizes and offsets
 * follow one layout: a 56-byte header, then for each profile a 264-byte record followed by its
 * data. The second fixture adds an engine with a test audio driver, to see which volumes and
 * window mode a load produces.
 */
#include "engine/core/ZKDebugSettings.h"
#include "engine/core/ZKEngine.h"
#include "engine/media/ZKMusicManager.h"
#include "engine/media/ZKSoundChannel.h"
#include "engine/media/ZKSoundDesc.h"
#include "engine/media/ZKSoundDevice.h"
#include "engine/media/ZKSoundManager.h"
#include "game/app/ZKEngine3.h"
#include "game/app/ZKProfileManager.h"
#include "game/script/ScriptTestSupport.h"
#include "platform/framework/HeadlessPresenter.h"
#include "platform/sound/SoundLibrary.h"
#include "platform/sound/TestAudioDriver.h"
#include "platform/support/DebugOutputCapture.h"
#include "platform/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/resource.h>

namespace {

// Takes numbers rather than a literal, so zero bytes count like the rest; a C string would end at
// the first one.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (const int value : values)
        out += static_cast<char>(value);
    return out;
}

// Spells the value low byte first, as the file stores it: 60 becomes 3c 00 00 00.
std::string U32(uint32_t value)
{
    return Bytes({static_cast<int>(value & 0xff), static_cast<int>((value >> 8) & 0xff),
                  static_cast<int>((value >> 16) & 0xff), static_cast<int>(value >> 24)});
}

// The player's folder lives in a folder of the test's own.
class ZKProfileStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before a test body makes a store, otherwise the store would work in the user's real
        // data folder.
        setenv("XDG_DATA_HOME", (mHome.Path() + "/data").c_str(), 1);
        mPath = mHome.Path() + "/data/Tarnwick Games/Orvelle JUX/pref.dat";
    }

    std::string FileBytes() const { return TempFolder::Read(mPath); }

    // A store that has read the file as it is now.
    static std::unique_ptr<ZKProfileManager> Loaded()
    {
        auto store = std::make_unique<ZKProfileManager>();
        store->Load();
        return store;
    }

    // A file written by the store with two profiles, for the damage cases to cut up.
    std::string TwoProfileFile()
    {
        // Creating a profile makes it current, so each SetProfileData lands in the profile created
        // just before it. Both calls write the file, hence no Save. The result is 56 + 2 x (264 +
        // 10) = 604 bytes.
        auto store = Loaded();
        store->CreateProfile(u"Ann");
        store->SetProfileData("ann's save");
        store->CreateProfile(u"Bob");
        store->SetProfileData("bob's save");
        return FileBytes();
    }

    TempFolder mHome;
    std::string mPath;
};

} // namespace

TEST_F(ZKProfileStore, TheFirstStartTakesTheDefaultsAndWritesA56ByteFile)
{
    auto store = Loaded();
    EXPECT_EQ(store->GetPath(), mPath);
    EXPECT_EQ(store->mHeader.version, 3);
    EXPECT_EQ(store->GetMusicVolume(), 59);
    for (const char* group : {"ui", "game", "ambient"})
        EXPECT_EQ(store->GetGroupVolume(group), 59) << group;
    EXPECT_EQ(store->mHeader.windowed, 0);
    EXPECT_EQ(store->mHeader.currentProfile, -1);
    EXPECT_EQ(store->GetProfileCount(), 0);

    ASSERT_TRUE(store->Save());
    const std::string file = FileBytes();
    ASSERT_EQ(file.size(), 56u);
    // Leaves out the first 16 bytes, then follows the file order: version, four volumes, two
    // masters, four single-byte fields, the current profile as -1 and the profile count.
    EXPECT_EQ(file.substr(16), U32(3) + U32(60) + U32(60) + U32(60) + U32(60) + U32(100) + U32(100) +
                                   Bytes({0, 0, 0, 0}) + U32(0xffffffff) + U32(0));
    EXPECT_EQ(std::filesystem::status(std::filesystem::path(mPath).parent_path()).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(ZKProfileStore, VolumesScaleByTheirMasterInSinglePrecisionAndTruncate)
{
    ZKProfileManager store;
    store.SetDefaults();
    // 100 x 100 gives 99 and 60 x 60 gives 35: the float product ends just under the whole number
    // and the fraction is dropped. Rounding or integer arithmetic would break these cases.
    const struct {
        int32_t volume, master, scaled;
    } cases[] = {{100, 100, 99}, {60, 100, 59}, {50, 100, 49}, {60, 60, 35}, {0, 100, 0}, {100, 0, 0}};
    for (const auto& c : cases) {
        store.mHeader.gameVolume = c.volume;
        store.mHeader.soundMasterVolume = c.master;
        store.mHeader.musicVolume = c.volume;
        store.mHeader.musicMasterVolume = c.master;
        EXPECT_EQ(store.GetGroupVolume("game"), c.scaled) << c.volume << " x " << c.master;
        EXPECT_EQ(store.GetMusicVolume(), c.scaled) << c.volume << " x " << c.master;
    }
    // The last case left the sound master at 0, so this also shows that a group the store does not
    // know gets 100, unscaled.
    EXPECT_EQ(store.GetGroupVolume("voice"), 100);
}

TEST_F(ZKProfileStore, ProfilesVolumesAndFlagsComeBackAsTheyWereSaved)
{
    {
        auto store = Loaded();
        ASSERT_TRUE(store->CreateProfile(u"Ann"));
        // After the first profile the file holds one record of the name, a reserved word and no data.
        EXPECT_EQ(FileBytes().size(), 320u);
        // Names are UTF-16, low byte first, in a 256-byte field. The reserved word and the data
        // length follow at 56 + 256.
        EXPECT_EQ(FileBytes().substr(56, 8), Bytes({'A', 0, 'n', 0, 'n', 0, 0, 0}));
        EXPECT_EQ(FileBytes().substr(56 + 256, 8), U32(0) + U32(0));
        ASSERT_TRUE(store->CreateProfile(u"Zo\u00eb \u5496\u5561"));
        // The length is passed because the data holds a zero byte: 6 + 1 + 4 = 11. Without it the
        // string would stop after "binary".
        store->SetProfileData(std::string("binary\0data", 11));
        store->SelectProfile(0);
        store->mHeader.uiVolume = 35;
        store->mHeader.musicMasterVolume = 80;
        store->mHeader.mute = 1;
        ASSERT_TRUE(store->Save());
    }
    auto store = Loaded();
    ASSERT_EQ(store->GetProfileCount(), 2);
    EXPECT_EQ(store->GetProfileName(0), u"Ann");
    EXPECT_EQ(store->GetProfileName(1), u"Zo\u00eb \u5496\u5561");
    EXPECT_EQ(store->mHeader.currentProfile, 0);
    EXPECT_EQ(store->GetProfileData(), "");
    store->SelectProfile(1);
    EXPECT_EQ(store->GetProfileData(), std::string("binary\0data", 11));
    EXPECT_EQ(store->mHeader.uiVolume, 35);
    EXPECT_EQ(store->mHeader.musicMasterVolume, 80);
    EXPECT_EQ(store->mHeader.mute, 1);
}

TEST_F(ZKProfileStore, ProfileNamesAreUniqueAndCutTo127Units)
{
    auto store = Loaded();
    EXPECT_TRUE(store->CreateProfile(u"Ann"));
    const std::string before = FileBytes();
    // A refused name leaves the file untouched. The comparison is case sensitive, so "ann" is
    // accepted below.
    EXPECT_FALSE(store->CreateProfile(u"Ann"));
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(store->CreateProfile(u"ann"));

    // The 256-byte field holds 127 units and a terminator. Uniqueness is judged on the cut name:
    // 150 units shorten to the same 127 as these 200, so the second long name is refused.
    const std::u16string longName(200, u'x');
    EXPECT_TRUE(store->CreateProfile(longName));
    EXPECT_EQ(store->GetProfileName(2), std::u16string(127, u'x'));
    EXPECT_FALSE(store->CreateProfile(std::u16string(150, u'x')));
    EXPECT_EQ(store->GetProfileName(7), u"");
}

TEST_F(ZKProfileStore, DeletingAProfileKeepsTheCurrentPlayerCurrent)
{
    struct Case {
        int count, current, removed;
        int expectedCurrent;
        std::u16string expectedName;
    };
    const Case cases[] = {
        {2, 0, 1, 0, u"p0"},  // the other one goes
        {1, 0, 0, -1, u""},   // the only one, current, goes
        {3, 1, 0, 0, u"p1"},  // one before the current goes: the same player stays current
        {3, 1, 1, -1, u""},   // the current one goes: none is current
        {3, 2, 2, -1, u""},   // the current last one goes: none is current
        {3, 1, 5, 1, u"p1"},  // no such profile: nothing changes
    };
    for (const Case& c : cases) {
        // Otherwise the profiles of the previous case would be loaded, and p0 would be refused as
        // a duplicate.
        std::filesystem::remove(mPath);
        auto store = Loaded();
        for (int i = 0; i < c.count; ++i)
            store->CreateProfile(u"p" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
        // Creation left the last profile current, so the case makes its own choice here. In {3, 1,
        // 0}, p1 then moves from slot 1 to slot 0 and the current index has to follow it.
        store->SelectProfile(c.current);
        store->DeleteProfile(c.removed);
        EXPECT_EQ(store->mHeader.currentProfile, c.expectedCurrent) << c.count << " " << c.current << " " << c.removed;
        EXPECT_EQ(store->GetProfileName(store->mHeader.currentProfile), c.expectedName);
        // Deleting writes the file by itself, so a fresh store already sees the new count.
        EXPECT_EQ(Loaded()->mHeader.profileCount, store->GetProfileCount());
    }
}

TEST_F(ZKProfileStore, DataSavedAfterTheCurrentProfileIsDeletedOverwritesNoOtherPlayer)
{
    for (const int removed : {0, 1, 2}) {
        SCOPED_TRACE(removed);
        std::filesystem::remove(mPath);
        const std::u16string names[] = {u"Ann", u"Bob", u"Cid"};
        const std::string saves[] = {"ann's save", "bob's save", "cid's save"};
        auto store = Loaded();
        for (int i = 0; i < 3; ++i) {
            store->CreateProfile(names[i]);
            store->SetProfileData(saves[i]);
        }
        // Deleting the current profile must leave none current. Were the old index kept, removing
        // 0 would leave it on Bob, who moves into slot 0, and the next SetProfileData would
        // overwrite his save.
        store->SelectProfile(removed);
        store->DeleteProfile(removed);
        store->SetProfileData("written after the delete");

        auto reloaded = Loaded();
        ASSERT_EQ(reloaded->GetProfileCount(), 2);
        // i walks the original names, left the slots that remain. With removed = 1, Ann is checked
        // in slot 0 and Cid in slot 1.
        for (int i = 0, left = 0; i < 3; ++i) {
            if (i == removed)
                continue;
            EXPECT_EQ(reloaded->GetProfileName(left), names[i]);
            reloaded->SelectProfile(left++);
            EXPECT_EQ(reloaded->GetProfileData(), saves[i]);
        }
    }
}

TEST_F(ZKProfileStore, DataWithoutACurrentProfileIsNeitherStoredNorSaved)
{
    auto store = Loaded();
    store->CreateProfile(u"Ann");
    store->SetProfileData("");
    EXPECT_EQ(Loaded()->GetProfileData(), "");
    // With one profile, selecting 4 leaves none current. The bytes are taken after the select, so
    // the comparison below covers SetProfileData alone.
    store->SelectProfile(4);
    const std::string before = FileBytes();
    store->SetProfileData("lost?");
    EXPECT_EQ(store->GetProfileData(), "");
    EXPECT_EQ(FileBytes(), before);
    store->SelectProfile(0);
    EXPECT_EQ(store->GetProfileData(), "");
}

TEST_F(ZKProfileStore, AFileThatCannotBeReadWholeIsKeptAsBadAndWhatCouldBeReadStays)
{
    const std::string good = TwoProfileFile();
    std::string otherEdition = good;
    otherEdition[0] = static_cast<char>(otherEdition[0] ^ 0xff);
    std::string otherVersion = good;
    // The low byte of the version, so the file announces 2 where the store writes 3.
    otherVersion[16] = 2;
    std::string hugeLength = good;
    // The first profile's data length. It lies so near the 32-bit limit that adding it to an
    // offset would wrap: 320 + 0xfffffff0 becomes 304, which a plain end-of-file comparison would
    // accept.
    hugeLength.replace(56 + 260, 4, U32(0xfffffff0));
    std::string negativeCount = good;
    // The profile count is the header's last field; all bits set read as -1.
    negativeCount.replace(0x34, 4, U32(0xffffffff));
    std::string countTooSmall = good;
    countTooSmall.replace(0x34, 4, U32(1));
    // profilesKept counts the profiles that are complete before the damage. The cut in the second
    // record falls after the header, Ann's record with its 10 data bytes and 100 bytes of Bob's
    // record, so Ann stays.
    const struct {
        const char* what;
        std::string bytes;
        int profilesKept;
        const char* diagnostic;
    } cases[] = {
        {"short header", good.substr(0, 40), 0, "shorter than its header"},
        {"other edition", otherEdition, 0, "another edition"},
        {"other version", otherVersion, 0, "format version 2"},
        {"cut in the second data", good.substr(0, good.size() - 5), 1, "profile 2 runs past its end"},
        {"cut in the second record", good.substr(0, 56 + 264 + 10 + 100), 1, "ends inside profile 2 of 2"},
        {"data length past the end", hugeLength, 0, "profile 1 runs past its end"},
        {"negative count", negativeCount, 0, "announces -1 profiles"},
        {"records past the count", countTooSmall, 1, "more than its 1 profiles"},
    };
    for (const auto& c : cases) {
        // A copy left by the previous case would send this one to another name, and the check of
        // .bad would read old bytes.
        std::filesystem::remove(mPath + ".bad");
        mHome.Write("data/Tarnwick Games/Orvelle JUX/pref.dat", c.bytes);
        DebugOutputCapture output;
        auto store = Loaded();
        EXPECT_NE(output.Text().find(c.diagnostic), std::string::npos) << c.what << ": " << output.Text();
        EXPECT_EQ(store->GetProfileCount(), c.profilesKept) << c.what;
        if (c.profilesKept > 0)
            EXPECT_EQ(store->GetProfileName(0), u"Ann");
        // The damaged file stays whole beside the new one.
        EXPECT_EQ(TempFolder::Read(mPath + ".bad"), c.bytes) << c.what;
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(Loaded()->GetProfileCount(), c.profilesKept) << c.what;
    }
}

TEST_F(ZKProfileStore, EveryDamagedFileIsKeptUnderANameOfItsOwn)
{
    const std::string good = TwoProfileFile();
    // Three different lengths, so the kept copies can be told apart by their content.
    const std::string damages[] = {good.substr(0, 40), good.substr(0, good.size() - 5), good.substr(0, 20)};
    for (const std::string& damaged : damages) {
        mHome.Write("data/Tarnwick Games/Orvelle JUX/pref.dat", damaged);
        Loaded()->Save();
    }
    EXPECT_EQ(TempFolder::Read(mPath + ".bad"), damages[0]);
    EXPECT_EQ(TempFolder::Read(mPath + ".bad2"), damages[1]);
    EXPECT_EQ(TempFolder::Read(mPath + ".bad3"), damages[2]);
}

TEST_F(ZKProfileStore, ASaveThatFailsPartWayLeavesTheOldFileWhole)
{
    auto store = Loaded();
    store->CreateProfile(u"Ann");
    store->SetProfileData("kept");
    const std::string before = FileBytes();

    // The disk fills up after a few bytes: every write past them fails.
    rlimit previous {};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Past the size limit the system sends SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with an error the store can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Just the soft limit drops, since an unprivileged process could not raise the hard one again.
    // The old file already takes 324 bytes, so a save cannot finish within 100.
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    DebugOutputCapture output;
    store->SetProfileData(std::string(10000, 'n'));
    const bool saved = store->Save();
    // Lifted before the expectations, so that neither test reports nor the later save meet the
    // limit.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_NE(output.Text().find("cannot be written"), std::string::npos);
    EXPECT_EQ(FileBytes(), before);
    // A count of one shows that the failed save left no partial file beside the old one.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(mPath).parent_path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
    // The new data stayed in the store's memory, so the same store can write it once there is
    // room.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(Loaded()->GetProfileData(), std::string(10000, 'n'));
}

namespace {

// The engine on the sample packs, with sound on the test driver: what the store applies lands in
// its sound and music managers and its window.
class ZKProfileStoreApplied : public ZKProfileStore {
protected:
    void SetUp() override
    {
        ZKProfileStore::SetUp();
        setenv("XDG_CONFIG_HOME", (mHome.Path() + "/config").c_str(), 1);
        // The driver and the presenter are chosen before Init, so the engine starts on them and
        // needs no real sound device or window.
        UseTestAudioDriver();
        mEngine = std::make_unique<ZKEngine>();
        mEngine->SetPresenter(std::make_unique<Sexy::HeadlessPresenter>());
        mEngine->Init();
    }

    // As the application starts: the profile is applied first, then the loading thread defines
    // the sounds and the music.
    std::unique_ptr<ZKProfileManager> StartsWithTheFile()
    {
        auto store = Loaded();
        mEngine->LoadResources();
        return store;
    }

    // The volume a channel of the defined sound starts at.
    static int32_t ChannelStartVolume(const std::string& sound)
    {
        // No channel gives -1, which cannot be mistaken for the volume 0 that a silent group
        // expects.
        std::unique_ptr<ZKSoundChannel> channel(ZKEngine::GetSoundManager()->CreateChannel(sound));
        if (!channel)
            return -1;
        channel->Play(false);
        return zk::sound::ChannelVolume(channel->GetChannel());
    }
    // The engine goes first, while mHome still exists: fixture members are destroyed after
    // TearDown.
    void TearDown() override
    {
        mEngine.reset();
        std::filesystem::current_path(mStartFolder);
    }

    // Initialised when the fixture is built, before SetUp starts the engine, so it holds the
    // folder to return to.
    std::filesystem::path mStartFolder = std::filesystem::current_path();
    std::unique_ptr<ZKEngine> mEngine;
};

} // namespace

TEST_F(ZKProfileStoreApplied, LoadingAppliesTheScaledVolumesAndTheWindowMode)
{
    ASSERT_TRUE(gSoundReady);
    // The engine starts windowed, so the full-screen check further down can only succeed if the
    // load switched the mode.
    ASSERT_TRUE(mEngine->mIsWindowed);
    auto store = StartsWithTheFile();
    EXPECT_EQ(gSounds.at("click")->mVolume.load(), 59);
    EXPECT_EQ(gSounds.at("pour")->mVolume.load(), 59);
    EXPECT_EQ(gSounds.at("cafe_room")->mVolume.load(), 59);
    EXPECT_EQ(gMasterSoundVolume.load(), 100);
    EXPECT_EQ(ZKEngine::GetMusicManager()->GetVolume(), 59);
    // The first start is full screen.
    EXPECT_FALSE(mEngine->mIsWindowed);

    // The window mode at the time of saving is what the file keeps.
    mEngine->SwitchScreenMode(true);
    ASSERT_TRUE(store->Save());
    // Offset 0x2c holds the window flag. The header field was not set by hand: Save took the mode
    // from the engine.
    EXPECT_EQ(FileBytes()[0x2c], 1);
    EXPECT_TRUE(Loaded()->mHeader.windowed);
    EXPECT_TRUE(mEngine->mIsWindowed);
}

TEST_F(ZKProfileStoreApplied, MuteInTheFileSilencesEveryGroupAndTheMusic)
{
    {
        auto store = Loaded();
        // Set in the header and saved, so the mute reaches the sounds below through the file.
        store->mHeader.mute = 1;
        store->Save();
    }
    StartsWithTheFile();
    EXPECT_EQ(gMasterSoundVolume.load(), 0);
    EXPECT_EQ(gSounds.at("click")->PlayVolume(), 0);
    EXPECT_EQ(ZKEngine::GetMusicManager()->GetVolume(), 0);
}

TEST_F(ZKProfileStoreApplied, SavedGroupVolumesReachTheSoundsDefinedAfterThem)
{
    {
        auto store = Loaded();
        store->mHeader.uiVolume = 30;
        store->mHeader.gameVolume = 0;
        store->mHeader.ambientVolume = 100;
        store->mHeader.musicVolume = 80;
        store->Save();
    }
    StartsWithTheFile();
    ZKEngine::GetSoundManager()->LoadSamples();
    // Each volume passes through the truncating scale with a master of 100: 30 becomes 29, 100
    // becomes 99 and 80 becomes 79, while 0 stays 0.
    EXPECT_EQ(ChannelStartVolume("click"), 29);
    EXPECT_EQ(ChannelStartVolume("pour"), 0);
    EXPECT_EQ(ChannelStartVolume("cafe_room"), 99);
    EXPECT_EQ(ZKEngine::GetMusicManager()->GetVolume(), 79);
}

TEST_F(ZKProfileStore, TheGameLoadsAndSavesTheFileAtStartAndSavesItAgainAtExit)
{
    setenv("XDG_CONFIG_HOME", (mHome.Path() + "/config").c_str(), 1);
    const std::filesystem::path startFolder = std::filesystem::current_path();
    {
        ZKEngine3 app;
        app.SetPresenter(std::make_unique<Sexy::HeadlessPresenter>());
        ASSERT_EQ(ZKEngine3::GetProfileManager(), &app.mProfileManager);
        app.Init();
        EXPECT_EQ(FileBytes().size(), 56u);
        EXPECT_FALSE(app.mIsWindowed);
        // Changed in memory without a save. The application's end at the closing brace has to
        // write it, or the reload below would find the default 60.
        app.mProfileManager.mHeader.uiVolume = 10;
    }
    // The application brings a script host of its own, so the shared one is made current again for
    // later tests.
    script_test::Host();
    std::filesystem::current_path(startFolder);
    EXPECT_EQ(Loaded()->mHeader.uiVolume, 10);
    EXPECT_EQ(ZKEngine3::GetProfileManager(), nullptr);
}

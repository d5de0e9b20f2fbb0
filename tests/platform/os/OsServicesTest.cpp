/*
 * Exercises the operating system services against the real system: random numbers, clock, folders,
 * processor pinning, text conversion, settings and atomic file writes. Tests that touch shared
 * state contain it: ScopedEnv puts environment variables back, TempFolder holds the files, and a
 * forked child takes the pinning and the kills that would otherwise hit the test program. The
 * parent waits for such a child before it looks at what was left behind.
 */
#include "platform/os/AtomicFileWriter.h"
#include "platform/os/CRandom.h"
#include "platform/os/Clock.h"
#include "platform/os/Paths.h"
#include "platform/os/Processor.h"
#include "platform/os/SettingsStore.h"
#include "platform/os/TextEncoding.h"
#include "platform/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <thread>

namespace {

// Sets an environment variable and on destruction restores the old value, or removes the variable
// if it was not set before. Only the pointer to the name is kept, so the name must outlive the
// object, as a string literal does.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : mName(name)
    {
        const char* old = std::getenv(name);
        mHad = old != nullptr;
        mOld = old ? old : "";
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (mHad)
            setenv(mName, mOld.c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    const char* mName;
    bool mHad = false;
    std::string mOld;
};

// Keeps just the permission bits. If stat fails the zeroed struct gives 0, which matches none of
// the modes expected here.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

} // namespace

TEST(CRandom, StaysInFifteenBitsAndCoversTheRange)
{
    zk::os::SeedCRandom(12345);
    // Each starts at the opposite end of the range, so the first draws pull them apart.
    int lowest = zk::os::kCRandomMax, highest = 0;
    for (int i = 0; i < 200000; ++i) {
        const int value = zk::os::CRandom();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, zk::os::kCRandomMax);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_LT(lowest, 16);
    EXPECT_GT(highest, zk::os::kCRandomMax - 16);
}

TEST(CRandom, SameSeedSameSequenceAndEachThreadHasItsOwnState)
{
    zk::os::SeedCRandom(7);
    const int first = zk::os::CRandom();
    const int second = zk::os::CRandom();

    // CRandom gives no negative numbers, so -1 cannot pass for a drawn value. It is read only
    // after join, once the thread has finished writing it.
    int otherThreadFirst = -1;
    std::thread other([&] {
        zk::os::SeedCRandom(7);
        otherThreadFirst = zk::os::CRandom();
    });
    other.join();

    EXPECT_EQ(otherThreadFirst, first);
    zk::os::SeedCRandom(7);
    EXPECT_EQ(zk::os::CRandom(), first);
    EXPECT_EQ(zk::os::CRandom(), second);
}

TEST(Clock, CountsMillisecondsSinceStartAndNeverGoesBack)
{
    const long before = zk::os::ClockMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const long after = zk::os::ClockMs();
    EXPECT_GE(before, 0);
    // sleep_for waits at least the time asked, and cutting both readings to whole milliseconds
    // cannot bring a gap of 20 below 20.
    EXPECT_GE(after - before, 20);
    EXPECT_LE(static_cast<long>(zk::os::TimeGetTime()) - after, 1000);
}

TEST(Paths, RegistryKeyBecomesFoldersThatCannotClimbOut)
{
    EXPECT_EQ(zk::os::KeyToRelativeFolder("Tarnwick Games\\Orvelle JUX"), "Tarnwick Games/Orvelle JUX");
    // ".." parts are dropped rather than resolved, as are "." and empty parts and a leading slash,
    // so the result stays relative to the folder it is appended to.
    EXPECT_EQ(zk::os::KeyToRelativeFolder("..\\..\\etc//passwd"), "etc/passwd");
    EXPECT_EQ(zk::os::KeyToRelativeFolder("/abs/./key/"), "abs/key");
}

TEST(Paths, XdgFoldersAreMadePrivateOnDemand)
{
    TempFolder home;
    ScopedEnv config("XDG_CONFIG_HOME", home.Path() + "/config");
    ScopedEnv data("XDG_DATA_HOME", home.Path() + "/data");

    const std::string configFolder = zk::os::ConfigFolder("Tarnwick Games\\Orvelle JUX");
    const std::string dataFolder = zk::os::DataFolder("Tarnwick Games/Orvelle JUX");

    EXPECT_EQ(configFolder, home.Path() + "/config/Tarnwick Games/Orvelle JUX");
    EXPECT_EQ(dataFolder, home.Path() + "/data/Tarnwick Games/Orvelle JUX");
    EXPECT_EQ(ModeOf(configFolder), 0700u);
    // The folder in between is made on the way and has to be just as private as the last one.
    EXPECT_EQ(ModeOf(home.Path() + "/config/Tarnwick Games"), 0700u);
    EXPECT_EQ(ModeOf(dataFolder), 0700u);
}

TEST(Paths, ExecutableFolderHoldsTheRunningProgram)
{
    const std::string folder = zk::os::ExecutableFolder();
    char self[4096] = {};
    // readlink writes no closing zero, so one byte of the zeroed buffer is held back to end the
    // string.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(std::string(self).rfind(folder + "/", 0), 0u);
}

TEST(Processor, PinsToTheLowestAllowedProcessor)
{
    // The allowed set may leave out processor 0: with only 2 and 3 allowed, the expected choice is
    // 2.
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    int lowest = 0;
    while (!CPU_ISSET(lowest, &allowed))
        ++lowest;

    // In a child, so that the test program itself keeps all its processors.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int chosen = -1;
        cpu_set_t now;
        const bool pinned = zk::os::PinToLowestProcessor(&chosen);
        sched_getaffinity(0, sizeof(now), &now);
        // The child reports through its exit status, 0 for success. _exit ends it at once, without
        // running the test program's cleanup or flushing its copied output a second time.
        _exit(pinned && chosen == lowest && CPU_COUNT(&now) == 1 && CPU_ISSET(lowest, &now) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(TextEncoding, RoundTripsAndReplacesMalformedInput)
{
    // Covers UTF-8 forms of one to four bytes; the last character becomes a surrogate pair in
    // UTF-16.
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    const std::u16string wide = zk::os::Utf8ToUtf16(text);
    EXPECT_EQ(wide, u"caf\u00e9 \u20ac \U0001F600");
    EXPECT_EQ(zk::os::Utf16ToUtf8(wide), text);

    EXPECT_EQ(zk::os::Utf8ToUtf16("a\xC3"), u"a\uFFFD");         // cut short
    EXPECT_EQ(zk::os::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD"); // over-long form
    // Half a surrogate pair has no UTF-8 form, so it becomes U+FFFD, which is EF BF BD.
    EXPECT_EQ(zk::os::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(SettingsStore, TypedValuesSurviveSaveAndLoad)
{
    TempFolder folder;
    zk::os::SettingsStore store;
    // The "deep" folder does not exist yet, so Save has to make it.
    store.SetFilePath(folder.Path() + "/deep/settings.ini");
    // The equals sign, line break and backslash would upset a plain key=value line, so they must
    // survive being written and read back; the next key holds an equals sign too.
    store.SetString("Title", "Orvelle = JUX\nline two \\ end");
    store.SetString("odd=key", "v");
    store.SetInt("ScreenWidth", -1024);
    store.SetBool("Windowed", true);
    ASSERT_TRUE(store.Save());

    // A second store proves that the values come from the file and not from memory.
    zk::os::SettingsStore loaded;
    loaded.SetFilePath(store.FilePath());
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetString("Title"), "Orvelle = JUX\nline two \\ end");
    EXPECT_EQ(loaded.GetString("odd=key"), "v");
    EXPECT_EQ(loaded.GetInt("ScreenWidth"), -1024);
    EXPECT_TRUE(loaded.GetBool("Windowed"));
    EXPECT_EQ(loaded.GetInt("Missing", 42), 42);
    EXPECT_EQ(loaded.GetInt("Title", 5), 5); // not a number: the fallback
    EXPECT_EQ(ModeOf(store.FilePath()), 0600u);
}

TEST(SettingsStore, MissingFileGivesAnEmptyStore)
{
    zk::os::SettingsStore store;
    store.SetFilePath("/nonexistent-folder/settings.ini");
    store.SetInt("a", 1);
    // A failed Load also drops what was set before, so no old value mixes with an absent file.
    EXPECT_FALSE(store.Load());
    EXPECT_FALSE(store.Has("a"));
}

TEST(SettingsStore, PathFollowsTheRegistryKey)
{
    ScopedEnv config("XDG_CONFIG_HOME", "/tmp/zk-config");
    EXPECT_EQ(zk::os::SettingsStore::PathForRegistryKey("Tarnwick Games\\Orvelle JUX"),
              "/tmp/zk-config/Tarnwick Games/Orvelle JUX/settings.ini");
}

TEST(AtomicFileWriter, AnInterruptedWriteLeavesTheOldFileWhole)
{
    TempFolder folder;
    const std::string path = folder.Write("settings.ini", "old=1\n");

    {
        zk::os::AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("new=half"));
        // Given up before Commit, as when the write fails part way.
    }
    EXPECT_EQ(TempFolder::Read(path), "old=1\n");

    // A process killed between writing and renaming leaves the old file too.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        zk::os::AtomicFileWriter writer(path);
        writer.Open();
        writer.Write(std::string(1 << 20, 'x'));
        // SIGKILL cannot be caught, so neither the writer's destructor nor any other cleanup runs
        // in the child.
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(TempFolder::Read(path), "old=1\n");

    ASSERT_TRUE(zk::os::AtomicFileWriter::WriteFile(path, "new=2\n"));
    EXPECT_EQ(TempFolder::Read(path), "new=2\n");
}

TEST(AtomicFileWriter, TemporariesLeftByKilledWritesAreClearedByTheNextWrite)
{
    TempFolder folder;
    const std::string path = folder.Write("pref.dat", "old");
    for (int kill = 0; kill < 5; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            zk::os::AtomicFileWriter writer(path);
            writer.Open();
            writer.Write("half");
            raise(SIGKILL);
            _exit(0);
        }
        int status = 0;
        // Waiting makes sure the killed child is gone, and its hold on the temporary file with it,
        // before the next writer looks for leftovers.
        waitpid(child, &status, 0);
    }
    auto listing = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.insert(entry.path().filename().string());
        return names;
    };
    // Each write cleared what the write before it left: the files do not pile up.
    EXPECT_EQ(listing().size(), 2u);
    // Names outside the writer's own pattern are not its files.
    const std::set<std::string> others = {"pref.dat.tmp-abc12", "pref.dat.tmp-abc1234", "pref.dat.tmp-ab.123",
                                          "other.dat.tmp-abc123", "xpref.dat.tmp-abc123", "pref.dat.bak"};
    // These miss the pattern by a suffix of five or seven characters, a dot in the suffix, another
    // base name, extra leading text or no ".tmp-" part. The two stale names below, with six
    // letters and digits, fit it.
    for (const std::string& name : others)
        folder.Write(name, "keep");
    // A writer still at work holds its file.
    zk::os::AtomicFileWriter live(path);
    ASSERT_TRUE(live.Open());
    ASSERT_TRUE(live.Write("live"));
    // Put there after live has opened, so clearing them falls to WriteFile, which must spare
    // live's own temporary.
    folder.Write("pref.dat.tmp-Dead01", "stale");
    folder.Write("pref.dat.tmp-dead02", "stale");
    ASSERT_TRUE(zk::os::AtomicFileWriter::WriteFile(path, "new"));
    std::set<std::string> expected = others;
    expected.insert("pref.dat");
    // Cuts off the folder and the slash after it, leaving the bare name that listing gives.
    expected.insert(live.TempPath().substr(folder.Path().size() + 1));
    EXPECT_EQ(listing(), expected);
    EXPECT_EQ(TempFolder::Read(path), "new");
    // The later Commit wins: it replaces the "new" already in place.
    ASSERT_TRUE(live.Commit());
    EXPECT_EQ(TempFolder::Read(path), "live");
}

TEST(AtomicFileWriter, UnwritableFolderFailsWithoutTouchingAnything)
{
    // The temporary is made beside its target, so with no such folder the write must end in a
    // plain false.
    EXPECT_FALSE(zk::os::AtomicFileWriter::WriteFile("/nonexistent-folder/file", "x"));
}

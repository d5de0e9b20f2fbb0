/*
 * Checks a reader that serves files from packs laid over a folder on disk: a name is sought in the
 * pack added last, then in earlier packs, then on disk, so the order of the AddPakFile calls
 * decides the result. The early tests use ready-made packs from the fixture folder, while the last
 * ones build theirs with ZipBuilder in a temporary folder, where single header fields can be
 * falsified. ReadText turns a lookup into one comparable string, and DebugOutputCapture collects
 * the diagnostics, which are counted by their newlines.
 */
#include "platform/framework/PakInterface.h"
#include "platform/framework/PakArchive.h"
#include "platform/support/DebugOutputCapture.h"
#include "platform/support/TempFolder.h"
#include "platform/support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <thread>

namespace {

// ZK_TEST_FIXTURES must be a string literal, since it is joined to "/core" by standing next to it.
// kPacks is built from kFixtures and has to stay below it; its closing slash lets a pack name be
// appended directly.
const std::string kFixtures = ZK_TEST_FIXTURES "/core";
const std::string kPacks = kFixtures + "/packs/";

std::string ReadText(const Sexy::PakInterface& pak, const std::string& name)
{
    std::vector<uint8_t> bytes;
    if (!pak.ReadWholeFile(name, bytes))
        return "<none>";
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(PakInterface, LaterPackWinsThenEarlierPackThenDisk)
{
    Sexy::PakInterface pak(kFixtures + "/disk");
    EXPECT_EQ(ReadText(pak, "cfg\\shared.xml"), "disk\n");
    ASSERT_TRUE(pak.AddPakFile(kPacks + "first.pak"));
    EXPECT_EQ(ReadText(pak, "cfg\\shared.xml"), "first");
    ASSERT_TRUE(pak.AddPakFile(kPacks + "second.pak"));
    EXPECT_EQ(ReadText(pak, "cfg\\shared.xml"), "second");
    EXPECT_EQ(ReadText(pak, "cfg\\only_first.txt"), "only in first");
    EXPECT_EQ(ReadText(pak, "cfg\\nowhere.txt"), "<none>");
}

TEST(PakInterface, NamesFoldCaseAndSeparators)
{
    Sexy::PakInterface pak(kFixtures + "/disk");
    ASSERT_TRUE(pak.AddPakFile(kPacks + "first.pak"));
    // The spellings differ in case, in the slash used, in a doubled slash and in a leading dot
    // folder, yet all must reach the same entry.
    for (const char* name : {"cfg/only_first.txt", "CFG\\ONLY_FIRST.TXT", "Cfg//Only_First.txt", ".\\cfg\\only_first.txt"})
        EXPECT_EQ(ReadText(pak, name), "only in first") << name;
    EXPECT_TRUE(pak.FileExists("TEX\\big.BIN"));
}

TEST(PakInterface, DiskFallbackFindsNamesInAnyCase)
{
    Sexy::PakInterface pak(kFixtures + "/disk");
    EXPECT_EQ(ReadText(pak, "Cfg\\Loose.TXT"), "loose file\n");
    // "cfg" and "Cfg" both exist; only "Cfg" holds the file.
    EXPECT_EQ(ReadText(pak, "cfg\\loose.txt"), "loose file\n");
    EXPECT_FALSE(pak.FileExists("cfg\\loose.txt.bak"));
    EXPECT_FALSE(pak.FileExists("cfg")); // a folder is not a file
}

TEST(PakInterface, BadPacksAreSkippedWithOneDiagnosticEach)
{
    DebugOutputCapture output;
    Sexy::PakInterface pak(kFixtures + "/disk");
    EXPECT_FALSE(pak.AddPakFile(kPacks + "missing.pak"));
    EXPECT_FALSE(pak.AddPakFile(kPacks + "notzip.pak"));
    EXPECT_FALSE(pak.AddPakFile(kPacks + "truncated.pak"));
    ASSERT_TRUE(pak.AddPakFile(kPacks + "first.pak"));

    const std::string text = output.Text();
    // One line for each of the three refused packs and none for first.pak, which must still load
    // after them.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_NE(text.find("missing.pak"), std::string::npos);
    EXPECT_NE(text.find("notzip.pak"), std::string::npos);
    EXPECT_NE(text.find("truncated.pak"), std::string::npos);
    EXPECT_EQ(ReadText(pak, "cfg\\shared.xml"), "first");
}

TEST(PakInterface, RelativePackNamesComeFromTheBaseFolder)
{
    Sexy::PakInterface pak(kPacks);
    EXPECT_TRUE(pak.AddPakFile("second.pak"));
    EXPECT_EQ(ReadText(pak, "cfg/shared.xml"), "second");
}

TEST(PakInterface, FileCallsReadSeekAndTell)
{
    Sexy::PakInterface pak(kFixtures + "/disk");
    ASSERT_TRUE(pak.AddPakFile(kPacks + "first.pak"));
    EXPECT_EQ(pak.FOpen("cfg\\only_first.txt", "wb"), nullptr); // the packs are read-only
    EXPECT_EQ(pak.FOpen("cfg\\nowhere.txt", "rb"), nullptr);

    Sexy::PFILE* file = pak.FOpen("cfg\\only_first.txt", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pak.FSeek(file, 0, SEEK_END), 0);
    EXPECT_EQ(pak.FTell(file), 13);
    EXPECT_EQ(pak.FSeek(file, 5, SEEK_SET), 0);
    // The entry is 13 bytes long, so from offset 5 there are 8 left, fewer than the 16 asked for.
    // The untouched zeros after them end the string for the comparison below.
    char buffer[16] = {};
    EXPECT_EQ(pak.FRead(buffer, 1, sizeof(buffer), file), 8u);
    EXPECT_EQ(std::string(buffer), "in first");
    EXPECT_TRUE(pak.FEof(file));
    // Goes back from 13 to offset 10, where 3 bytes remain: one item of 2 bytes fits, and the odd
    // byte is not counted.
    EXPECT_EQ(pak.FSeek(file, -3, SEEK_CUR), 0);
    EXPECT_EQ(pak.FRead(buffer, 2, 2, file), 1u); // whole items only
    EXPECT_EQ(pak.FSeek(file, 1, SEEK_END), -1);  // past the end
    EXPECT_EQ(pak.FSeek(file, -1, SEEK_SET), -1);
    EXPECT_EQ(pak.FSeek(file, LONG_MAX, SEEK_END), -1); // no overflow past the end
    EXPECT_EQ(pak.FClose(file), 0);
}

TEST(PakInterface, FirstReaderIsTheGlobalOne)
{
    // Holds only while no earlier test in the same program has left a reader alive, because the
    // pointer is cleared when its reader is destroyed.
    ASSERT_EQ(Sexy::gPakInterface, nullptr);
    {
        Sexy::PakInterface pak(kFixtures + "/disk");
        EXPECT_EQ(Sexy::gPakInterface, &pak);
    }
    EXPECT_EQ(Sexy::gPakInterface, nullptr);
}

TEST(PakInterface, ManyThreadsReadTheSamePackAtOnce)
{
    Sexy::PakInterface pak(kFixtures + "/disk");
    ASSERT_TRUE(pak.AddPakFile(kPacks + "first.pak"));
    ASSERT_TRUE(pak.AddPakFile(kPacks + "second.pak"));
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t) {
        // The lambda refers to pak and wrong by reference, so the threads have to be joined before
        // the test returns. The counter is atomic because eight threads may raise it at once.
        readers.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                std::vector<uint8_t> bytes;
                // A failed read, a wrong size or a wrong text counts once per round, so the total
                // can reach at most 8 * 300 = 2400.
                if (!pak.ReadWholeFile("tex\\big.bin", bytes) || bytes.size() != 3000 ||
                    ReadText(pak, "cfg\\shared.xml") != "second")
                    ++wrong;
            }
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

namespace {

// Changes just the declared size of its own copy; the held bytes stay as built, so header and
// content disagree.
ZipBuilder::Entry Declaring(ZipBuilder::Entry entry, uint64_t size)
{
    entry.size = size;
    return entry;
}

} // namespace

TEST(PakInterface, AnEntryThatCannotBeReadWholeIsNamedAndTheNextCopyServes)
{
    const std::string name = "cfg/ui.xml";
    const std::string text(1000, 'a');
    ZipBuilder::Entry badCrc = ZipBuilder::Stored(name, "mod");
    badCrc.crc ^= 1;
    // Only the method number is altered and the bytes remain ordinary deflate output, so the
    // refusal expected below is about the method and not about damaged data.
    ZipBuilder::Entry deflate64 = ZipBuilder::Deflated(name, text);
    deflate64.method = 9;
    ZipBuilder::Entry ppmd = deflate64;
    ppmd.method = 98;
    ZipBuilder::Entry locked = ZipBuilder::Stored(name, "mod");
    locked.flags = 1;
    struct Case {
        const char* what;
        ZipBuilder::Entry entry;
        const char* reason;
    };
    // The "mod" entries hold 3 bytes and the deflated ones expand to 1000, which makes 200, 2000
    // and 500 false sizes. 200u << 20 is 209715200 bytes, more than so short a deflated stream can
    // expand to, and it must be refused for that reason rather than for the general limit.
    const Case cases[] = {
        {"2^40 bytes declared", Declaring(ZipBuilder::Stored(name, "mod"), uint64_t{1} << 40), "over the limit"},
        {"3 GB declared", Declaring(ZipBuilder::Stored(name, "mod"), 3000000000u), "over the limit"},
        {"stored, declaring more than it holds", Declaring(ZipBuilder::Stored(name, "mod"), 200),
         "stored entry declares 200 bytes but holds 3"},
        {"deflated, declaring more than the pack can hold",
         Declaring(ZipBuilder::Deflated(name, text), 200u << 20), "deflated bytes can hold"},
        {"deflated, short of its declared size", Declaring(ZipBuilder::Deflated(name, text), 2000),
         "holds 1000 of the 2000 bytes"},
        {"deflated, beyond its declared size", Declaring(ZipBuilder::Deflated(name, text), 500),
         "holds more than the 500 bytes"},
        {"bad checksum", badCrc, "CRC"},
        {"Deflate64", deflate64, "Compression method not supported"},
        {"PPMd", ppmd, "Compression method not supported"},
        {"password", locked, "password"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.Write("cfg/ui.xml", "disk");
        folder.Write("data.pak", ZipBuilder().Add(ZipBuilder::Stored(name, "data")).Bytes());
        folder.Write("mod.pak", ZipBuilder().Add(c.entry).Bytes());
        // Outlives both readers below, so its text holds the diagnostics of the two together.
        DebugOutputCapture output;
        {
            Sexy::PakInterface pak(folder.Path());
            ASSERT_TRUE(pak.AddPakFile("data.pak"));
            ASSERT_TRUE(pak.AddPakFile("mod.pak")) << c.what;
            EXPECT_TRUE(pak.FileExists("cfg\\ui.xml"));
            EXPECT_EQ(ReadText(pak, "cfg\\ui.xml"), "data") << c.what;
        }
        {
            Sexy::PakInterface pak(folder.Path());
            ASSERT_TRUE(pak.AddPakFile("mod.pak"));
            EXPECT_EQ(ReadText(pak, "cfg\\ui.xml"), "disk") << c.what;
        }
        const std::string text = output.Text();
        // Each of the two readers meets the bad entry once, which makes two lines. Adding the pack
        // and asking FileExists must print nothing.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << c.what << ": " << text;
        EXPECT_NE(text.find("Cannot read 'cfg\\ui.xml' from " + folder.Path() + "/mod.pak"), std::string::npos)
            << c.what << ": " << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
    }
}

TEST(PakInterface, EntriesReadWholeAcrossManyPieces)
{
    std::string text;
    // The shift binds tighter than the comparison, so text grows until it reaches 3 MiB (3145728
    // bytes). The unsigned product wraps modulo 2^32, which is well defined, and its varied digits
    // keep the deflated stream long as well.
    for (uint32_t i = 0; text.size() < 3u << 20; ++i)
        text += std::to_string(i * 2654435761u);
    TempFolder folder;
    folder.Write("data.pak", ZipBuilder()
                                 .Add(ZipBuilder::Deflated("big.txt", text))
                                 .Add(ZipBuilder::Stored("stored.txt", text.substr(0, 100000)))
                                 .Bytes());
    Sexy::PakInterface pak(folder.Path());
    ASSERT_TRUE(pak.AddPakFile("data.pak"));
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of digits.
    EXPECT_TRUE(ReadText(pak, "big.txt") == text);
    EXPECT_TRUE(ReadText(pak, "stored.txt") == text.substr(0, 100000));
}

TEST(PakInterface, FileCallsOnAnEmptyEntry)
{
    TempFolder folder;
    folder.Write("data.pak", ZipBuilder().Add(ZipBuilder::Stored("empty.txt", "")).Bytes());
    Sexy::PakInterface pak(folder.Path());
    ASSERT_TRUE(pak.AddPakFile("data.pak"));
    Sexy::PFILE* file = pak.FOpen("empty.txt", "rb");
    // An empty entry still opens to a real handle, and the end of file shows after a read that
    // returns 0.
    ASSERT_NE(file, nullptr);
    char buffer[4] = {};
    EXPECT_EQ(pak.FRead(buffer, 1, sizeof buffer, file), 0u);
    EXPECT_TRUE(pak.FEof(file));
    EXPECT_EQ(pak.FClose(file), 0);
}

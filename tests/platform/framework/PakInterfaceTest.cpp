#include "platform/framework/PakInterface.h"
#include "platform/support/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace {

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
    char buffer[16] = {};
    EXPECT_EQ(pak.FRead(buffer, 1, sizeof(buffer), file), 8u);
    EXPECT_EQ(std::string(buffer), "in first");
    EXPECT_TRUE(pak.FEof(file));
    EXPECT_EQ(pak.FSeek(file, -3, SEEK_CUR), 0);
    EXPECT_EQ(pak.FRead(buffer, 2, 2, file), 1u); // whole items only
    EXPECT_EQ(pak.FSeek(file, 1, SEEK_END), -1);  // past the end
    EXPECT_EQ(pak.FSeek(file, -1, SEEK_SET), -1);
    EXPECT_EQ(pak.FClose(file), 0);
}

TEST(PakInterface, FirstReaderIsTheGlobalOne)
{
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
        readers.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                std::vector<uint8_t> bytes;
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

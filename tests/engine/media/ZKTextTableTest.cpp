/*
 * Fills text tables from XML files, from the sample game's pack and by direct calls, then reads
 * the texts back as UTF-16. Keys that are absent read as an empty text and not as an error, which
 * several tests rely on. Loading keeps the first text of a repeated id, while the setters replace
 * what is there. The last test runs writers and a reader on one table at the same time.
 */
#include "engine/core/ZKTextTable.h"
#include "MediaTestSupport.h"
#include "platform/framework/PakInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// The name depends only on the process id, so a second call overwrites the first file. The caller
// removes it.
std::string WriteLoc(const std::string& body)
{
    const auto path = std::filesystem::temp_directory_path() / ("zk_loc_" + std::to_string(::getpid()) + ".xml");
    // With the UTF-8 signature; without one the file would read as ISO 8859-1.
    std::ofstream(path) << "\xEF\xBB\xBF<root>" << body << "</root>";
    return path.string();
}

} // namespace

TEST(TextTableTest, FirstDeclarationWinsAndEmptyTextsMakeNoEntry)
{
    // The two bytes C3 A9 in "wide" are one UTF-8 character and must arrive as the single unit
    // U+00E9.
    const std::string path = WriteLoc("<loc id='app_title' text='Orvelle'/>"
                                      "<loc id='app_title' text='Other'/>"
                                      "<loc id='blank' text=''/>"
                                      "<loc text='no id'/>"
                                      "<loc id='wide' text='Caf\xC3\xA9'/>");
    ZKTextTable table;
    EXPECT_TRUE(table.LoadLocalization(path));
    // The table keeps its own texts, so the file can go before they are read.
    std::filesystem::remove(path);
    EXPECT_EQ(table.GetText("app_title"), u"Orvelle");
    EXPECT_EQ(table.GetText("wide"), u"Caf\u00E9");
    EXPECT_EQ(table.GetText("blank"), u"");
    EXPECT_EQ(table.GetText("missing"), u"");
}

TEST(TextTableTest, MissingFileLeavesTheTableEmpty)
{
    ZKTextTable table;
    // A missing file also returns true, so the result does not tell whether texts were read.
    EXPECT_TRUE(table.LoadLocalization("/nonexistent/cfg/loc.xml"));
    EXPECT_EQ(table.GetText("app_title"), u"");
}

TEST(TextTableTest, IntegersAreWrittenInDecimal)
{
    ZKTextTable table;
    table.SetInt("money", -5);
    EXPECT_EQ(table.GetText("money"), u"-5");
    table.SetInt("money", 0);
    EXPECT_EQ(table.GetText("money"), u"0");
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign would be
    // applied only afterwards.
    table.SetInt("money", -2147483647 - 1);
    EXPECT_EQ(table.GetText("money"), u"-2147483648");
}

TEST(TextTableTest, GetEntryGivesTheKeysTextAndEmptyForAMissingKey)
{
    ZKTextTable table;
    table.SetText("silver", u"3");
    EXPECT_EQ(table.GetEntry("silver"), u"3");
    // Reading a missing key does not fix it as empty: the text set next is found.
    EXPECT_EQ(table.GetEntry("gold"), u"");
    table.SetText("gold", u"15");
    EXPECT_EQ(table.GetEntry("gold"), u"15");
    EXPECT_EQ(table.GetText("gold"), u"15");
}

TEST(TextTableTest, HardcodedKeysAreOrdinaryKeysWithDebuggingOff)
{
    ZKTextTable table;
    EXPECT_EQ(table.GetText("HARDCODE Hello"), u"");
    table.SetText("HARDCODE Hello", u"set");
    EXPECT_EQ(table.GetText("HARDCODE Hello"), u"set");
}

TEST(TextTableTest, TheSampleGameTextsReadAsUtf8)
{
    // The pack layer has to exist before the table loads, since LoadLocalization without a path
    // reads from the pack added here.
    Sexy::PakInterface packs(ZK_SAMPLE_BIN_DIR);
    ASSERT_TRUE(packs.AddPakFile("loc.pak"));
    ZKTextTable table;
    table.LoadLocalization();
    EXPECT_EQ(table.GetText("app_title"), u"Orvelle JUX");
    // The placeholder comes back as written; GetText does not fill it in.
    EXPECT_EQ(table.GetText("loading"), u"Loading %level_name%\u2026");
}

TEST(TextTableTest, ReadersGetWholeValuesWhileOtherThreadsSetThem)
{
    // Scripts on two threads set a key, alternating short and long values, while the main
    // thread's text widgets read it: every value read is one of those written.
    ZKTextTable table;
    const std::vector<std::u16string> values = {u"7", std::u16string(300, u'x'), u"-12", std::u16string(300, u'y')};
    // Set before the threads start, because an early read of a missing key would give an empty
    // text and count as torn.
    table.SetText("score", values[0]);
    std::vector<std::thread> writers;
    for (size_t first : {0u, 2u}) {
        // The start index is captured by value, as the loop variable is gone before the thread
        // ends. One writer alternates values 0 and 1, the other 2 and 3.
        writers.emplace_back([&table, &values, first] {
            for (int i = 0; i < 100000; ++i)
                table.SetText("score", values[first + size_t(i % 2)]);
        });
    }
    size_t torn = 0;
    for (int i = 0; i < 100000; ++i) {
        const std::u16string entry = table.GetEntry("score");
        const std::u16string text = table.GetText("score");
        for (const std::u16string* seen : {&entry, &text})
            torn += std::find(values.begin(), values.end(), *seen) == values.end() ? 1 : 0;
    }
    // Joined before the check, since destroying a running std::thread ends the program.
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(torn, 0u);
}

/*
 * Exercises the debug settings, their charts, the log functions, script output and key names.
 * Settings tests build their own ZKDebugSettings and set its switch directly, while the timed log
 * follows the switch of the global gDebugSettings. Configuration comes from a temporary folder
 * opened through a PakInterface, and written output is read back with DebugOutputCapture.
 */
#include "engine/core/DebugLog.h"
#include "engine/core/KeyNames.h"
#include "engine/core/ZKDebugSettings.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/PakInterface.h"
#include "platform/support/DebugOutputCapture.h"
#include "platform/support/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// The flags mix number and word forms: 1, 2 and -1 must read as on, 0 and words such as "true" or
// "yes" as off. HiddensColor names only two of its four components.
const char* kUserSettings = R"(<usersettings><debugflags ShowMouseOwner="1" ShowFrames="true" SoundLog="2"
    NoSplash="-1" LogImgLoads="yes" PerfomanceShow="0" DbgScene="kitchen" HiddensColor="0 1"/></usersettings>)";

// Switches the global master switch on for one test.
class MasterSwitchOn {
public:
    MasterSwitchOn() { gDebugSettings->DbgEnabled = true; }
    // Sets false instead of an earlier value, so the switch has to be off beforehand. It also runs
    // when an ASSERT leaves the test early.
    ~MasterSwitchOn() { gDebugSettings->DbgEnabled = false; }
};

class DebugSettingsFile : public ::testing::Test {
protected:
    void SetUp() override { mFolder.Write("cfg/usersettings.xml", kUserSettings); }

    TempFolder mFolder;
    // Built from the folder's path, so mFolder must stay declared before it.
    Sexy::PakInterface mPak{mFolder.Path()};
};

} // namespace

TEST_F(DebugSettingsFile, SwitchesStayOffUnlessTheMasterSwitchIsOn)
{
    ASSERT_NE(gDebugSettings, nullptr);
    EXPECT_FALSE(gDebugSettings->DbgEnabled);

    ZKDebugSettings settings;
    settings.Load();
    EXPECT_FALSE(settings.ShowMouseOwner);
    EXPECT_FALSE(settings.SoundLog);
    EXPECT_EQ(settings.DbgScene, "");
    // The file's first component is 0, so 1 shows that it was not applied.
    EXPECT_EQ(settings.HiddensColor[0], 1.0f);
    // Building a further settings object must not redirect the global pointer.
    EXPECT_NE(gDebugSettings, &settings);
}

TEST_F(DebugSettingsFile, WithTheMasterSwitchTheFileIsRead)
{
    ZKDebugSettings settings;
    // Must come before Load, which otherwise leaves the file's values unused, as the previous test
    // shows.
    settings.DbgEnabled = true;
    settings.Load();
    EXPECT_TRUE(settings.ShowMouseOwner);
    EXPECT_FALSE(settings.ShowFrames); // a word reads as off
    EXPECT_TRUE(settings.SoundLog);
    EXPECT_TRUE(settings.NoSplash);
    EXPECT_FALSE(settings.LogImgLoads);
    EXPECT_FALSE(settings.PerfomanceShow);
    EXPECT_EQ(settings.DbgScene, "kitchen");
    // From "0 1" the first two components are taken; the absent third becomes 0 and the absent
    // fourth 0.5.
    EXPECT_EQ(settings.HiddensColor[0], 0.0f);
    EXPECT_EQ(settings.HiddensColor[1], 1.0f);
    EXPECT_EQ(settings.HiddensColor[2], 0.0f);
    EXPECT_EQ(settings.HiddensColor[3], 0.5f);
    EXPECT_FALSE(settings.CheatsEnabled); // never from the file
}

TEST(DebugSettings, MissingFileOrElementKeepsTheDefaults)
{
    TempFolder folder;
    Sexy::PakInterface pak(folder.Path());
    ZKDebugSettings settings;
    settings.DbgEnabled = true;
    // The first load finds no file. The second finds one without a debugflags element, and
    // ShowFrames on another element must not count.
    settings.Load();
    folder.Write("cfg/usersettings.xml", "<usersettings><other ShowFrames=\"1\"/></usersettings>");
    settings.Load();
    EXPECT_FALSE(settings.ShowFrames);
}

TEST(DebugSettings, ChartSeriesKeepTheNewestEightHundred)
{
    ZKDebugSettings settings;
    // The values 0 to 800 are one more than a series holds, so 0 drops out and 1 becomes the
    // front.
    for (int i = 0; i < 801; ++i)
        settings.AddChartValue(1, static_cast<float>(i));
    settings.AddChartValue(7, 1.0f);
    EXPECT_EQ(settings.ChartSeries(1).size(), 800u);
    EXPECT_EQ(settings.ChartSeries(1).front(), 1.0f);
    EXPECT_EQ(settings.ChartSeries(1).back(), 800.0f);
    EXPECT_TRUE(settings.ChartSeries(0).empty());
}

TEST(LogTimed, WritesNothingWhileDebuggingIsOff)
{
    DebugOutputCapture output;
    LogTimed("level %d", 3);
    EXPECT_EQ(output.Text(), "");
}

TEST(LogTimed, StampsTheTimeSinceTheClockWasReset)
{
    MasterSwitchOn on;
    DebugOutputCapture output;
    // Restarting the clock lets the pattern fix hours and minutes at 00; only seconds and
    // milliseconds vary.
    ResetLogClock();
    LogTimed("level %d started", 3);
    const std::string line = output.Text();
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\[00:00:\d\d\.\d\d\d\] level 3 started\n)"))) << line;

    // A message of 10000 characters must arrive whole, line feed included.
    const std::string longMessage(10000, 'x');
    LogTimed("%s", longMessage.c_str());
    EXPECT_NE(output.Text().find(longMessage + "\n"), std::string::npos);
}

TEST(LogDebug, WritesTheTextAsItIsInEveryRun)
{
    // The master switch is off here, yet the text appears, with neither a time stamp nor an added
    // line feed.
    DebugOutputCapture output;
    LogDebug("%s=%d", "count", 2);
    LogDebug("no line feed");
    EXPECT_EQ(output.Text(), "count=2no line feed");
}

TEST(ParseTracebackLine, SplitsFileLineAndFunction)
{
    std::string file, line, function;
    // The function part keeps the line feed, so a line rebuilt from the three parts needs none
    // added. Without ", in name" that part is the line feed alone.
    ASSERT_TRUE(ParseTracebackLine("  File \"game.py\", line 12, in tick\n", file, line, function));
    EXPECT_EQ(file, "game.py");
    EXPECT_EQ(line, "12");
    EXPECT_EQ(function, "tick\n");

    ASSERT_TRUE(ParseTracebackLine("  File \"a.py\", line 3\n", file, line, function));
    EXPECT_EQ(line, "3");
    EXPECT_EQ(function, "\n");

    // The two leading spaces and the comma after the file name are both required.
    EXPECT_FALSE(ParseTracebackLine("File \"a.py\", line 3\n", file, line, function));
    EXPECT_FALSE(ParseTracebackLine("  File \"a.py\" line 3\n", file, line, function));
}

TEST(OnScriptOutput, GathersPiecesIntoLinesAndShortensTracebacks)
{
    DebugOutputCapture output;
    // Nothing is written until a line feed completes the line.
    OnScriptOutput("hello ");
    EXPECT_EQ(output.Text(), "");
    OnScriptOutput("world\n");
    OnScriptOutput("  File \"game.py\", line 12, in tick\n");
    OnScriptOutput("  File \"a.py\", line 3\n");
    // The percent sign shows that script text is not treated as a format string.
    OnScriptOutput("100% done\n");
    EXPECT_EQ(output.Text(), "hello world\ngame.py(12): tick\na.py(3): \n100% done\n");
}

TEST(GetKeyName, NamesFromTheTableOrTheCodeItself)
{
    // Some codes give their own character, such as 58 for a colon and 186 for the byte 0xBA. Gaps
    // such as 146 and codes outside the table such as -1 and 225 give "unknown", but 0 gives it in
    // capitals.
    const std::pair<int, std::string> cases[] = {
        {65, "A"},       {49, "1"},       {186, "\xBA"},    {5, "unknown"},  {0, "UNKNOWN"},
        {145, "SCROLL"}, {146, "unknown"}, {13, "RETURN"},  {16, "SHIFT"},   {17, "CONTROL"},
        {123, "F12"},    {124, "unknown"}, {58, ":"},       {224, "\xE0"},   {225, "unknown"},
        {178, "unknown"}, {-1, "unknown"}, {96, "NUMPAD0"}, {47, "HELP"},    {91, "LWIN"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(GetKeyName(code), name) << code;
}

TEST(DebugSettings, ChartsAreDrawnOnlyInDebugRuns)
{
    ZKDebugSettings settings;
    // Two equal values make a level line, whose pixels can be checked at a known row.
    settings.AddChartValue(0, 1.0f);
    settings.AddChartValue(0, 1.0f);
    settings.AddChartValue(1, 0.0f); // a single value draws no line
    Sexy::MemoryImage screen(40, 400);
    Sexy::Graphics g(&screen);

    settings.DrawCharts(&g);
    EXPECT_EQ(screen.GetPixel(0, 100), 0u);

    // Only the switch changes between the two draws, so it alone accounts for the white pixel.
    settings.DbgEnabled = true;
    settings.DrawCharts(&g);
    EXPECT_EQ(screen.GetPixel(0, 100), 0xFFFFFFFFu); // value 1 lies on the base line
    EXPECT_EQ(screen.GetPixel(0, 350), 0u);
}

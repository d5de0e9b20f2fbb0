// The engine object "ExtPythonManager" as the game's scripts use it.
#include "engine/core/ZKEngine.h"
#include "engine/core/ZKTextTable.h"
#include "engine/media/ZKImageCache.h"
#include "game/app/ZKBoard_Game3.h"
#include "game/app/ZKCandyWidget3.h"
#include "game/app/ZKEngine3.h"
#include "game/script/EngineObject.h"
#include "platform/framework/WidgetManager.h"
#include "platform/os/DebugOutput.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using script_test::CapturedStderr;
using widget_test::Repr;
using widget_test::RunScript;

namespace {

// Returns the repr of the AttributeError message that the code raises, or of 'no error'. The code
// is pasted between single quotes, so it must not contain one itself; exceptions of other types
// are not caught by the script function.
std::string AttributeError(const std::string& code)
{
    RunScript("def attribute_error(code):\n"
        "    try:\n"
        "        exec(code, globals())\n"
        "    except AttributeError as e:\n"
        "        return str(e)\n"
        "    return 'no error'\n");
    return Repr("attribute_error('" + code + "')");
}

TEST(EngineObject, WriteLogNumbersItsLinesWhateverTheDebugSettings)
{
    std::string text;
    // The sink refers to the local text, so the previous sink has to be put back before this test
    // returns.
    zk::os::DebugOutputSink previous =
        zk::os::SetDebugOutputSink([&text](std::string_view piece) { text += piece; });
    RunScript("for i in range(1000):\n    engine.WriteLog('order %d' % (i + 1))\n");
    zk::os::SetDebugOutputSink(previous);
    // The count runs for the whole process; in a fresh one the first line is number 1.
    const int first = std::atoi(text.c_str());
    ASSERT_GE(first, 1);
    char firstLine[64];
    char lastLine[64];
    // The number is padded to four places: if the first line is 1, it starts with three blanks,
    // and the last line is numbered 1000.
    std::snprintf(firstLine, sizeof(firstLine), "%4d. WriteLog: order 1\n", first);
    // The leading line feed makes the match start at the beginning of a line, so a longer number
    // ending in the same digits does not pass.
    std::snprintf(lastLine, sizeof(lastLine), "\n%4d. WriteLog: order 1000\n", first + 999);
    EXPECT_EQ(text.substr(0, std::strlen(firstLine)), firstLine);
    EXPECT_NE(text.find(lastLine), std::string::npos);
}

TEST(EngineObject, WriteLogCutsItsLineTo1023Characters)
{
    std::string text;
    zk::os::DebugOutputSink previous =
        zk::os::SetDebugOutputSink([&text](std::string_view piece) { text += piece; });
    RunScript("engine.WriteLog('x' * 5000)");
    zk::os::SetDebugOutputSink(previous);
    // The limit covers the whole output, the line number and the label in front of the text
    // included.
    EXPECT_EQ(text.size(), 1023u);
}

TEST(EngineObject, AttributesReadAsNumbersAndLists)
{
    const struct {
        const char* expression;
        const char* repr;
    } cases[] = {
        {"engine.esc_menu_active", "0"},
        {"engine.dbg_menu", "0"},
        {"engine.show_hiddens", "0"},
        {"engine.dbg_scene", "''"},
        {"engine.hiddens_color", "[1.0, 0.0, 0.0, 0.5]"},
        {"engine.mouse_widget", "None"},
        {"type(engine.is_fullscreen).__name__", "'int'"},
        {"type(engine.windowmode_allowed).__name__", "'int'"},
        {"(engine.CreatePS(1, 2, 3), engine.RemovePS())", "(None, None)"},
    };
    // Each expression is evaluated in the interpreter and its repr compared as text, so 0 and 0.0
    // count as different and the type is checked along with the value.
    for (const auto& c : cases)
        EXPECT_EQ(Repr(c.expression), c.repr) << c.expression;
}

TEST(EngineObject, ReadOnlyAndUnknownNamesRaiseAttributeError)
{
    // Both names can be read, as other tests do; only the write is refused, with the wording used
    // for unknown names.
    EXPECT_EQ(AttributeError("engine.users_list = []"),
              "\"'ExtPythonManager' object has no attribute 'users_list'\"");
    EXPECT_EQ(AttributeError("engine.mouse_widget = 1"),
              "\"'ExtPythonManager' object has no attribute 'mouse_widget'\"");
    EXPECT_EQ(AttributeError("engine.update"),
              "\"'ExtPythonManager' object has no attribute 'update'\"");
}

TEST(EngineObject, FactoriesRefuseParentsThatAreNoLiveWidgets)
{
    CapturedStderr err;
    // After Reset the wrapper p still exists in the script but has no native widget, so it cannot
    // serve as a parent.
    ASSERT_TRUE(RunScript("p = engine.CreateWidget(None, None)\n"
                    "p.Reset()\n"
                    "refused = (engine.CreateWidget(None, p), engine.CreateWidget(None, 'x'),\n"
                    "           engine.CreateWidget(None))\n"));
    // The three refusals are a reset wrapper, a value of another type and a missing argument; none
    // of them raises into the script.
    EXPECT_EQ(Repr("refused"), "(None, None, None)");
    EXPECT_NE(err.Text().find("CreateWidget: the widget was reset"), std::string::npos);
    EXPECT_NE(err.Text().find("a script widget is needed, not str"), std::string::npos);
}

} // namespace

namespace {

// The engine object's widgets on a game board of their own.
class EngineObjectOnBoard : public ::testing::Test {
protected:
    // The board has to be in the widget manager, because mouse moves and update passes reach its
    // widgets from there.
    void SetUp() override
    {
        mBoard->Resize(0, 0, 1024, 768);
        mBoard->SetVisible(true);
        mApp.Get().mWidgetManager->AddWidget(mBoard.get());
        ASSERT_TRUE(RunScript("class Brother:\n    pass\n"
                              "b = Brother()\n"
                              "w = engine.CreateWidget(b, None)\n"));
    }
    void TearDown() override
    {
        // The script widget goes while its board is still alive, and the board leaves the manager
        // before the fixture destroys it.
        RunScript("w.Reset()");
        mApp.Get().mWidgetManager->RemoveWidget(mBoard.get());
    }

    // Declared before the board so that it is constructed first and destroyed last; the board
    // lives its whole life inside a running application.
    widget_test::GameApp mApp;
    std::unique_ptr<ZKBoard_Game3> mBoard = std::make_unique<ZKBoard_Game3>();
};

TEST_F(EngineObjectOnBoard, AddWidgetPutsLiveScriptWidgetsOnTheBoardOnly)
{
    CapturedStderr err;
    // 5 is no widget at all, and b is only the script object behind w, not its wrapper, so both
    // are refused and only w is added.
    ASSERT_TRUE(RunScript("added = (engine.AddWidget(5, 'n'), engine.AddWidget(b, 'n'),\n"
                          "         engine.AddWidget(w, 'counter'))\n"));
    // AddWidget answers None on success too, so the result tells nothing; the board's contents
    // have to be checked.
    EXPECT_EQ(Repr("added"), "(None, None, None)");
    ASSERT_EQ(mBoard->GetWidgets().size(), 1u);
    EXPECT_EQ(widget_test::NativeOf("w")->GetParent(), mBoard.get());
    EXPECT_EQ(widget_test::NativeOf("w")->mName, "counter");

    // Removing detaches without destroying; a second time changes nothing.
    RunScript("engine.RemoveWidget(w)\nengine.RemoveWidget(w)\n");
    EXPECT_TRUE(mBoard->GetWidgets().empty());
    // The wrapper still reads a number, where a wrapper whose native widget is gone would read
    // None.
    EXPECT_EQ(Repr("w.x"), "0.0");
}

TEST_F(EngineObjectOnBoard, MouseWidgetIsTheBrotherOfTheScriptWidgetUnderTheMouse)
{
    // The widget covers 0 to 100 in both directions, so the positions used below, around (50, 50),
    // lie inside it.
    RunScript("w.width = 100\nw.height = 100\nw.visible = 1\nengine.AddWidget(w, 'spot')\n");
    Sexy::WidgetManager* manager = mApp.Get().mWidgetManager;
    // The pointer moves one pixel further before each check, so every changed flag is judged on a
    // new mouse move.
    manager->MouseMove(50, 50);
    EXPECT_EQ(Repr("engine.mouse_widget"), "None") << "no mouse input until allowed";

    RunScript("w.allow_mouse = 1");
    manager->MouseMove(51, 50);
    EXPECT_EQ(Repr("engine.mouse_widget"), "None") << "no textures: never hit";

    RunScript("w.allow_solid_rect = 1");
    manager->MouseMove(52, 50);
    // The property yields the very object given to CreateWidget, not the wrapper w, hence the
    // identity test.
    EXPECT_EQ(Repr("engine.mouse_widget is b"), "True");
    EXPECT_EQ(Repr("w.hover"), "1");

    // No mouse move follows the reset: a destroyed widget must stop being the mouse widget by
    // itself.
    RunScript("w.Reset()");
    EXPECT_EQ(Repr("engine.mouse_widget"), "None");
}

// A level thread's script reads the mouse widget and the screen mode and writes the escape-menu
// flag while the main thread moves the mouse, switches the mode and reads the flag.
TEST_F(EngineObjectOnBoard, ScriptsOnAnotherThreadReadTheMouseWidgetAndTheScreenModeSafely)
{
    ZKEngine3& app = mApp.Get();
    Sexy::WidgetManager* manager = app.mWidgetManager;
    RunScript("w.width = 100\nw.height = 100\nw.visible = 1\nw.allow_mouse = 1\nw.allow_solid_rect = 1\n"
              "engine.AddWidget(w, 'spot')\n");
    manager->MouseMove(50, 50);
    // One update pass runs before the first check, so the values that scripts read are in place
    // before the second thread starts.
    app.DoUpdateFramesF(0.0f);
    EXPECT_EQ(Repr("engine.mouse_widget is b"), "True");

    std::atomic<bool> done{false};
    std::thread level([&done] {
        // Collects every distinct answer in a set, so one torn or stale value in 400 rounds is
        // enough to be noticed at the end.
        RunScript("seen = set()\n"
                  "for i in range(400):\n"
                  "    over = engine.mouse_widget\n"
                  "    seen.add('b' if over is b else repr(over))\n"
                  "    seen.add((engine.is_fullscreen, engine.windowmode_allowed))\n"
                  "    engine.esc_menu_active = i % 2\n");
        done = true;
    });
    // The main thread takes no interpreter lock here, so nothing but the values' own safety
    // orders the two threads.
    int escapeMenuPasses = 0;
    for (int i = 0; !done.load(); ++i) {
        // Column 50 is inside the 100 wide widget and 500 is outside, so the mouse widget changes
        // on every pass, in step with the window mode.
        manager->MouseMove(i % 2 == 0 ? 50 : 500, 50);
        app.mIsWindowed = i % 2 == 0;
        app.DoUpdateFramesF(0.0f);
        escapeMenuPasses += ZKEngine3::IsEscMenuActive() ? 1 : 0;
    }
    // The set is read only after the thread has ended.
    level.join();
    // How many passes find the flag set depends on timing, so even zero is accepted; the loop is
    // there for the concurrent reads.
    EXPECT_GE(escapeMenuPasses, 0);
    // The last script round writes 399 % 2, which is 1, so the flag has to be cleared by hand.
    app.mEscMenuActive = 0;
    app.mIsWindowed = true;
    // A script on another thread sees what the main thread saw at the end of an update pass.
    EXPECT_EQ(Repr("sorted(map(str, seen - {'b', 'None', (0, 1), (1, 1)}))"), "[]");
}

TEST_F(EngineObjectOnBoard, ACallbackThatResetsItsOwnParentLeavesTheUpdateWalkWhole)
{
    CapturedStderr err;
    // The callback belongs to the child c but destroys its parent w, so the widget being updated
    // and the one above it both go while the board is walking them. The write to c.x afterwards
    // hits a wrapper whose widget was reset.
    RunScript("c = engine.CreateWidget(b, None)\n"
              "w.AddWidget(c, 'child')\n"
              "engine.AddWidget(w, 'parent')\n"
              "def reset_parent(ms):\n"
              "    w.Reset()\n"
              "    c.x = 1\n"
              "c.update_fn = reset_parent\n");
    mApp.Get().mWidgetManager->UpdateFrame();
    // The second pass walks the board after the removal and would stumble over any entry left
    // behind.
    mApp.Get().mWidgetManager->UpdateFrame();
    EXPECT_TRUE(mBoard->GetWidgets().empty());
    // The child went with its parent, so both wrappers read None, and a further Reset is accepted
    // quietly.
    EXPECT_EQ(Repr("(w.x, c.x, c.Reset())"), "(None, None, None)");
}

TEST_F(EngineObjectOnBoard, LoadLevelWithAnIntPrintsTheErrorAndStartsNoLoad)
{
    CapturedStderr err;
    // The TypeError is printed and the call answers None, so the calling script goes on.
    EXPECT_EQ(Repr("engine.LoadLevel(5)"), "None");
    EXPECT_NE(err.Text().find("TypeError"), std::string::npos);
    EXPECT_FALSE(mBoard->mLevelLoading);
}

} // namespace

namespace {

TEST(EngineObjectTexts, KeysTakeNumbersLocalisedAndWideTextsAndClear)
{
    widget_test::GameApp app;
    // Only 'greeting' exists in the localised table; the other ids used below are deliberately
    // absent from it.
    ZKEngine::GetLocTable()->SetText("greeting", u"Welcome to the café");
    ASSERT_TRUE(RunScript("engine.SetKeyInt('score', -42)\n"
                          "engine.SetKeyText('name', 'Zoë ☕')\n"
                          "engine.SetKeyLoc('title', 'greeting')\n"
                          "engine.SetKeyLoc('missing', 'no such text')\n"
                          "engine.SetKeyText('gone', 'x')\n"
                          "engine.ClearKey('gone')\n"));
    // Scripts write through the engine object, and the test reads the same table natively, as
    // UTF-16 text.
    ZKTextTable* keys = ZKEngine::GetKeyTable();
    // The integer is kept as its decimal digits, with the sign.
    EXPECT_EQ(keys->GetText("score"), u"-42");
    EXPECT_EQ(keys->GetText("name"), u"Zoë ☕");
    EXPECT_EQ(keys->GetText("title"), u"Welcome to the café");
    // An id without a localised text gives an empty key, which reads just like the cleared key
    // 'gone'.
    EXPECT_EQ(keys->GetText("missing"), u"");
    EXPECT_EQ(keys->GetText("gone"), u"");
    // Two ids the table does not hold both read as the empty text.
    EXPECT_EQ(Repr("(engine.CompareLoc('greeting', 'greeting'), engine.CompareLoc('greeting', 'x'),"
                   " engine.CompareLoc('x', 'y'))"),
              "(True, False, True)");
    CapturedStderr err;
    // One call lacks its value and the other passes bytes where text is needed; both answer None
    // and print the error.
    EXPECT_EQ(Repr("(engine.SetKeyInt('score'), engine.SetKeyText('name', b'narrow'))"),
              "(None, None)");
    // The failed call leaves the earlier value in place.
    EXPECT_EQ(keys->GetText("score"), u"-42");
    EXPECT_NE(err.Text().find("TypeError"), std::string::npos);
}

} // namespace

namespace {

TEST(EngineObjectImageCache, GroupsPinImagesUntilPoppedOrReset)
{
    widget_test::GameApp app;
    // Four backslashes here become two in the script source and one in the script's string, which
    // matches the native path checked below.
    ASSERT_TRUE(RunScript("engine.ImgCachePush('level', 'img\\\\cup.png')\n"
                          "engine.ImgCachePush('level', 'img\\\\steam.png')\n"
                          "engine.ImgCachePop('level', 'img\\\\cup.png')\n"));
    // The group is looked up with count first, because indexing the map would create a missing
    // group.
    ASSERT_EQ(gImageCache.count("level"), 1u);
    EXPECT_EQ(gImageCache["level"].size(), 1u);
    EXPECT_EQ(gImageCache["level"].count("img\\steam.png"), 1u);
    RunScript("engine.ImgCacheReset('level')");
    // Indexing gives an empty group if none is there, so this holds whether the reset empties the
    // group or removes it.
    EXPECT_TRUE(gImageCache["level"].empty());
    // The cache is global, so the test empties it before the application goes.
    ZKImageCache::Clear();
}

} // namespace

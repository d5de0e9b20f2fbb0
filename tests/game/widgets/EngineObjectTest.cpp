// The engine object "ExtPythonManager" as the game's scripts use it.
#include "platform/os/DebugOutput.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using script_test::CapturedStderr;
using widget_test::Repr;
using widget_test::RunScript;

namespace {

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
    zk::os::DebugOutputSink previous =
        zk::os::SetDebugOutputSink([&text](std::string_view piece) { text += piece; });
    RunScript("for i in range(1000):\n    engine.WriteLog('order %d' % (i + 1))\n");
    zk::os::SetDebugOutputSink(previous);
    // The count runs for the whole process; in a fresh one the first line is number 1.
    const int first = std::atoi(text.c_str());
    ASSERT_GE(first, 1);
    char firstLine[64];
    char lastLine[64];
    std::snprintf(firstLine, sizeof(firstLine), "%4d. WriteLog: order 1\n", first);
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
    for (const auto& c : cases)
        EXPECT_EQ(Repr(c.expression), c.repr) << c.expression;
}

TEST(EngineObject, ReadOnlyAndUnknownNamesRaiseAttributeError)
{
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
    ASSERT_TRUE(RunScript("p = engine.CreateWidget(None, None)\n"
                    "p.Reset()\n"
                    "refused = (engine.CreateWidget(None, p), engine.CreateWidget(None, 'x'),\n"
                    "           engine.CreateWidget(None))\n"));
    EXPECT_EQ(Repr("refused"), "(None, None, None)");
    EXPECT_NE(err.Text().find("live script widget"), std::string::npos);
}

} // namespace

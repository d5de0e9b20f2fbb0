// Arguments that scripts hand the engine's functions and that the argument reader refuses: the
// printed error keeps the old tuple parser's wording, the call answers None.
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Refusal {
    const char* call;
    const char* printed;
};

TEST(ScriptArguments, RefusalsNameThePositionAndTheTypeGiven)
{
    ASSERT_TRUE(widget_test::RunScript("import py_utils as u\nw = engine.CreateWidget(None, None)\n"));
    const Refusal cases[] = {
        // One-letter formats give the position too.
        {"u.ReadFilePak(5)", "TypeError: argument 1 must be string, not int\n"},
        {"engine.LoadLevel(None)", "TypeError: argument 1 must be string, not None\n"},
        {"engine.ProfileCreate(b'name')", "TypeError: argument 1 must be unicode, not bytes\n"},
        {"engine.SetKeyText('key', None)", "TypeError: argument 2 must be unicode, not None\n"},
        {"engine.SetKeyLoc('key', 3.5)", "TypeError: argument 2 must be string, not float\n"},
        {"engine.WriteLog('a\\0b')", "TypeError: argument 1 must be string without null bytes, not str\n"},
        {"w.SetTexture(1, 0, 0, 1, 1, 0, 1, 0, 0)", "TypeError: argument 1 must be string, not int\n"},
        {"w.AddWidget(w, None)", "TypeError: argument 2 must be string, not None\n"},
        // A refused number keeps the conversion's own message, without a position.
        {"engine.SetKeyInt('key', 'seven')", "TypeError: an integer is required\n"},
        {"engine.ProfileSelect(None)", "TypeError: an integer is required\n"},
        {"engine.SetKeyInt('key')", "TypeError: function takes exactly 2 arguments (1 given)\n"},
        {"engine.SetCursor()", "TypeError: function takes exactly 1 argument (0 given)\n"},
    };
    for (const Refusal& refusal : cases) {
        script_test::CapturedStderr err;
        EXPECT_EQ(widget_test::Repr(refusal.call), "None") << refusal.call;
        const std::string text = err.Text();
        const std::string printed = refusal.printed;
        EXPECT_TRUE(text.size() >= printed.size() && text.compare(text.size() - printed.size(), printed.size(), printed) == 0)
            << refusal.call << " printed:\n" << text;
    }
    ASSERT_TRUE(widget_test::RunScript("w.Reset()\n"));
}

} // namespace

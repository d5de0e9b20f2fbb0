/*
 * Checks where script output goes when a host joins the running interpreter, with the debug switch
 * on and off. In a debug run the host replaces sys.stdout and sys.stderr, so prints and tracebacks
 * reach the debugger output; otherwise it leaves them alone. The switch has to be set before Init,
 * and the original streams must return after Finalize, because later tests use the same
 * interpreter.
 */
#include "engine/core/ZKDebugSettings.h"
#include "game/script/ZKExtPythonManager.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/platform/support/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using script_test::Eval;
using script_test::Repr;

namespace {

// A host that joins the running interpreter with the debug switch in the given position, as
// the game's host starts in a debug or a normal run; stopped and its debug files gone at the end.
class JoiningHost {
public:
    explicit JoiningHost(bool debugging) : mHost(nullptr)
    {
        gDebugSettings->DbgEnabled = debugging;
        mReady = mHost.Init();
    }
    ~JoiningHost()
    {
        // The host stops before its files are removed, while the switch is still as it was at the
        // start.
        Finalize();
        gDebugSettings->DbgEnabled = false;
        const std::string folder = ZKExtPythonManager::DebugFolder();
        std::filesystem::remove(folder + "/DebugLog.txt");
        std::filesystem::remove(folder + "/PythonLogFile.txt");
    }
    void Finalize()
    {
        // Lets a test stop the host early; the destructor's call then does nothing.
        if (mHost.IsReady())
            mHost.Finalize();
    }
    // Tells whether Init succeeded and stays true after Finalize, unlike the host's own IsReady.
    bool Ready() const { return mReady; }

private:
    ZKExtPythonManager mHost;
    bool mReady;
};

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ZKScriptOutput, InDebugRunsPrintsAndTracebacksReachTheDebuggerOutput)
{
    // The object ids identify the very stream objects, so the last check can tell the originals
    // from lookalikes.
    const std::string streamsBefore = Repr("(id(sys.stdout), id(sys.stderr))");
    DebugOutputCapture output;
    {
        JoiningHost host(true);
        ASSERT_TRUE(host.Ready());
        EXPECT_EQ(Repr("(type(sys.stdout).__name__, type(sys.stderr).__name__)"),
                  "('ZKScriptOutput', 'ZKScriptOutput')");
        script_test::Run("print('hello', 'caf\\u00e9')");
        Eval("1 / 0");
        // The call reports all 4 characters as written, although the zero is left out of the
        // debugger text, which shows ab.
        EXPECT_EQ(Repr("[sys.stdout.write('a\\0b\\n'), sys.stdout.flush()]"), "[4, None]");
        script_test::Run("try:\n"
            "    sys.stdout.write(5)\n"
            "except TypeError as e:\n"
            "    print(e)\n");
        // Stopped by hand inside the block, so the log can be read before the destructor deletes
        // it.
        host.Finalize();
        // Every traceback still reaches the log file, in full.
        const std::string log = ReadFile(ZKExtPythonManager::DebugFolder() + "/PythonLogFile.txt");
        // The log keeps Python's own form of the location line, while the debugger output below
        // has it rewritten as <string>(1): <module>.
        EXPECT_NE(log.find("  File \"<string>\", line 1, in <module>\nZeroDivisionError"), std::string::npos) << log;
    }
    EXPECT_EQ(output.Text(), "hello caf\xc3\xa9\n"
                             "Traceback (most recent call last):\n"
                             "<string>(1): <module>\n"
                             "ZeroDivisionError: division by zero\n"
                             "ab\n"
                             "write() argument must be str, not int\n");
    // The interpreter's own streams are back once the host has stopped.
    EXPECT_EQ(Repr("(id(sys.stdout), id(sys.stderr))"), streamsBefore);
}

TEST(ZKScriptOutput, InNormalRunsNothingIsHooked)
{
    const std::string streamsBefore = Repr("(id(sys.stdout), id(sys.stderr))");
    DebugOutputCapture output;
    {
        JoiningHost host(false);
        ASSERT_TRUE(host.Ready());
        EXPECT_EQ(Repr("(id(sys.stdout), id(sys.stderr))"), streamsBefore);
        // Takes the traceback that would otherwise go to the interpreter's ordinary error stream.
        script_test::CapturedStderr err;
        Eval("1 / 0");
        EXPECT_NE(err.Text().find("ZeroDivisionError"), std::string::npos);
    }
    // Neither starting, running nor stopping the host may write to the debugger in a normal run.
    EXPECT_EQ(output.Text(), "");
}

} // namespace

/*
 * Exercises the script host and the py_utils functions by evaluating Python expressions in the
 * shared interpreter and comparing their repr text or the output they cause. The debug switch, the
 * debug output sink and the names left in "__main__" outlive a single test, so tests put the
 * switch and the sink back before they end. The name u is bound by the first py_utils test and
 * read by the ones after it, so their order matters.
 */
#include "engine/core/ZKDebugSettings.h"
#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKPyEngineObject.h"
#include "game/script/ZKPyUtils.h"
#include "game/script/ZKScriptDriver.h"
#include "game/script/ZKScriptGil.h"
#include "platform/framework/PakInterface.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Paths.h"
#include "tests/game/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using script_test::CapturedStderr;
using script_test::Eval;
using script_test::Repr;

namespace {

// Turns the debug switch on for one test and gathers the debugger output.
class DebuggingOn {
public:
    DebuggingOn()
    {
        gDebugSettings->DbgEnabled = true;
        // The sink keeps a pointer to this object, so it must stay at one address until the
        // destructor has put the previous sink back.
        mPrevious = zk::os::SetDebugOutputSink([this](std::string_view text) { mText += text; });
    }
    ~DebuggingOn()
    {
        zk::os::SetDebugOutputSink(mPrevious);
        // Goes to false, not to an earlier value: other tests assert that debugging is off when
        // they start.
        gDebugSettings->DbgEnabled = false;
    }
    const std::string& Text() const { return mText; }

private:
    std::string mText;
    zk::os::DebugOutputSink mPrevious;
};

TEST(ZKExtPythonManager, ModulePathIsDebiansLibraryThenTheScriptFolders)
{
    const std::string exe = zk::os::ExecutableFolder();
    EXPECT_EQ(Repr("sys.path[:5]"),
              "['/usr/lib/python311.zip', '/usr/lib/python3.11', '/usr/lib/python3.11/lib-dynload', '" +
                  exe + "/prog.dat', '" + exe + "/prog.dat/lib']");
    // The environment set a hostile PYTHONPATH and PYTHONHOME before the start.
    EXPECT_EQ(Repr("[p for p in sys.path if p.startswith('/nonexistent/')]"), "[]");
    // The interpreter ignores its environment variables when isolated is 1, which is what keeps
    // the hostile paths out.
    EXPECT_EQ(Repr("(sys.prefix, sys.flags.isolated, sys.flags.utf8_mode, sys.dont_write_bytecode)"),
              "('/usr', 1, 1, True)");
    // Without the site module no site-packages folder or .pth file can add entries to the path.
    EXPECT_EQ(Repr("'site' in sys.modules"), "False");
    EXPECT_EQ(Repr("__import__('os').__file__"), "'/usr/lib/python3.11/os.py'");
}

TEST(ZKExtPythonManager, GetFunctionTakesOnlyCallablesAndRegistersThem)
{
    ZKExtPythonManager* host = script_test::Host();
    ZKPythonObject* math = host->ImportModule("math");
    ASSERT_NE(math, nullptr);
    EXPECT_EQ(math->GetType(), kPyTypeModule);
    // pi is there but is a float, so it is refused just like a name that does not exist.
    EXPECT_EQ(host->GetFunction(math, "pi"), nullptr);
    EXPECT_EQ(host->GetFunction(math, "no_such_name"), nullptr);
    EXPECT_EQ(host->GetFunction(nullptr, "sqrt"), nullptr);
    // The three refused lookups must leave no reference on the module behind.
    EXPECT_EQ(math->GetRefCount(), 1);

    ZKPythonObject* sqrt = host->GetFunction(math, "sqrt");
    ASSERT_NE(sqrt, nullptr);
    EXPECT_STREQ(sqrt->GetName(), "sqrt");
    EXPECT_EQ(sqrt->GetOwner(), math);
    // A registered function holds a reference on its module, raising the count from 1 to 2;
    // releasing the function gives that reference back.
    EXPECT_EQ(math->GetRefCount(), 2);
    sqrt->Release();
    EXPECT_EQ(math->GetRefCount(), 1);
    math->Release();

    CapturedStderr err;
    // A failed import prints its traceback and returns null instead of leaving the error to the
    // caller.
    EXPECT_EQ(host->ImportModule("zk_no_such_module"), nullptr);
    EXPECT_NE(err.Text().find("ModuleNotFoundError"), std::string::npos);
}

TEST(ZKExtPythonManager, EngineObjectIsOneObjectOfTypeExtPythonManager)
{
    ZKExtPythonManager* host = script_test::Host();
    ZKPythonObject* engine = host->GetEngineObject();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(host->GetEngineObject(), engine);
    // The Python object leads back to its C++ host, while an object of another type gives null.
    EXPECT_EQ(EngineObjectHost(engine->Get()), host);
    EXPECT_EQ(EngineObjectHost(Eval("object()").Get()), nullptr);

    // The direct C API calls below need the interpreter lock. PyImport_AddModule and
    // PyModule_GetDict return borrowed references, so nothing is released here.
    ZKScriptGil gil;
    PyObject* main = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyDict_SetItemString(main, "engine", engine->Get());
    EXPECT_EQ(Repr("type(engine).__name__"), "'ExtPythonManager'");
    // The text is saved in message because Python unbinds e at the end of the except block.
    script_test::Run("try:\n    engine.nothing = 1\nexcept AttributeError as e:\n    message = str(e)\n");
    EXPECT_EQ(Repr("message"), "\"'ExtPythonManager' object has no attribute 'nothing'\"");
    // PyDict_SetItemString took a reference of its own; deleting the name drops it.
    script_test::Run("del engine");
}

TEST(PyUtils, WithDebuggingOffTheDebugFunctionsDoNothing)
{
    ASSERT_FALSE(gDebugSettings->DbgEnabled);
    std::string debugText;
    auto previous = zk::os::SetDebugOutputSink([&debugText](std::string_view text) { debugText += text; });
    // Python evaluates the condition first, so u is bound before the list uses it, and it stays
    // bound in "__main__" for later expressions.
    EXPECT_EQ(Repr("[u.Log('x'), u.Break(), u.SetTitle('t'), u.LogUpdate(1, 2)] if (u := __import__('py_utils')) else 0"),
              "[None, None, None, None]");
    EXPECT_EQ(Repr("[f() for f in (u.DbgEnabled, u.CheatsEnabled, u.IsWPXSurvey, u.CheatNeedCollectAll, u.SkipChargeOFF)]"),
              "[False, False, False, False, False]");
    // The sink refers to the local debugText, so it has to be replaced before the test returns.
    zk::os::SetDebugOutputSink(previous);
    EXPECT_EQ(debugText, "");
    const std::string folder = ZKExtPythonManager::DebugFolder();
    EXPECT_FALSE(std::filesystem::exists(folder + "/DebugLog.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/PythonLogFile.txt"));
}

TEST(PyUtils, QuietExitTurnsTrueAfterSurveyFinish)
{
    gQuietExit = false;
    EXPECT_EQ(Repr("u.QuietExit()"), "False");
    EXPECT_EQ(Repr("u.SurveyFinish()"), "None");
    EXPECT_EQ(Repr("u.QuietExit()"), "True");
    // The flag is global and SurveyFinish leaves it set, so it is cleared for whatever runs next.
    gQuietExit = false;
}

TEST(PyUtils, ReadFilePakGivesTheBytesUpToTheFirstZero)
{
    Sexy::PakInterface pak(script_test::FixtureFolder() + "/pak");
    // Constructing the interface makes it the global one, through which the script function reads.
    ASSERT_EQ(Sexy::gPakInterface, &pak);
    EXPECT_EQ(Repr("u.ReadFilePak('text.txt')"), "b'first line\\nsecond line\\n'");
    EXPECT_EQ(Repr("u.ReadFilePak(b'ZERO.BIN')"), "b'0123456789'");
    EXPECT_EQ(Repr("u.ReadFilePak('missing.txt')"), "None");
    CapturedStderr err;
    // A wrong argument prints its TypeError inside the function and returns None; had the error
    // reached Repr, the text would be "<raised>".
    EXPECT_EQ(Repr("u.ReadFilePak(5)"), "None");
    EXPECT_EQ(Repr("u.ReadFilePak()"), "None");
    const std::string text = err.Text();
    EXPECT_NE(text.find("TypeError: argument 1 must be string, not int"), std::string::npos) << text;
    EXPECT_NE(text.find("TypeError: function takes exactly 1 argument (0 given)"), std::string::npos) << text;
}

TEST(PyUtils, WithDebuggingOnLogWritesTextAndTheModulesRepresentation)
{
    script_test::UseGameModuleFolder("recording");
    ZKScriptDriver driver;
    // The module has to be loaded because it supplies the text for calls with several arguments,
    // here 'two'|2. Loading comes before the capture so that the exact comparison sees nothing but
    // the Log calls.
    driver.LoadGameModule();
    DebuggingOn debugging;
    EXPECT_EQ(Repr("[f() for f in (u.DbgEnabled, u.CheatsEnabled)]"), "[True, False]");
    Eval("u.Log('plain text')");
    Eval("u.Log('two', 2)");
    // A percent sign must come through unchanged, so the text cannot be used as a format string;
    // the accented letter arrives as UTF-8.
    Eval("u.Log('50% \\u00e9')");
    EXPECT_EQ(debugging.Text(), "plain text\n'two'|2\n50% \xc3\xa9\n");
    driver.DeinitGame();
}

TEST(PyUtils, MarkTimeLogsTheSecondsSinceTheLastMark)
{
    DebuggingOn debugging;
    // Places the last mark 1.5 seconds back. The pattern accepts 1.500 to 1.599, which leaves
    // about 100 ms for the call itself.
    gLastMarkTime = zk::os::ClockMs() - 1500;
    Eval("u.MarkTime('lap')");
    EXPECT_TRUE(std::regex_search(debugging.Text(), std::regex(R"(\] 1\.5\d\ds - lap\n$)"))) << debugging.Text();
    const long mark = gLastMarkTime;
    CapturedStderr err;
    Eval("u.MarkTime(1)");
    // A rejected call must not restart the measurement.
    EXPECT_EQ(gLastMarkTime, mark);
    EXPECT_NE(err.Text().find("argument 1 must be string, not int"), std::string::npos);
}

TEST(ZKExtPythonManager, WithDebuggingOnTracebacksGoToThePythonLogFile)
{
    DebuggingOn debugging;
    const std::string folder = ZKExtPythonManager::DebugFolder();
    {
        ZKExtPythonManager host(nullptr);
        // The debug switch has to be on before Init for the log files to be opened.
        ASSERT_TRUE(host.Init()); // joins the running interpreter
        ASSERT_NE(host.DebugLogFile(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(folder + "/DebugLog.txt"));
        Eval("1 / 0");
        // Stopping the host comes before reading, so that the log is complete on disk.
        host.Finalize();
    }
    std::ifstream log(folder + "/PythonLogFile.txt");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("ZeroDivisionError"), std::string::npos) << text.str();
    // The interpreter's own standard error stream is back.
    CapturedStderr err;
    Eval("1 / 0");
    EXPECT_NE(err.Text().find("ZeroDivisionError"), std::string::npos);
    // The test with debugging off expects neither file in this folder.
    std::filesystem::remove(folder + "/DebugLog.txt");
    std::filesystem::remove(folder + "/PythonLogFile.txt");
}

} // namespace

/*
 * Drives the game module through the script driver and checks which calls arrive, with which
 * arguments and on which thread. Each test picks a fixture folder, loads its module through the
 * driver and reads back what the module noted in its own lists. Loading comes first, since entries
 * without a module are skipped, and DeinitGame ends the driver's use of it. Script errors are
 * expected to be printed and cleared, never passed on to the game.
 */
#include "engine/core/GameSeam.h"
#include "engine/core/KeyNames.h"
#include "engine/core/ZKSpinLockGuard.h"
#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKScriptDriver.h"
#include "game/script/ZKScriptGil.h"
#include "platform/os/DebugOutput.h"
#include "tests/game/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using script_test::CapturedStderr;
using script_test::Eval;
using script_test::Repr;

namespace {

// Entry calls the recording module saw, without their threads.
std::string RecordedCalls()
{
    // The import finds the module already loaded, so the list stays readable after DeinitGame; the
    // slice keeps the name and the arguments.
    return Repr("[c[:2] for c in __import__('OrvelleJUX').calls]");
}

class ZKScriptDriverTest : public ::testing::Test {
protected:
    // Points the global at the shared host again, whatever an earlier test left there.
    void SetUp() override { gExtPythonManager = script_test::Host(); }
    void Load(const char* folder)
    {
        // The folder must be chosen before loading, because the import takes the first match on
        // the path. Forgetting the old module also means each test starts with an empty call list.
        script_test::UseGameModuleFolder(folder);
        mDriver.LoadGameModule();
    }

    ZKScriptDriver mDriver;
};

TEST_F(ZKScriptDriverTest, EntriesReachTheGameModuleWithTheirArguments)
{
    Load("recording");
    ASSERT_TRUE(mDriver.HasModule());
    mDriver.InitGame();
    mDriver.LoadLevel("l1");
    mDriver.LevelFree();
    // The float is widened to a Python float, which is why the expected text shows
    // 0.009999999776482582 and not 0.01.
    mDriver.LevelUpdate(0.01f);
    mDriver.MouseDown(1, 2, 0, 1);
    mDriver.MouseUp(1, 2, 0);
    // The module receives the key's name, not its number, so the expected text asks GetKeyName as
    // well.
    mDriver.KeyUp(65);
    mDriver.Shutdown();
    mDriver.FullTraceback();
    mDriver.DeinitGame();
    EXPECT_EQ(RecordedCalls(),
              "[('InitGame', ('ExtPythonManager',)), ('LoadLevel', ('l1',)), "
              "('LevelFree', ('ExtPythonManager',)), ('LevelUpdate', (0.009999999776482582,)), "
              "('MouseDown', (1, 2, 0, 1)), ('MouseUp', (1, 2, 0)), ('KeyUp', ('" + GetKeyName(65) + "',)), "
              "('Shutdown', ()), ('full_traceback', ()), ('DeinitGame', ())]");
}

TEST_F(ZKScriptDriverTest, AfterDeinitGameEveryEntryIsSkipped)
{
    Load("recording");
    mDriver.DeinitGame();
    EXPECT_FALSE(mDriver.HasModule());
    // The module is already gone, so the script function must not run a second time.
    mDriver.DeinitGame();
    mDriver.InitGame();
    mDriver.LevelUpdate(0.01f);
    mDriver.Shutdown();
    EXPECT_EQ(RecordedCalls(), "[('DeinitGame', ())]");
}

TEST_F(ZKScriptDriverTest, ARaisingEntryPrintsOneTracebackAndTheGameGoesOn)
{
    Load("recording");
    CapturedStderr err;
    // The module notes the call before it raises, so both calls appear in the list.
    mDriver.MouseMove(3, 4);
    mDriver.MouseMove(5, 6);
    const std::string text = err.Text();
    EXPECT_NE(text.find("RuntimeError: mouse move failed"), std::string::npos);
    size_t tracebacks = 0;
    // Counts the tracebacks by searching on from one character past the last hit.
    for (size_t at = text.find("Traceback"); at != std::string::npos; at = text.find("Traceback", at + 1))
        ++tracebacks;
    EXPECT_EQ(tracebacks, 2u) << text; // one per failed call
    EXPECT_EQ(RecordedCalls(), "[('MouseMove', (3, 4)), ('MouseMove', (5, 6))]");
    ZKScriptGil gil;
    // An error left pending would surface in some later, unrelated Python call.
    EXPECT_FALSE(PyErr_Occurred());
    mDriver.DeinitGame();
}

TEST_F(ZKScriptDriverTest, MissingEntryFunctionsAreSkippedSilently)
{
    Load("minimal");
    CapturedStderr err;
    mDriver.LoadLevel("l1");
    mDriver.LevelFree();
    mDriver.LevelUpdate(0.01f);
    mDriver.MouseDown(1, 2, 0, 1);
    mDriver.MouseUp(1, 2, 0);
    mDriver.MouseMove(1, 2);
    mDriver.KeyUp(65);
    mDriver.Shutdown();
    mDriver.InitGame();
    // This module supplies no text for objects, and the answer is an empty string without a
    // printed error.
    EXPECT_EQ(ScriptObjectRepr(Eval("('x',)").Get()), "");
    mDriver.DeinitGame();
    EXPECT_EQ(err.Text(), "");
    // One engine object in the list shows that the module was really loaded and called, so the
    // silence above is not that of a missing module.
    EXPECT_EQ(Repr("[type(e).__name__ for e in __import__('OrvelleJUX').started]"), "['ExtPythonManager']");
}

TEST_F(ZKScriptDriverTest, AFailedImportIsPrintedAndNoEntryIsCalled)
{
    // Capturing starts before loading, because the import itself prints the error.
    CapturedStderr err;
    Load("broken");
    EXPECT_FALSE(mDriver.HasModule());
    EXPECT_NE(err.Text().find("ImportError: the game module is broken"), std::string::npos);
    mDriver.InitGame();
    mDriver.Shutdown();
    mDriver.DeinitGame();
    ZKScriptGil gil;
    EXPECT_FALSE(PyErr_Occurred());
}

TEST_F(ZKScriptDriverTest, ObjectReprIsTheModulesTextCopied)
{
    Load("recording");
    ZKPythonObject args = Eval("('two', 2)");
    const std::string text = ScriptObjectRepr(args.Get());
    EXPECT_EQ(text, "'two'|2");
    // For this argument the module's function returns something other than text, which gives an
    // empty string.
    ZKPythonObject notText = Eval("('no text',)");
    EXPECT_EQ(ScriptObjectRepr(notText.Get()), "");
    mDriver.DeinitGame();
    // Without a module there is nobody to ask, so the same arguments now give an empty string.
    EXPECT_EQ(ScriptObjectRepr(args.Get()), "");
}

TEST_F(ZKScriptDriverTest, DbgWriteBeforeTheEngineRunsIsAnEarlyLogLine)
{
    std::string debugText;
    auto previous = zk::os::SetDebugOutputSink([&debugText](std::string_view text) { debugText += text; });
    // The percent sign must stay as it is, and the line end is added by the function.
    ScriptDbgWrite("50% done");
    zk::os::SetDebugOutputSink(previous);
    EXPECT_EQ(debugText, "EARLY LOG: 50% done\n");
}

TEST_F(ZKScriptDriverTest, WorkerThreadsCallTheModuleOneAfterTheOtherUnderTheLocks)
{
    Load("recording");
    ZKExtPythonManager* host = script_test::Host();
    // CPython shares one object for each small integer; a number this large gets its own, so the
    // release on the other thread really frees it.
    ZKPythonObject* keptOnMain = NewPythonInt(12345678);

    std::atomic<bool> initDone{false};
    std::thread init;
    {
        // While the main thread holds the call lock the init thread's entry must wait.
        ZKSpinLockGuard guard(mDriver.CallLock());
        init = std::thread([this, &initDone] {
            mDriver.InitGame();
            initDone = true;
        });
        // Gives the init thread time to reach the lock. The two checks after it show that InitGame
        // has neither returned nor reached the module.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(initDone.load());
        EXPECT_EQ(RecordedCalls(), "[]");
    }
    // Joining inside the block above would hang, since the init thread waits for the lock held
    // there.
    init.join();
    std::thread level([this, host, keptOnMain] {
        // The script lock is taken first and the entries take the call lock inside it; code that
        // needs both must keep this order.
        ZKSpinLockGuard scriptGuard(host->ScriptLock());
        mDriver.LevelFree();
        mDriver.LoadLevel("l2");
        keptOnMain->Release(); // a value given back from another thread
    });
    level.join();
    // Both threads have been joined by now, so the order of the four recorded calls is fixed.
    mDriver.MouseUp(7, 8, 1);

    EXPECT_EQ(RecordedCalls(), "[('InitGame', ('ExtPythonManager',)), ('LevelFree', ('ExtPythonManager',)), "
                               "('LoadLevel', ('l2',)), ('MouseUp', (7, 8, 1))]");
    // The init and level threads' calls ran on their own threads, the last on the main thread.
    EXPECT_EQ(Repr("[c[2] == m for m in [threading.get_ident()] for c in __import__('OrvelleJUX').calls] "
                   "if (threading := __import__('threading')) else 0"),
              "[False, False, False, True]");
    mDriver.DeinitGame();
}

} // namespace

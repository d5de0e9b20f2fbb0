#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKScriptDriver.h"
#include "game/script/ZKScriptGil.h"
#include "tests/game/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Stopping the interpreter ends it for the whole process, so the test runs in a process of its
// own: the child starts the interpreter like every run of this program, then winds it down.
void ReleaseEverythingThenFinalize()
{
    ZKExtPythonManager* host = script_test::Host();
    script_test::UseGameModuleFolder("recording");
    ZKScriptDriver driver;
    driver.LoadGameModule();
    driver.InitGame();
    ZKPythonObject* late = NewPythonObjectFrom(script_test::Eval("[1, 2, 3]").Get());
    driver.DeinitGame();
    host->Finalize();
    // The "engine" object the game module was handed went while the interpreter could free it.
    const bool stopped = !gPythonAlive.load() && !Py_IsInitialized() && !host->IsReady() &&
                         host->GetEngineObject() == nullptr;
    // Given back after the stop: only forgotten, the interpreter is not touched.
    late->Release();
    ZKPythonObject afterwards(5);
    std::exit(stopped && afterwards.GetType() == kPyTypeNone && afterwards.AsInt() == -10000 ? 0 : 1);
}

TEST(ScriptFinalizeDeathTest, StopsAfterEveryValueIsReleasedAndLateHoldersOnlyForget)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReleaseEverythingThenFinalize(), ::testing::ExitedWithCode(0), "");
}

} // namespace

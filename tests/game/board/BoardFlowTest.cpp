// The game's road from the splash to a running level, seen through a game module that records
// every entry call with the thread it came on (tests/fixtures/board/prog/OrvelleJUX.py).
#include "engine/core/GameSeam.h"
#include "engine/core/XmlAccess.h"
#include "engine/core/ZKDebugSettings.h"
#include "engine/media/ZKCursorManager.h"
#include "game/app/ZKBoard_Game3.h"
#include "game/app/ZKBoard_LoadScreen.h"
#include "game/app/ZKBoard_Splash.h"
#include "game/app/ZKEngine3.h"
#include "game/app/ZKProfileManager.h"
#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKScriptDriver.h"
#include "platform/framework/HeadlessPresenter.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/WidgetManager.h"
#include "platform/os/CloseSignals.h"
#include "platform/support/TempFolder.h"
#include "tests/game/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using Sexy::HeadlessPresenter;
using Sexy::InputEvent;

namespace {

constexpr int kVirtualKeySpace = 0x20;

// One recorded entry call: the thread ("main" or "t<ident>"), the entry, its arguments.
struct Call {
    std::string thread;
    std::string entry;
    // Split at whitespace when the record is read back, so an argument holding a space would
    // arrive as two.
    std::vector<std::string> args;
};

// Drives a real ZKEngine3 on the test's own thread through a headless screen, while the Python
// module appends its calls to a file that the tests read back. StartGame has to come first, since
// mApp and mScreen are null until then. Tests that need a level usually go on with SkipSplash and
// then wait for LevelRuns, because the splash closing only sets the worker threads going.
class BoardFlowTest : public ::testing::Test {
protected:
    // The environment is set before StartGame constructs the engine, so that its settings and
    // saved data land in this test's folder. The two paths are only names here: neither the record
    // nor the gate exists yet, and a missing record reads as no calls.
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", (mHome.Path() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (mHome.Path() + "/data").c_str(), 1);
        mRecordPath = mHome.Path() + "/calls.txt";
        mGatePath = mHome.Path() + "/gate";
    }
    void TearDown() override
    {
        // The engine goes first, since its tear-down still calls the module's "LevelFree" and
        // "DeinitGame". For a test that already ended the application this does nothing.
        mApp.reset();
        // The module is dropped from the interpreter's cache and every copy of its folder from the
        // search path, also when a test called StartGame more than once. Otherwise a later import
        // of the same name in this process would find the recording module.
        script_test::Run("import sys\n"
                         "sys.modules.pop('OrvelleJUX', None)\n"
                         "sys.path[:] = [p for p in sys.path if p != " + Quoted(ModuleFolder()) + "]\n");
        script_test::Host();
    }

    static std::string ModuleFolder() { return std::string(ZK_TEST_FIXTURES) + "/board/prog"; }
    // A raw Python literal keeps backslashes as they are; a single quote inside the text would end
    // it early.
    static std::string Quoted(const std::string& text) { return "r'" + text + "'"; }

    // Starts the game with the recording module; its first level is `firstLevel`, its close
    // request answered as `shutdown` says.
    void StartGame(const std::string& firstLevel, const std::string& shutdown = "")
    {
        // The variables have to stand before the engine runs the module. Dropping the cached
        // module makes the next import execute its file again instead of reusing the one from an
        // earlier start, and the folder goes to the front of the path so that it wins over another
        // module of the same name.
        ASSERT_TRUE(script_test::Run("import os, sys\n"
                                     "os.environ['ZK_BOARD_RECORD'] = " + Quoted(mRecordPath) + "\n"
                                     "os.environ['ZK_BOARD_GATE'] = " + Quoted(mGatePath) + "\n"
                                     "os.environ['ZK_BOARD_FIRST_LEVEL'] = '" + firstLevel + "'\n"
                                     "os.environ['ZK_BOARD_SHUTDOWN'] = '" + shutdown + "'\n"
                                     "sys.modules.pop('OrvelleJUX', None)\n"
                                     "sys.path.insert(0, " + Quoted(ModuleFolder()) + ")\n"));
        mApp = std::make_unique<ZKEngine3>();
        auto presenter = std::make_unique<HeadlessPresenter>();
        // The plain pointer is taken before the move, because the presenter belongs to the
        // application afterwards and the local one is empty.
        mScreen = presenter.get();
        mApp->SetPresenter(std::move(presenter));
        mApp->Init();
        mApp->StartLoadingThread();
        ASSERT_TRUE(StepUntil([&] { return mApp->HasFinishedLoading(); }));
    }

    // Waits on the application's threads, bounded in real time so that a hang fails.
    static constexpr std::chrono::seconds kWaitLimit{ZK_TEST_WAIT_SECONDS};

    // Loop passes until the condition holds.
    bool StepUntil(const std::function<bool()>& condition)
    {
        bool updated = false;
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        // The condition is tested before the deadline, so one that already holds succeeds without
        // a single loop pass, and one that came true in the last pass still counts.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            mApp->UpdateAppStep(&updated);
            // The pause gives the loading, init and level threads time to run between passes.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    // Loop passes until one of them ran an update step (and so the frame's script step).
    void StepOneFrame()
    {
        // A pass may return without an update when no step is due yet, hence the loop. Input
        // pushed beforehand has been taken by the time the update is reported.
        bool updated = false;
        do
            mApp->UpdateAppStep(&updated);
        while (!updated);
    }

    // Leaves the two-page splash by both ways there are: a key for the first page, a click for the
    // second. The wait in between makes sure that the click meets the second page and not the
    // first. On return the splash is hidden, but the level may still be loading.
    void SkipSplash()
    {
        mScreen->PushInput(InputEvent::KeyDown(kVirtualKeySpace));
        mScreen->PushInput(InputEvent::KeyUp(kVirtualKeySpace));
        ASSERT_TRUE(StepUntil([&] { return mApp->mSplash->GetCurrentPage() == 1; }));
        mScreen->PushInput(InputEvent::MouseDown(10, 10, 0, 1));
        mScreen->PushInput(InputEvent::MouseUp(10, 10, 0, 1));
        ASSERT_TRUE(StepUntil([&] { return !mApp->mSplash->mVisible; }));
    }

    // All three parts are needed: the board has to exist, has to have been started, and must have
    // no load under way.
    bool LevelRuns() const
    {
        return mApp->mGameBoard != nullptr && mApp->mGameBoard->IsRunning() && !mApp->mGameBoard->mLevelLoading;
    }

    // Reads the whole file anew on each call, so a result is a snapshot and two calls may differ
    // while the game runs. The line "main MouseDown 300 200 2 1" gives the thread "main", the
    // entry "MouseDown" and the arguments "300", "200", "2" and "1".
    std::vector<Call> Calls() const
    {
        std::vector<Call> calls;
        std::ifstream in(mRecordPath);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            Call call;
            words >> call.thread >> call.entry;
            for (std::string arg; words >> arg;)
                call.args.push_back(arg);
            calls.push_back(call);
        }
        return calls;
    }
    // The calls other than "LevelUpdate", which comes every frame.
    std::vector<Call> EventCalls() const
    {
        std::vector<Call> calls = Calls();
        std::erase_if(calls, [](const Call& call) { return call.entry == "LevelUpdate"; });
        return calls;
    }
    // An empty `arg` accepts any call of the entry, even one without arguments; otherwise only the
    // first argument is compared.
    bool Recorded(const std::string& entry, const std::string& arg = "") const
    {
        for (const Call& call : Calls()) {
            if (call.entry == entry && (arg.empty() || (!call.args.empty() && call.args[0] == arg)))
                return true;
        }
        return false;
    }

    int RecordedCount(const std::string& entry) const
    {
        const std::vector<Call> calls = Calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const Call& call) { return call.entry == entry; }));
    }
    // The "ui" volume in the player's file as it is now.
    static int SavedUiVolume()
    {
        // A store of its own reads the file again, so the result is what was really saved and not
        // the value in the running application's memory.
        ZKProfileManager store;
        store.Load();
        return store.mHeader.uiVolume;
    }
    bool Ended() { return StepUntil([&] { return mApp->IsShutdown(); }); }
    // Ends the application, failing the program instead of hanging it when the tear-down
    // never finishes.
    void EndApplication()
    {
        // The tear-down runs on this thread and cannot time itself, so a second thread waits for
        // the promise. It allows one and a half times the usual limit, in whole seconds: a limit
        // of 5 would give 15 / 2 = 7.
        std::promise<void> done;
        std::thread watchdog([finished = done.get_future()] {
            if (finished.wait_for(kWaitLimit * 3 / 2) != std::future_status::ready) {
                std::fprintf(stderr, "the application never finished its tear-down\n");
                // A stuck destructor cannot be unwound from another thread, so the process ends at
                // once, without running static destructors that might wait on the same threads.
                std::_Exit(1);
            }
        });
        mApp.reset();
        // Set only after the destructor has returned; it wakes the watchdog, so the join does not
        // wait out the limit.
        done.set_value();
        watchdog.join();
    }

    // Declared before mApp and therefore destroyed after it, so the folder outlasts the
    // application that writes to it.
    TempFolder mHome;
    std::string mRecordPath;
    // The level "gated" stays in its load until a file of this name appears.
    std::string mGatePath;
    std::unique_ptr<ZKEngine3> mApp;
    // Borrowed from the presenter that mApp owns; not to be used once mApp is reset.
    HeadlessPresenter* mScreen = nullptr;
};

// Text for failure messages, with the first argument only: "InitGame ExtPythonManager; LoadLevel
// first; ".
std::string Entries(const std::vector<Call>& calls)
{
    std::string text;
    for (const Call& call : calls)
        text += call.entry + (call.args.empty() ? "" : " " + call.args[0]) + "; ";
    return text;
}

TEST_F(BoardFlowTest, SplashPagesSkipByKeyAndClickThenInitGameLoadsTheLevelOnWorkerThreads)
{
    StartGame("first");
    ASSERT_NE(nullptr, mApp->mSplash);
    EXPECT_EQ(2u, mApp->mSplash->GetPageCount());
    EXPECT_TRUE(mApp->mSplash->mVisible);

    EXPECT_FALSE(ZKEngine::GetCursorManager()->IsDrawing()) << "no custom cursor over the splash";

    // Only the press is sent, without a release, so the page has to move on at the press itself.
    mScreen->PushInput(InputEvent::KeyDown(kVirtualKeySpace));
    ASSERT_TRUE(StepUntil([&] { return mApp->mSplash->GetCurrentPage() == 1; }));
    EXPECT_TRUE(mApp->mSplash->mVisible) << "a key skips one page only";
    EXPECT_FALSE(Recorded("InitGame"));

    mScreen->PushInput(InputEvent::MouseDown(10, 10, 0, 1));
    mScreen->PushInput(InputEvent::MouseUp(10, 10, 0, 1));
    // The first "LevelUpdate" is awaited as well, because the level can count as running before a
    // frame has made its script step.
    ASSERT_TRUE(StepUntil([&] { return LevelRuns() && Recorded("LevelUpdate"); }));
    EXPECT_FALSE(mApp->mSplash->mVisible);
    EXPECT_TRUE(ZKEngine::GetCursorManager()->IsDrawing());

    const std::vector<Call> calls = EventCalls();
    ASSERT_GE(calls.size(), 4u) << Entries(calls);
    EXPECT_EQ("InitGame", calls[0].entry) << Entries(calls);
    EXPECT_EQ("LevelFree", calls[1].entry);
    EXPECT_EQ("LoadLevel", calls[2].entry);
    EXPECT_EQ("LoadLevelDone", calls[3].entry);
    EXPECT_EQ(std::vector<std::string>{"ExtPythonManager"}, calls[0].args);
    EXPECT_EQ(std::vector<std::string>{"ExtPythonManager"}, calls[1].args);
    EXPECT_EQ(std::vector<std::string>{"first"}, calls[2].args);

    const std::string initThread = calls[0].thread;
    const std::string levelThread = calls[1].thread;
    EXPECT_NE("main", initThread);
    EXPECT_NE("main", levelThread);
    // Thread names are compared only with each other, as the identifiers differ from run to run.
    // InitGame has a thread of its own, and the level it asks for is loaded on another.
    EXPECT_NE(initThread, levelThread);
    EXPECT_EQ(levelThread, calls[2].thread) << "LevelFree and LoadLevel run on one level thread";

    for (const Call& call : Calls()) {
        if (call.entry != "LevelUpdate")
            continue;
        EXPECT_EQ("main", call.thread);
        // This is 0.01 held as a 32-bit float and widened to Python's double: the script is given
        // the fixed step of a hundred updates a second, not the time that really passed.
        EXPECT_EQ(std::vector<std::string>{"0.009999999776482582"}, call.args);
    }
}

TEST_F(BoardFlowTest, QueuedMouseEventsReachTheScriptPressesThenReleasesThenMoves)
{
    StartGame("first");
    SkipSplash();
    ASSERT_TRUE(StepUntil([&] { return LevelRuns(); }));
    // Puts the mouse where the queued events are expected to report it. The frame is run before
    // the count is taken, so that this move's own "MouseMove" is not among the lines compared
    // below.
    mScreen->PushInput(InputEvent::MouseMove(300, 200));
    StepOneFrame();
    const size_t before = Calls().size();

    // Queued in the reverse order within one frame, at the mouse's last position.
    Sexy::WidgetContainer* board = mApp->mGameBoard;
    ASSERT_TRUE(IsBoardGame3(board));
    QueueBoardMouseMove(board);
    QueueBoardMouseUp(board, 1);
    QueueBoardMouseDown(board, 2, 1);
    QueueBoardMouseDown(board, 0, 2);
    StepOneFrame();

    std::vector<Call> frame = Calls();
    // Drops what was recorded before the frame; the record only grows, so the first `before`
    // entries are the old ones.
    frame.erase(frame.begin(), frame.begin() + static_cast<long>(before));
    std::vector<std::string> lines;
    for (const Call& call : frame) {
        std::string line = call.thread + " " + call.entry;
        for (const std::string& arg : call.args)
            line += " " + arg;
        lines.push_back(line);
    }
    // The frame's "LevelUpdate" comes ahead of the mouse events. The two presses keep the order in
    // which they were queued, although they were queued after the move and the release.
    EXPECT_EQ((std::vector<std::string>{
                  "main LevelUpdate 0.009999999776482582",
                  "main MouseDown 300 200 2 1",
                  "main MouseDown 300 200 0 2",
                  "main MouseUp 300 200 1",
                  "main MouseMove 300 200",
              }),
              lines);
    EXPECT_FALSE(IsBoardGame3(mApp->mSplash));
}

TEST_F(BoardFlowTest, PressOnAWidgetBelowTheBoardReachesTheScriptAtTheScreenPosition)
{
    StartGame("first");
    SkipSplash();
    ASSERT_TRUE(StepUntil([&] { return LevelRuns(); }));
    auto* child = new ZKCandyWidget(mApp->mGameBoard);
    mApp->mGameBoard->AddChild("target", child);
    // The child covers 100 to 149 both ways, so a press at (120, 130) lies at (20, 30) inside it.
    // Had the script been given the child's own coordinates, the line below would read "MouseDown
    // 20 130" with neither number right for the screen.
    child->Resize(100, 100, 50, 50);
    child->SetVisible(true);
    StepOneFrame();
    // Counted after a frame with the child in place, so that only the calls caused by the click
    // are looked at.
    const size_t before = Calls().size();

    mScreen->PushInput(InputEvent::MouseDown(120, 130, 0, 1));
    mScreen->PushInput(InputEvent::MouseUp(120, 130, 0, 1));
    StepOneFrame();
    std::vector<std::string> lines;
    const std::vector<Call> calls = Calls();
    for (size_t i = before; i < calls.size(); ++i) {
        if (calls[i].entry == "LevelUpdate")
            continue;
        std::string line = calls[i].entry;
        for (const std::string& arg : calls[i].args)
            line += " " + arg;
        lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("MouseDown 120 130 0 1", lines[0]);
    EXPECT_EQ("MouseUp 120 130 0", lines[1]);
}

TEST_F(BoardFlowTest, BoardOpensTheFramesDrawCountersAndDrawsTheDebugChartsOverTheScene)
{
    StartGame("first");
    SkipSplash();
    ASSERT_TRUE(StepUntil([&] { return LevelRuns(); }));
    gDebugSettings->AddChartValue(0, 1.0f);
    gDebugSettings->AddChartValue(0, 1.0f);
    // Values that no frame here would produce, so the zeros afterwards show that the board opened
    // the counters anew.
    gDrawCount = 99;
    gDrawPixels = 99;
    StepOneFrame();
    EXPECT_EQ(0, gDrawCount) << "no script widget was drawn in this frame";
    EXPECT_EQ(0, gDrawPixels);
    // The same pixel is read with the charts off and on. It must not be white here, or the white
    // found in the debug frame could have come from the scene.
    EXPECT_NE(0xFFFFFFFFu, mApp->GetScreenImage()->GetPixel(0, 100)) << "charts only in debug runs";

    gDebugSettings->DbgEnabled = true;
    StepOneFrame();
    // The flag is global and outlives the application, so it is put back as soon as the frame is
    // done.
    gDebugSettings->DbgEnabled = false;
    EXPECT_EQ(0xFFFFFFFFu, mApp->GetScreenImage()->GetPixel(0, 100));
}

TEST_F(BoardFlowTest, KeyReleasesReachTheScriptOnlyInDebugRuns)
{
    StartGame("first");
    SkipSplash();
    ASSERT_TRUE(StepUntil([&] { return LevelRuns(); }));
    // Without the focus the release would never get to the board, and the first expectation below
    // would hold for the wrong reason.
    ASSERT_EQ(mApp->mGameBoard, mApp->mWidgetManager->GetFocusWidget()) << "the running board has the keys";
    mScreen->PushInput(InputEvent::KeyUp('A'));
    StepOneFrame();
    EXPECT_FALSE(Recorded("KeyUp"));

    gDebugSettings->DbgEnabled = true;
    mScreen->PushInput(InputEvent::KeyUp('A'));
    StepOneFrame();
    gDebugSettings->DbgEnabled = false;
    EXPECT_TRUE(Recorded("KeyUp", "A"));
}

// F8 reloads the debugging module "reloadable" and F6 calls its "OnF6": what goes wrong is printed
// through the interpreter and cleared, so the frame's "LevelUpdate" still runs.
TEST_F(BoardFlowTest, FailedDebugReloadAndMissingF6ActionArePrintedAndTheFrameGoesOn)
{
    constexpr int kF6 = 0x75;
    constexpr int kF8 = 0x77;
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before Python reads it. Each call replaces the former text.
    const auto writeModule = [this](const char* text) { std::ofstream(mHome.Path() + "/reloadable.py") << text; };
    writeModule("x = 1\n");
    // Python remembers folder listings, so without clearing its caches an import could miss a file
    // written a moment ago.
    ASSERT_TRUE(script_test::Run("import sys, importlib\nsys.modules.pop('reloadable', None)\n"
                                 "sys.path.insert(0, " + Quoted(mHome.Path()) + ")\nimportlib.invalidate_caches()\n"));
    StartGame("first");
    SkipSplash();
    ASSERT_TRUE(StepUntil([&] { return LevelRuns(); }));
    gDebugSettings->DbgEnabled = true;
    gReloadableModule = gExtPythonManager->ImportModule("reloadable");
    ASSERT_NE(gReloadableModule, nullptr);
    const auto levelUpdates = [this] {
        const std::vector<Call> calls = Calls();
        return std::count_if(calls.begin(), calls.end(), [](const Call& c) { return c.entry == "LevelUpdate"; });
    };

    script_test::CapturedStderr err;
    writeModule("raise RuntimeError('reload refused')\n");
    script_test::Run("import importlib\nimportlib.invalidate_caches()\n");
    // Counted right before the key, so that one more call shows that exactly this frame's
    // "LevelUpdate" ran in spite of the error.
    std::ptrdiff_t before = levelUpdates();
    mScreen->PushInput(InputEvent::KeyUp(kF8));
    StepOneFrame();
    EXPECT_EQ(levelUpdates(), before + 1) << err.Text();
    EXPECT_EQ(gReloadableModule, nullptr) << "a failed reload holds nothing";

    // The next F8 imports the module afresh; it has no "OnF6".
    writeModule("x = 2\n");
    // A failed reload leaves the old module in Python's cache. Without the pop the next import
    // would hand that one back and never run the new text.
    script_test::Run("import importlib, sys\nsys.modules.pop('reloadable', None)\nimportlib.invalidate_caches()\n");
    mScreen->PushInput(InputEvent::KeyUp(kF8));
    StepOneFrame();
    ASSERT_NE(gReloadableModule, nullptr);
    before = levelUpdates();
    mScreen->PushInput(InputEvent::KeyUp(kF6));
    StepOneFrame();
    gDebugSettings->DbgEnabled = false;
    EXPECT_EQ(levelUpdates(), before + 1) << err.Text();

    const std::string text = err.Text();
    EXPECT_NE(text.find("RuntimeError: reload refused"), std::string::npos) << text;
    EXPECT_NE(text.find("AttributeError"), std::string::npos) << text;
    EXPECT_NE(text.find("OnF6"), std::string::npos) << text;
    // Python raises SystemError when native code returns a result while an exception is still set,
    // so its absence shows that the errors were cleared and not carried into the next call.
    EXPECT_EQ(text.find("SystemError"), std::string::npos) << text;
    // The folder is deleted with the fixture, so neither its path nor the module loaded from it
    // may stay in the interpreter, which the tests share.
    script_test::Run("import sys\nsys.modules.pop('reloadable', None)\n"
                     "sys.path[:] = [p for p in sys.path if p != " + Quoted(mHome.Path()) + "]\n");
}

TEST_F(BoardFlowTest, CloseRequestsAreDroppedWhileScriptWorkRunsAndReachTheScriptOnceTheLevelRuns)
{
    StartGame("gated");
    SkipSplash();
    // "LoadLevel" is recorded before the module waits at the gate, so from here the level thread
    // is known to be inside the script.
    ASSERT_TRUE(StepUntil([&] { return Recorded("LoadLevel", "gated"); }));
    EXPECT_TRUE(gScriptBusy);
    mScreen->PushInput(InputEvent::Simple(InputEvent::CLOSE_REQUEST));
    StepOneFrame();
    EXPECT_FALSE(Recorded("Shutdown")) << "dropped while the level thread runs the script";
    EXPECT_TRUE(mApp->mLoadScreen->mVisible) << "the loading screen stays up while the level loads";

    // Creating the file opens the gate: the level thread leaves "LoadLevel" and the level can
    // start.
    std::ofstream(mGatePath) << "open";
    ASSERT_TRUE(StepUntil([&] { return LevelRuns(); }));
    EXPECT_FALSE(gScriptBusy);
    EXPECT_FALSE(mApp->mLoadScreen->mVisible);
    mScreen->PushInput(InputEvent::Simple(InputEvent::CLOSE_REQUEST));
    StepOneFrame();
    ASSERT_TRUE(Recorded("Shutdown"));

    // The destructor runs on this thread, which is why the calls it makes are recorded as "main".
    mApp.reset();
    const std::vector<Call> calls = EventCalls();
    // Also keeps the unsigned `size() - 3` below from wrapping round.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ("main Shutdown", calls[calls.size() - 3].thread + " " + calls[calls.size() - 3].entry);
    EXPECT_EQ("main LevelFree", calls[calls.size() - 2].thread + " " + calls[calls.size() - 2].entry)
        << "the level is freed at exit, before the farewell";
    EXPECT_EQ("main DeinitGame", calls.back().thread + " " + calls.back().entry);
}

TEST_F(BoardFlowTest, LevelWhoseLoadLevelRaisesStillStartsAnEmptyRunningLevel)
{
    StartGame("broken");
    SkipSplash();
    ASSERT_TRUE(StepUntil([&] { return LevelRuns() && Recorded("LevelUpdate"); }));
    EXPECT_TRUE(Recorded("LoadLevel", "broken"));
    // Recorded only when "LoadLevel" gets to its end, so its absence shows that the script did
    // raise.
    EXPECT_FALSE(Recorded("LoadLevelDone", "broken"));
    EXPECT_TRUE(mApp->mWidgetManager->HasWidget(mApp->mGameBoard));
    EXPECT_FALSE(gScriptBusy);
}

TEST_F(BoardFlowTest, LoadAskedForDuringALoadRunsAfterItAndTheLevelStartsOnlyThen)
{
    StartGame("again");
    SkipSplash();
    ASSERT_TRUE(StepUntil([&] { return LevelRuns() && Recorded("LevelUpdate"); }));
    const std::vector<Call> calls = Calls();
    std::vector<std::string> order;
    for (const Call& call : calls) {
        // `rfind` with position 0 tests for a prefix, so both "LoadLevel" and "LoadLevelDone"
        // pass.
        if (call.entry == "LevelFree" || call.entry.rfind("LoadLevel", 0) == 0 || call.entry == "LevelUpdate")
            order.push_back(call.entry + (call.entry == "LevelUpdate" ? "" : " " + call.args[0]));
    }
    ASSERT_GE(order.size(), 7u);
    // "LevelUpdate" goes on with every frame, so only the first seven entries are compared. It
    // stands seventh, after both loads, which shows that no script step ran between them.
    order.resize(7);
    EXPECT_EQ((std::vector<std::string>{
                  "LevelFree ExtPythonManager",
                  "LoadLevel again",
                  "LoadLevelDone again",
                  "LevelFree ExtPythonManager",
                  "LoadLevel after",
                  "LoadLevelDone after",
                  "LevelUpdate",
              }),
              order);
    EXPECT_EQ("after", mApp->mGameBoard->GetLevelName());
}

TEST_F(BoardFlowTest, WithoutSplashPagesTheSplashClosesAtOnceAndStartsTheInitThread)
{
    gDebugSettings->NoSplash = true;
    StartGame("first");
    // The pages are left out while StartGame builds the splash, so the global flag is needed no
    // longer than that and must not reach later tests.
    gDebugSettings->NoSplash = false;
    EXPECT_EQ(0u, mApp->mSplash->GetPageCount());
    EXPECT_TRUE(mApp->mSplash->GetWidgets().empty()) << "no child of the splash is kept";
    // No key or click is sent: the level can only start if the splash closed by itself.
    ASSERT_TRUE(StepUntil([&] { return LevelRuns(); }));
    EXPECT_TRUE(Recorded("InitGame"));
}

TEST_F(BoardFlowTest, InitGameThatStartsNoLevelLeavesTheScriptIdle)
{
    StartGame("none");
    SkipSplash();
    // The recorded call is asked for first, so that an idle flag seen before InitGame began does
    // not end the wait.
    ASSERT_TRUE(StepUntil([&] { return Recorded("InitGame") && !gScriptBusy; }));
    EXPECT_TRUE(mApp->mLoadScreen->mVisible);
    mScreen->PushInput(InputEvent::Simple(InputEvent::CLOSE_REQUEST));
    StepOneFrame();
    EXPECT_TRUE(Recorded("Shutdown")) << "a close request is no longer held back for ever";
}

TEST_F(BoardFlowTest, LoadingSkinShowsExactlyTheNamedPage)
{
    StartGame("none");
    const Dom::Node root = XmlOpenRootElement(std::string(ZK_TEST_FIXTURES) + "/board/load_screen.xml");
    // A second loading screen, built from the fixture's XML beside the application's own, so that
    // its children are known by name.
    auto* screen = new ZKBoard_LoadScreen(mApp.get(), root);
    mApp->mWidgetManager->AddWidget(screen);
    screen->Show();
    ZKCandyWidget* pages[] = {screen->FindChild("a"), screen->FindChild("b"), screen->FindChild("c")};
    ZKCandyWidget* frame = screen->FindChild("frame");
    ASSERT_TRUE(pages[0] && pages[1] && pages[2] && frame);
    // Reads the flags afresh at each call, in the order a, b, c, frame.
    const auto visible = [&] {
        return std::vector<bool>{pages[0]->mVisible, pages[1]->mVisible, pages[2]->mVisible, frame->mVisible};
    };
    ASSERT_EQ((std::vector<bool>{true, false, false, true}), visible());

    screen->SetLoadingSkin("nosuch");
    StepOneFrame();
    EXPECT_EQ((std::vector<bool>{true, false, false, true}), visible()) << "an unknown name changes nothing";
    screen->SetLoadingSkin("frame");
    StepOneFrame();
    EXPECT_EQ((std::vector<bool>{true, false, false, true}), visible()) << "a child without a picture is no page";
    screen->SetLoadingSkin("b");
    StepOneFrame();
    EXPECT_EQ((std::vector<bool>{false, true, false, true}), visible());
    // Taken out before the delete, as the widget manager deletes the widgets it still holds and
    // would otherwise do so a second time.
    mApp->mWidgetManager->RemoveWidget(screen);
    delete screen;
}

TEST_F(BoardFlowTest, AClickOnAPageOfAnyKindSkipsIt)
{
    StartGame("none");
    const Dom::Node root = XmlOpenRootElement(std::string(ZK_TEST_FIXTURES) + "/board/splash.xml");
    auto* splash = new ZKBoard_Splash(mApp.get(), root);
    // Four pages for three clicks, so that even the third click has a page to move on to.
    ASSERT_EQ(4u, splash->GetPageCount());
    mApp->mWidgetManager->AddWidget(splash);
    splash->Show();
    // Text page, button page, and a dialog page clicked on the button inside it.
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        StepOneFrame();
        ASSERT_EQ(page, splash->GetCurrentPage());
        mScreen->PushInput(InputEvent::MouseDown(10, 10, 0, 1));
        mScreen->PushInput(InputEvent::MouseUp(10, 10, 0, 1));
        EXPECT_TRUE(StepUntil([&] { return splash->GetCurrentPage() == page + 1; }));
    }
    mApp->mWidgetManager->RemoveWidget(splash);
    delete splash;
}

TEST_F(BoardFlowTest, ExitWhileALoadWaitsForItsThreadFreesTheLevelAndEnds)
{
    StartGame("first");
    SkipSplash();
    // No loop pass from here on: the load that InitGame asks for never gets its level thread.
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    // Only sleeps, and leaves UpdateAppStep alone: InitGame sets the level's name from its own
    // thread, while the load itself waits for a loop pass.
    while (mApp->mGameBoard->GetLevelName() != "first" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ("first", mApp->mGameBoard->GetLevelName());

    EndApplication();
    std::vector<std::string> entries;
    for (const Call& call : Calls())
        entries.push_back(call.thread == "main" ? "main " + call.entry : call.entry);
    // There is no "LoadLevel", since the waiting load is given up. "LevelFree" comes from the
    // tear-down on the main thread, as the level thread that would have called it was never
    // started.
    EXPECT_EQ((std::vector<std::string>{"InitGame", "main LevelFree", "main DeinitGame"}), entries);
    EXPECT_FALSE(gScriptBusy);
}

// SIGTERM and SIGINT are counted as close requests while the test lives.
class CloseSignalsInstalled {
public:
    CloseSignalsInstalled()
    {
        // Taken and thrown away, so that a signal counted earlier is not read as a close request
        // by this test.
        zk::os::TakeCloseSignals();
        zk::os::InstallCloseSignalHandlers();
    }
    ~CloseSignalsInstalled()
    {
        // The default handling comes back first and the count is emptied after it, so that nothing
        // can be added in between and Ctrl+C stops the test program again.
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        zk::os::TakeCloseSignals();
    }
};

TEST_F(BoardFlowTest, CloseRequestEndsTheProgramWhenTheModuleHasNoShutdownOrItRaises)
{
    for (const std::string shutdown : {"missing", "raise"}) {
        SCOPED_TRACE(shutdown);
        // Both rounds write to the same file; without this the first round's "DeinitGame" would
        // satisfy the check in the second.
        std::remove(mRecordPath.c_str());
        StartGame("first", shutdown);
        SkipSplash();
        ASSERT_TRUE(StepUntil([&] { return LevelRuns(); }));
        // Changed in memory only, so finding it in the file afterwards shows that ending this way
        // still saves the player's settings.
        mApp->mProfileManager.mHeader.uiVolume = 12;
        mScreen->PushInput(InputEvent::Simple(InputEvent::CLOSE_REQUEST));
        ASSERT_TRUE(Ended());
        // "raise" records the call before it fails, whereas "missing" has no entry that could
        // record one.
        EXPECT_EQ(shutdown == "raise", Recorded("Shutdown"));
        EndApplication();
        EXPECT_TRUE(Recorded("DeinitGame")) << "the normal tear-down ran";
        EXPECT_EQ(12, SavedUiVolume());
    }
}

TEST_F(BoardFlowTest, ACloseRequestSomeSecondsAfterAnUnansweredOneEndsTheProgram)
{
    CloseSignalsInstalled signals;
    StartGame("first");
    SkipSplash();
    ASSERT_TRUE(StepUntil([&] { return LevelRuns(); }));
    // The seconds are the loop's: the headless screen's clock, which the test moves on.
    const auto elapsed = [&, first = mApp->NowUs()] { return std::chrono::microseconds(mApp->NowUs() - first); };
    // `raise` returns only after the handler has run on this thread; the handler merely counts,
    // and the next loop pass turns the count into a close request.
    std::raise(SIGTERM);
    StepOneFrame();
    EXPECT_EQ(1, RecordedCount("Shutdown")) << "a SIGTERM is a close request";
    mScreen->PushInput(InputEvent::Simple(InputEvent::CLOSE_REQUEST));
    StepOneFrame();
    ASSERT_LT(elapsed(), ZKEngine3::kCloseAnswerTime);
    EXPECT_EQ(2, RecordedCount("Shutdown")) << "the script has the say for some seconds";
    EXPECT_FALSE(mApp->IsShutdown());

    // Moves the clock by exactly what is left. Were the limit 5 s and 20 ms gone, this would add
    // 4,980,000 microseconds, which puts the next request right at the limit.
    mScreen->AdvanceUs(std::chrono::microseconds(ZKEngine3::kCloseAnswerTime - elapsed()).count());
    ASSERT_GE(elapsed(), ZKEngine3::kCloseAnswerTime);
    mScreen->PushInput(InputEvent::Simple(InputEvent::CLOSE_REQUEST));
    ASSERT_TRUE(Ended());
    // Still two: the third request ends the program without asking the script again.
    EXPECT_EQ(2, RecordedCount("Shutdown"));
    EndApplication();
    EXPECT_TRUE(Recorded("DeinitGame"));
}

TEST_F(BoardFlowTest, ASecondSignalEndsEvenAGameWhoseInitGameNeverReturns)
{
    CloseSignalsInstalled signals;
    StartGame("hang");
    SkipSplash();
    ASSERT_TRUE(StepUntil([&] { return Recorded("InitGame"); }));
    mApp->mProfileManager.mHeader.uiVolume = 12;
    std::raise(SIGTERM);
    StepOneFrame();
    EXPECT_FALSE(Recorded("Shutdown")) << "dropped: InitGame runs";
    EXPECT_FALSE(mApp->IsShutdown());

    // A different signal from the first, yet it counts as the second one, for the two share one
    // count.
    std::raise(SIGINT);
    ASSERT_TRUE(Ended());
    EndApplication();
    std::vector<std::string> entries;
    for (const Call& call : EventCalls())
        entries.push_back(call.thread == "main" ? "main " + call.entry : call.entry);
    // InitGame is still running on its thread, but the tear-down goes through its usual calls on
    // the main thread.
    EXPECT_EQ((std::vector<std::string>{"InitGame", "main LevelFree", "main DeinitGame"}), entries);
    EXPECT_EQ(12, SavedUiVolume());
    EXPECT_FALSE(gScriptBusy);
}

} // namespace

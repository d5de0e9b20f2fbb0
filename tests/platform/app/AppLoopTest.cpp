/*
 * Runs the application loop on a headless screen with a simulated clock and checks what its passes
 * do with posted work, input, updates, loading and drawing. CountingApp records its hooks in plain
 * counters. A test sets the presenter, calls Init, pushes input or changes a flag, steps the loop
 * and then reads the counters on its own thread. Stepping goes by simulated time where only the
 * loop matters, and by real time where a true loading thread has to finish.
 */
#include "platform/framework/Graphics.h"
#include "platform/framework/HeadlessPresenter.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/SexyAppBase.h"
#include "platform/framework/Widget.h"
#include "platform/framework/WidgetManager.h"
#include "platform/support/DebugOutputCapture.h"
#include "platform/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace Sexy;

namespace {

// Times are in microseconds, the unit of the presenter's clock.
constexpr int64_t kSecondUs = 1000000;

// An application that counts its hooks; its loading thread waits until the test releases it.
class CountingApp : public SexyAppBase {
public:
    // The app owns the presenter. The plain pointer is taken before the move, because the
    // unique_ptr is empty afterwards. A test that sets another presenter has to replace mPresenter
    // too.
    CountingApp()
    {
        mWidth = 320;
        mHeight = 240;
        auto presenter = std::make_unique<HeadlessPresenter>();
        mPresenter = presenter.get();
        SetPresenter(std::move(presenter));
    }
    // The release comes first: a test may end early with the loading thread still waiting, and the
    // wait would then not return. Both steps belong in this destructor, because the thread uses
    // members of this class that are gone once the base destructor runs.
    ~CountingApp() override
    {
        mReleaseLoading = true;
        WaitForLoadingThread();
    }

    // Runs on the loading thread. The last statement marks the end of the body, so
    // OnLoadingFinished can tell whether it came too early.
    void LoadResources() override
    {
        while (!mReleaseLoading.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mLoadingBodyReturned = true;
    }
    // Copies both flags at the moment of the call, since the test looks at them later, when they
    // may have changed.
    void OnLoadingFinished() override
    {
        ++mLoadingFinishedCalls;
        mBodyHadReturned = mLoadingBodyReturned.load();
        mThrottleAtFinish = mLoadingThrottle.load();
    }
    // Only counts the request. The base version, which would end the loop, is not called, so the
    // loop goes on.
    void Shutdown() override { ++mCloseRequests; }
    // A text keeps the order of the two hooks as well as their number.
    void GotFocus() override { mFocusLog += "+"; }
    void LostFocus() override { mFocusLog += "-"; }
    void DoUpdateFramesF(float) override { ++mFrameSteps; }
    void DrawAfterWidgets(Graphics* g) override
    {
        ++mOverlayDraws;
        mOverlayTarget = g->GetDestImage();
    }

    // Loop passes until the simulated clock has run that long.
    void RunFor(int64_t us)
    {
        const int64_t end = mPresenter->NowUs() + us;
        bool updated = false;
        while (mPresenter->NowUs() < end)
            UpdateAppStep(&updated);
    }
    // Loop passes until the condition holds; real time bounded so that a fault fails, not hangs.
    template <typename Condition> bool StepUntil(Condition condition)
    {
        bool updated = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            UpdateAppStep(&updated);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    HeadlessPresenter* mPresenter;
    // The two flags shared with the loading thread are atomic; the counters below are touched on
    // the test's thread.
    std::atomic<bool> mReleaseLoading{false};
    std::atomic<bool> mLoadingBodyReturned{false};
    int mLoadingFinishedCalls = 0;
    bool mBodyHadReturned = false;
    // Starts as true, the wrong answer, so the check passes only if the hook ran and saw the
    // throttle off.
    bool mThrottleAtFinish = true;
    int mCloseRequests = 0;
    std::string mFocusLog;
    int mFrameSteps = 0;
    int mOverlayDraws = 0;
    Image* mOverlayTarget = nullptr;
};

// The settings file goes under a folder of the test's own.
class AppLoopTest : public ::testing::Test {
protected:
    // The settings are written below this folder, so it has to be set before a test calls Init.
    void SetUp() override { setenv("XDG_CONFIG_HOME", mConfig.Path().c_str(), 1); }

    TempFolder mConfig;
};

TEST_F(AppLoopTest, RunsOneHundredUpdatesPerSimulatedSecondAtAnyRefreshRate)
{
    // 0: a display without vertical sync, where the loop paces itself.
    for (const int64_t refreshUs : {int64_t(16667), int64_t(6944), int64_t(33333), int64_t(0)}) {
        SCOPED_TRACE("refresh interval " + std::to_string(refreshUs) + " us");
        CountingApp app;
        // Replaces the presenter the constructor installed, so mPresenter must be set again, and
        // before Init.
        auto presenter = std::make_unique<HeadlessPresenter>(refreshUs);
        app.mPresenter = presenter.get();
        app.SetPresenter(std::move(presenter));
        app.Init();

        int passes = 0;
        bool updated = false;
        while (app.mPresenter->NowUs() < 10 * kSecondUs) {
            app.UpdateAppStep(&updated);
            ++passes;
        }
        // One update is due every 10 ms, so ten simulated seconds give 1000 whatever the refresh
        // rate.
        EXPECT_NEAR(app.mUpdateCount, 1000, 2);
        // One frame step per pass that updated, never more than one per update.
        EXPECT_GT(app.mFrameSteps, 0);
        // At 33333 us a pass has about three updates to catch up on but makes a single frame step.
        EXPECT_LE(app.mFrameSteps, app.mUpdateCount);
        // A pass either runs an update or sleeps until one is due: no spinning in between.
        EXPECT_LE(passes, 2 * app.mUpdateCount + 2);
    }
}

TEST_F(AppLoopTest, OnLoadingFinishedRunsOnceAfterTheLoadingThreadEnds)
{
    CountingApp app;
    app.Init();
    app.StartLoadingThread();
    EXPECT_TRUE(app.mLoadingThrottle.load());

    // The loading thread is still held here, so two seconds of updates show that the loop does not
    // wait for it.
    app.RunFor(2 * kSecondUs);
    EXPECT_EQ(app.mLoadingFinishedCalls, 0);
    EXPECT_FALSE(app.mLoadingThreadCompleted.load());
    EXPECT_GT(app.mUpdateCount, 0);

    app.mReleaseLoading = true;
    // The thread ends in real time, so simulated time alone could run out before it does.
    ASSERT_TRUE(app.StepUntil([&] { return app.mLoadingFinishedCalls > 0; }));
    EXPECT_TRUE(app.mBodyHadReturned);
    EXPECT_TRUE(app.mLoadingThreadCompleted.load());
    EXPECT_FALSE(app.mThrottleAtFinish);

    // Level loads clear and set the same flag again; that is no second end of loading.
    app.mLoadingThreadCompleted = false;
    // Half a second with the flag cleared gives the loop many passes to notice the change before
    // it is set again.
    app.RunFor(kSecondUs / 2);
    app.mLoadingThreadCompleted = true;
    app.RunFor(kSecondUs / 2);
    EXPECT_EQ(app.mLoadingFinishedCalls, 1);
}

TEST_F(AppLoopTest, DrawsLessOftenWhileTheLoadingThrottleIsOn)
{
    CountingApp app;
    app.Init();
    // Set by hand, without a loading thread, to test the drawing rate alone.
    app.mLoadingThrottle = true;
    app.RunFor(kSecondUs);
    const int throttled = app.mPresenter->GetPresentCount();
    EXPECT_GE(throttled, 1);
    EXPECT_LE(throttled, 5);

    app.mLoadingThrottle = false;
    app.RunFor(kSecondUs);
    // The present count runs on from the first second, so the throttled frames are taken off
    // before comparing with 60.
    EXPECT_NEAR(app.mPresenter->GetPresentCount() - throttled, 60, 2);
}

TEST_F(AppLoopTest, StartRunsTheLoopUntilShutdownAndWritesTheSettings)
{
    // The framework's own Shutdown ends the loop.
    class QuittingApp : public SexyAppBase {
    public:
        void OnLoadingFinished() override { Shutdown(); }
    } app;
    // The backslash in the key becomes a folder below the settings root, as the path checked
    // further down shows.
    app.mRegKey = "Test Studio\\Loop Game";
    app.mWidth = 64;
    app.mHeight = 48;
    auto presenter = std::make_unique<HeadlessPresenter>();
    HeadlessPresenter* screen = presenter.get();
    app.SetPresenter(std::move(presenter));

    // Capturing starts before Init, so that the messages of the whole run are caught.
    DebugOutputCapture output;
    app.Init();
    // Set after Init, which reads a saved screen mode, and before Start, so that full screen is
    // what gets written.
    app.mIsWindowed = false;
    app.Start();

    EXPECT_TRUE(app.IsShutdown());
    EXPECT_EQ(screen->GetConfig().mWidth, 64);
    EXPECT_NE(output.Text().find("Resource Loading Time: "), std::string::npos);
    EXPECT_NE(output.Text().find("\r\n"), std::string::npos);
    const std::string settings = mConfig.Path() + "/Test Studio/Loop Game/settings.ini";
    ASSERT_TRUE(std::filesystem::exists(settings));

    // The next start reads the screen mode back.
    SexyAppBase again;
    again.mRegKey = app.mRegKey;
    again.SetPresenter(std::make_unique<HeadlessPresenter>());
    again.Init();
    EXPECT_FALSE(again.mIsWindowed);
}

TEST_F(AppLoopTest, CloseRequestReachesTheVirtualShutdownAndTheLoopGoesOn)
{
    CountingApp app;
    app.Init();
    // The request goes in as input, and CountingApp answers it by counting, so IsShutdown stays
    // false and updates keep coming.
    app.mPresenter->PushInput(InputEvent::Simple(InputEvent::CLOSE_REQUEST));
    app.RunFor(kSecondUs / 10);
    EXPECT_EQ(app.mCloseRequests, 1);
    EXPECT_FALSE(app.IsShutdown());
    const int updates = app.mUpdateCount;
    app.RunFor(kSecondUs / 10);
    EXPECT_GT(app.mUpdateCount, updates);
}

TEST_F(AppLoopTest, FocusChangesRunTheFocusHooksOncePerChange)
{
    CountingApp app;
    app.Init();
    // Three events but two changes: the second loss finds the focus already lost and runs no hook,
    // which leaves "-+" in the log.
    for (auto type : {InputEvent::FOCUS_LOST, InputEvent::FOCUS_LOST, InputEvent::FOCUS_GAINED})
        app.mPresenter->PushInput(InputEvent::Simple(type));
    app.RunFor(kSecondUs / 10);
    EXPECT_EQ(app.mFocusLog, "-+");
    // The app and its widget manager each keep the focus state, and both have to follow it.
    EXPECT_TRUE(app.mActive);
    EXPECT_TRUE(app.mWidgetManager->HasAppFocus());

    app.mPresenter->PushInput(InputEvent::Simple(InputEvent::FOCUS_LOST));
    app.RunFor(kSecondUs / 10);
    EXPECT_FALSE(app.mActive);
    EXPECT_FALSE(app.mWidgetManager->HasAppFocus());
}

// Records the input that reaches it and paints itself one colour.
class InputWidget : public Widget {
public:
    void MouseDown(int x, int y, int button, int clicks) override
    {
        mLog += "down " + std::to_string(x) + "," + std::to_string(y) + " b" + std::to_string(button) + " c" +
                std::to_string(clicks) + ";";
    }
    void MouseUp(int x, int y, int button, int clicks) override { mLog += "up b" + std::to_string(button) + ";"; }
    void MouseWheel(int delta) override { mLog += "wheel " + std::to_string(delta) + ";"; }
    void KeyDown(int key) override { mLog += "key " + std::to_string(key) + ";"; }
    void KeyUp(int key) override { mLog += "keyup " + std::to_string(key) + ";"; }
    void KeyChar(char32_t c) override { mLog += "char " + std::to_string(int(c)) + ";"; }
    // Lets the widget take the keyboard focus, without which the key events in the test below
    // would not reach it.
    bool WantsFocus() override { return true; }
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(255, 0, 0, 255));
        g->FillRect(0, 0, mWidth, mHeight);
    }

    std::string mLog;
};

TEST_F(AppLoopTest, HeadlessInputReachesTheWidgetsInOrder)
{
    CountingApp app;
    app.Init();
    // The widget lives on the stack and the manager keeps a pointer to it, so it must be removed
    // before the test ends.
    InputWidget widget;
    widget.Resize(10, 20, 100, 50);
    app.mWidgetManager->AddWidget(&widget);

    HeadlessPresenter& screen = *app.mPresenter;
    screen.PushInput(InputEvent::MouseMove(15, 25));
    screen.PushInput(InputEvent::MouseDown(15, 25, 1, 2));
    screen.PushInput(InputEvent::MouseUp(15, 25, 1, 2));
    screen.PushInput(InputEvent::MouseWheel(-1));
    screen.PushInput(InputEvent::MouseDown(12, 22, 0, 1));
    screen.PushInput(InputEvent::MouseUp(12, 22, 0, 1));
    screen.PushInput(InputEvent::KeyDown('A'));
    screen.PushInput(InputEvent::KeyChar(U'é'));
    screen.PushInput(InputEvent::KeyUp('A'));
    app.RunFor(kSecondUs / 10);

    // Positions arrive relative to the widget: 15 - 10 = 5 and 25 - 20 = 5. The move leaves no
    // entry because the widget does not record moves. The key 'A' is 65 and the character é is
    // 233.
    EXPECT_EQ(widget.mLog, "down 5,5 b1 c2;up b1;wheel -1;down 2,2 b0 c1;up b0;key 65;char 233;keyup 65;");
    app.mWidgetManager->RemoveWidget(&widget);
}

TEST_F(AppLoopTest, EachDrawnFrameShowsTheWidgetsAndTheOverlayOnTheScreenImage)
{
    CountingApp app;
    app.Init();
    InputWidget widget;
    widget.Resize(10, 20, 30, 40);
    app.mWidgetManager->AddWidget(&widget);
    app.RunFor(kSecondUs / 2);

    const HeadlessPresenter& screen = *app.mPresenter;
    EXPECT_EQ(screen.GetLastFrameWidth(), 320);
    EXPECT_EQ(screen.GetLastFrameHeight(), 240);
    // The widget covers x 10 to 39 and y 20 to 59, so this point lies inside it and shows its red.
    EXPECT_EQ(screen.GetLastFramePixel(15, 25), 0xFFFF0000u);
    // What no widget covers is opaque black.
    EXPECT_EQ(screen.GetLastFramePixel(200, 200), 0xFF000000u);
    // The overlay is drawn once for each frame shown, straight onto the screen image and not onto
    // a copy.
    EXPECT_EQ(app.mOverlayDraws, screen.GetPresentCount());
    EXPECT_EQ(app.mOverlayTarget, app.GetScreenImage());
    app.mWidgetManager->RemoveWidget(&widget);
}

TEST_F(AppLoopTest, WorkPostedFromAnotherThreadRunsAtTheNextPassInOrder)
{
    CountingApp app;
    app.Init();
    // Needs no lock: the worker only posts the work, and the main thread runs it.
    std::vector<int> order;
    std::thread worker([&] {
        // The number is captured by value, because the work runs after the worker's loop variable
        // is gone.
        for (int i = 0; i < 3; ++i)
            app.RunOnMainThread([&order, i] { order.push_back(i); });
    });
    // After the join all three pieces are posted, so an empty list proves that none ran on the
    // worker.
    worker.join();
    EXPECT_TRUE(order.empty());

    bool updated = false;
    app.UpdateAppStep(&updated);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));

    // On the main thread the work runs at once.
    app.RunOnMainThread([&order] { order.push_back(9); });
    EXPECT_EQ(order.back(), 9);
}

TEST_F(AppLoopTest, TitleAndScreenModeAskedForOnAWorkerReachTheScreenOnTheMainThread)
{
    CountingApp app;
    app.Init();
    std::thread worker([&] {
        // The title is UTF-8; the two escaped bytes are one é.
        app.SetTitle("Caf\xC3\xA9");
        app.SwitchScreenMode(false);
    });
    worker.join();
    // The worker has finished, yet the mode is unchanged: the switch waits for the next pass on
    // the main thread.
    EXPECT_TRUE(app.mIsWindowed);

    bool updated = false;
    app.UpdateAppStep(&updated);
    EXPECT_EQ(app.mPresenter->GetConfig().mTitle, "Caf\xC3\xA9");
    EXPECT_FALSE(app.mPresenter->GetConfig().mWindowed);
    EXPECT_FALSE(app.mIsWindowed);

    // A forced full screen stays full screen.
    app.mForceFullscreen = true;
    // On the main thread the request would take effect at once, so a mode still at full screen
    // shows that it was refused.
    app.SwitchScreenMode(true);
    EXPECT_FALSE(app.mIsWindowed);
}

TEST_F(AppLoopTest, ALoopWithoutAScreenStillRuns)
{
    CountingApp app;
    // Has to come before Init, which tries to open the screen.
    app.mPresenter->SetCanOpen(false);
    DebugOutputCapture output;
    app.Init();
    app.RunFor(kSecondUs);
    // Without a screen to wait for, the loop still keeps to one update every 10 ms.
    EXPECT_NEAR(app.mUpdateCount, 100, 1);
    EXPECT_NE(output.Text().find("could not be opened"), std::string::npos);
}

} // namespace

namespace {

// A screen that shows at most one frame per refresh without waiting for it, as a window
// without vertical sync does.
class UnpacedPresenter : public HeadlessPresenter {
public:
    // The 0 makes presenting return without waiting for a refresh, while FrameIntervalUs still
    // reports 60 frames a second. The loop therefore has to limit the drawing itself.
    UnpacedPresenter() : HeadlessPresenter(0) {}
    int64_t FrameIntervalUs() const override { return 16667; }
};

// Draws a picture at a place, and a half-transparent square over it.
class PictureWidget : public Widget {
public:
    void Draw(Graphics* g) override
    {
        // The picture comes first, as only a frame that begins with it can do without the clear.
        // The half-transparent square has to blend with the picture's pixels below it.
        g->DrawImage(mPicture, mPictureX, 0);
        g->SetColor(Color(0, 0, 255, 128));
        g->FillRect(40, 40, 16, 16);
    }

    // Borrowed: the image must outlive the widget.
    Image* mPicture = nullptr;
    int mPictureX = 0;
};

} // namespace

TEST_F(AppLoopTest, DrawsNoMoreOftenThanTheScreenRefreshesWhenPresentingDoesNotWait)
{
    CountingApp app;
    auto presenter = std::make_unique<UnpacedPresenter>();
    HeadlessPresenter* screen = presenter.get();
    app.mPresenter = screen;
    app.SetPresenter(std::move(presenter));
    app.Init();
    app.RunFor(10 * kSecondUs);
    // Every update still runs, and the script's frame step with each pass that updated.
    EXPECT_NEAR(app.mUpdateCount, 1000, 2);
    // Equal, not just at most: presenting does not hold up the loop, so each update gets a pass of
    // its own.
    EXPECT_EQ(app.mFrameSteps, app.mUpdateCount);
    // 60 frames a second on average, although update steps come every 10 ms.
    EXPECT_NEAR(screen->GetPresentCount(), 600, 2);
}

TEST_F(AppLoopTest, AFrameStartingWithAnOpaquePictureShowsWhatAClearedAndBlendedFrameShows)
{
    // The picture covers the screen (the clear is skipped), or leaves a column of it (the clear
    // must show there); each frame is compared with the same picture not known to be opaque.
    MemoryImage opaque(320, 240), unknown(320, 240);
    // The product wraps at 32 bits and the shift leaves 24, so the top byte stays 0xFF. Both
    // images hold the same opaque pixels and differ only in the flag set below.
    for (int i = 0; i < 320 * 240; ++i)
        opaque.GetBits()[i] = unknown.GetBits()[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    opaque.SetOpaque(true);
    // At 0 the picture fills the screen; at 1 it leaves column 0 uncovered and loses its own last
    // column.
    for (const int pictureX : {0, 1}) {
        SCOPED_TRACE("picture at x " + std::to_string(pictureX));
        std::vector<uint32_t> frames[2];
        // A new app for each image, so nothing drawn in one run can show in the other. Entry 0 is
        // the image without the flag, entry 1 the one with it.
        for (int known = 0; known < 2; ++known) {
            CountingApp app;
            app.Init();
            PictureWidget widget;
            widget.mPicture = known ? &opaque : &unknown;
            widget.mPictureX = pictureX;
            widget.Resize(0, 0, 320, 240);
            app.mWidgetManager->AddWidget(&widget);
            app.RunFor(kSecondUs / 10);
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 320; ++x)
                    frames[known].push_back(app.mPresenter->GetLastFramePixel(x, y));
            app.mWidgetManager->RemoveWidget(&widget);
        }
        // Compared inside EXPECT_TRUE, so that a failure does not print two lists of 76800 pixels.
        EXPECT_TRUE(frames[0] == frames[1]);
        EXPECT_EQ(frames[1][0], pictureX == 0 ? opaque.GetPixel(0, 0) : 0xFF000000u);
    }
}

#include "engine/core/GameSeam.h"
#include "game/app/ZKBoard_LoadScreen.h"
#include "game/app/ZKBoard_Splash.h"
#include "game/app/ZKEngine3.h"
#include "platform/framework/HeadlessPresenter.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/PakInterface.h"
#include "platform/framework/WidgetManager.h"
#include "platform/os/Paths.h"
#include "platform/support/DebugOutputCapture.h"
#include "platform/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using Sexy::HeadlessPresenter;
using Sexy::InputEvent;

namespace {

constexpr int64_t kSecondUs = 1000000;

// The application's files go to folders of the test's own; the process starts elsewhere than
// beside the executable.
class ZKEngine3Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", (mHome.Path() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (mHome.Path() + "/data").c_str(), 1);
        std::filesystem::current_path(mHome.Path());
    }

    // Gives the application a headless screen and returns it.
    static HeadlessPresenter* UseHeadless(ZKEngine3& app)
    {
        auto presenter = std::make_unique<HeadlessPresenter>();
        HeadlessPresenter* screen = presenter.get();
        app.SetPresenter(std::move(presenter));
        return screen;
    }

    // Loop passes until the loading thread has handed over; bounded in real time.
    static bool RunUntilLoaded(ZKEngine3& app)
    {
        bool updated = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ZK_TEST_WAIT_SECONDS);
        while (!app.HasFinishedLoading()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            app.UpdateAppStep(&updated);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    // A close request, then one loop pass: true when that pass ended the loop.
    static bool CloseEndsTheLoop(ZKEngine3& app, HeadlessPresenter* screen)
    {
        screen->PushInput(InputEvent::Simple(InputEvent::CLOSE_REQUEST));
        bool updated = false;
        return !app.UpdateAppStep(&updated) && app.IsShutdown();
    }

    static void RunFor(ZKEngine3& app, HeadlessPresenter* screen, int64_t us)
    {
        const int64_t end = screen->NowUs() + us;
        bool updated = false;
        while (screen->NowUs() < end && app.UpdateAppStep(&updated)) {
        }
    }

    TempFolder mHome;
};

TEST_F(ZKEngine3Startup, HeadlessStartOpensA1024x768ScreenPacedByTheDisplay)
{
    ZKEngine3 app;
    HeadlessPresenter* screen = UseHeadless(app);
    EXPECT_EQ(app.mProdName, "Orvelle JUX");
    EXPECT_EQ(app.mProductVersion, "1.0");
    EXPECT_EQ(app.mRegKey, "Tarnwick Games\\Orvelle JUX");

    app.Init();
    EXPECT_EQ(screen->GetConfig().mWidth, 1024);
    EXPECT_EQ(screen->GetConfig().mHeight, 768);
    EXPECT_TRUE(screen->GetConfig().mVSync);
    ASSERT_NE(app.GetScreenImage(), nullptr);
    EXPECT_EQ(app.GetScreenImage()->GetWidth(), 1024);
    EXPECT_EQ(app.GetScreenImage()->GetHeight(), 768);

    app.StartLoadingThread();
    ASSERT_TRUE(RunUntilLoaded(app));
    const int updates = app.mUpdateCount;
    // Over ten seconds, so that the frames cut at either end of the span do not count.
    RunFor(app, screen, 10 * kSecondUs);
    EXPECT_NEAR(app.mUpdateCount - updates, 1000, 2);
    EXPECT_EQ(screen->GetLastFrameWidth(), 1024);
    EXPECT_EQ(screen->GetLastFrameHeight(), 768);
}

TEST_F(ZKEngine3Startup, StartedFromAnotherFolderItStillFindsItsPacks)
{
    ASSERT_NE(std::filesystem::current_path(), std::filesystem::path(ZK_SAMPLE_BIN_DIR));
    ZKEngine3 app;
    EXPECT_EQ(std::filesystem::canonical(std::filesystem::current_path()),
              std::filesystem::canonical(ZK_SAMPLE_BIN_DIR));

    Sexy::PakInterface* packs = app.GetPakInterface();
    ASSERT_NE(packs, nullptr);
    EXPECT_TRUE(packs->FileExists("cfg\\ui.xml"));
    EXPECT_TRUE(packs->FileExists("CFG/LOC.XML"));
    // "mod.pak", added last, replaces the base game's configuration.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(packs->ReadWholeFile("cfg\\cfg.xml", bytes));
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("<music>"), std::string::npos);
}

// Its configuration comes from a folder of the test's, in place of the sample packs.
class ZKEngine3WithFiles : public ZKEngine3 {
public:
    explicit ZKEngine3WithFiles(const std::string& folder)
    {
        delete mPakInterface;
        mPakInterface = new Sexy::PakInterface(folder);
    }
};

TEST_F(ZKEngine3Startup, MissingOrBrokenConfigurationStillOpensTheScreenAndRunsTheLoop)
{
    const struct {
        const char* name;
        const char* contents; // null: no such file
    } cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"not XML", "this is <not xml"},
        {"no root element", "<?xml version=\"1.0\"?><config/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder files;
        if (c.contents) {
            files.Write("cfg/cfg.xml", c.contents);
            files.Write("cfg/ui.xml", c.contents);
        }
        DebugOutputCapture output;
        ZKEngine3WithFiles app(files.Path());
        HeadlessPresenter* screen = UseHeadless(app);
        app.Init();
        app.StartLoadingThread();
        ASSERT_TRUE(RunUntilLoaded(app));
        const int frames = screen->GetPresentCount();
        RunFor(app, screen, kSecondUs);
        EXPECT_GT(screen->GetPresentCount(), frames);
        EXPECT_NE(output.Text().find("cfg\\cfg.xml"), std::string::npos);
        EXPECT_NE(output.Text().find("cfg\\ui.xml"), std::string::npos);
    }
}

TEST_F(ZKEngine3Startup, CloseRequestIsDroppedWhileLoadingOrBusyAndEndsTheLoopAfterwards)
{
    ZKEngine3 app;
    HeadlessPresenter* screen = UseHeadless(app);
    app.Init();

    // Before the loading thread has handed over there is nobody to ask.
    screen->PushInput(InputEvent::Simple(InputEvent::CLOSE_REQUEST));
    RunFor(app, screen, kSecondUs / 10);
    EXPECT_FALSE(app.IsShutdown());

    app.StartLoadingThread();
    ASSERT_TRUE(RunUntilLoaded(app));
    gScriptBusy = true;
    screen->PushInput(InputEvent::Simple(InputEvent::CLOSE_REQUEST));
    RunFor(app, screen, kSecondUs / 10);
    EXPECT_FALSE(app.IsShutdown());
    gScriptBusy = false;

    EXPECT_TRUE(CloseEndsTheLoop(app, screen));
}

// Loading ends without the game module (as when it fails to import). The boards still go to
// the widget manager, which deletes them.
class ZKEngine3WithoutModule : public ZKEngine3 {
public:
    void OnLoadingFinished() override
    {
        mWidgetManager->AddWidget(mLoadScreen);
        mWidgetManager->AddWidget(mSplash);
        ZKEngine::OnLoadingFinished();
    }
};

TEST_F(ZKEngine3Startup, WithoutAGameModuleACloseAfterLoadingEndsTheProgram)
{
    // Nobody would ever accept the close otherwise, and the window could not be closed.
    ZKEngine3WithoutModule app;
    HeadlessPresenter* screen = UseHeadless(app);
    app.Init();
    app.StartLoadingThread();
    ASSERT_TRUE(RunUntilLoaded(app));
    ASSERT_FALSE(app.mScriptDriver.HasModule());
    EXPECT_TRUE(CloseEndsTheLoop(app, screen));
}

// Asks to close once the game is up, as a player would.
class ClosingPresenter : public HeadlessPresenter {
public:
    explicit ClosingPresenter(ZKEngine3& app) : mApp(app) {}
    void PollInput(std::vector<InputEvent>& events) override
    {
        if (mApp.HasFinishedLoading() && !mAsked) {
            mAsked = true;
            events.push_back(InputEvent::Simple(InputEvent::CLOSE_REQUEST));
        }
        HeadlessPresenter::PollInput(events);
    }

private:
    ZKEngine3& mApp;
    bool mAsked = false;
};

TEST_F(ZKEngine3Startup, AWholeRunEndsOnACloseAndKeepsTheSettings)
{
    DebugOutputCapture output;
    {
        ZKEngine3 app;
        app.SetPresenter(std::make_unique<ClosingPresenter>(app));
        app.Init();
        app.Start();
        EXPECT_TRUE(app.IsShutdown());
        EXPECT_GT(app.mUpdateCount, 0);
    }
    EXPECT_NE(output.Text().find("Resource Loading Time: "), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(mHome.Path() + "/config/Tarnwick Games/Orvelle JUX/settings.ini"));
}

} // namespace

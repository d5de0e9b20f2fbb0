// The window presenter on a real X display: a private Xvfb per test, and what the window shows
// read back on a connection of the test's own.
#include "platform/framework/MemoryImage.h"
#include "platform/framework/WindowPresenter.h"
#include "platform/support/PresenterFrames.h"
#include "platform/support/DebugOutputCapture.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would rename gtest's own.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

using namespace Sexy;

namespace {

// An Xvfb of the test's own, on the display number it picks (-displayfd); SDL is pointed at it.
class PrivateDisplay {
public:
    explicit PrivateDisplay(std::vector<std::string> extra = {})
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        // The server writes its display number into a descriptor it inherits.
        const int toServer = fcntl(fds[1], F_DUPFD, 3);
        close(fds[1]);
        // -noreset: a server whose last client has gone resets, and refuses connections meanwhile;
        // a test opens windows one after another.
        std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(toServer), "-screen", "0",
                                         "1280x1024x24", "-nolisten", "tcp", "-noreset"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&mPid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(toServer);
        std::string number;
        pollfd from = {fds[0], POLLIN, 0};
        char c;
        while (mPid > 0 && poll(&from, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return;
        mName = ":" + number;
        setenv("DISPLAY", mName.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("SDL_RENDER_DRIVER");
        // SDL's X11 driver looks for a session bus; without an address D-Bus would start one for
        // the display (and keep what it allocated for that to the end).
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 0);
    }
    ~PrivateDisplay()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    bool Started() const { return !mName.empty(); }
    const std::string& Name() const { return mName; }

private:
    pid_t mPid = -1;
    std::string mName;
};

// What the presenter's window shows, read on a connection of our own.
class WindowReader {
public:
    WindowReader(const std::string& display, const WindowPresenter& presenter)
        : mDisplay(XOpenDisplay(display.c_str()))
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(presenter.WindowForTest(), &info) && info.subsystem == SDL_SYSWM_X11)
            mWindow = info.info.x11.window;
    }
    ~WindowReader()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }
    bool Ready() const { return mDisplay != nullptr && mWindow != 0; }

    // The first row where the window's top left differs from the frame's colours, -1 when none.
    int FirstRowDiffering(const MemoryImage& frame) const
    {
        XImage* image = XGetImage(mDisplay, mWindow, 0, 0, unsigned(frame.GetWidth()),
                                  unsigned(frame.GetHeight()), AllPlanes, ZPixmap);
        if (!image)
            return 0;
        int differing = -1;
        for (int y = 0; y < frame.GetHeight() && differing < 0; ++y)
            for (int x = 0; x < frame.GetWidth(); ++x)
                if ((XGetPixel(image, x, y) & 0xFFFFFF) != (frame.GetBits()[y * frame.GetWidth() + x] & 0xFFFFFF)) {
                    differing = y;
                    break;
                }
        XDestroyImage(image);
        return differing;
    }

    // Whether the window comes to show the frame within two seconds, the game's loop going on
    // meanwhile (the server draws what the presenter sent in its own time).
    bool Shows(WindowPresenter& presenter, const MemoryImage& frame) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::vector<InputEvent> events;
        while (FirstRowDiffering(frame) >= 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            presenter.PollInput(events);
            presenter.Present(frame);
        }
        return true;
    }

private:
    Display* mDisplay;
    Window mWindow = 0;
};

PresenterConfig WindowConfig(int width, int height)
{
    PresenterConfig config;
    config.mWidth = width;
    config.mHeight = height;
    config.mWindowed = true;
    config.mTitle = "presenter";
    return config;
}

// Opaque pixels that differ from row to row and frame to frame.
void Paint(MemoryImage& frame, uint32_t seed)
{
    for (int i = 0; i < frame.GetWidth() * frame.GetHeight(); ++i)
        frame.GetBits()[i] = 0xFF000000u | ((uint32_t(i) + seed) * 2654435761u >> 8);
}

// The presenter and the window's content over every kind of frame, on the shared image or,
// without the shared-memory extension, on SDL's window surface. A width that is not a multiple
// of four pixels starts rows at every alignment.
void ShowFramesOfEveryKind(const PrivateDisplay& display, bool sharedImage, int kW = 320)
{
    constexpr int kH = 200;
    const std::vector<std::pair<int, int>> whole = {{0, kH}};
    WindowPresenter presenter;
    ASSERT_TRUE(presenter.Open(WindowConfig(kW, kH))) << SDL_GetError();
    ASSERT_TRUE(presenter.PresentsToWindowSurface());
    WindowReader reader(display.Name(), presenter);
    ASSERT_TRUE(reader.Ready());
    std::vector<InputEvent> events;
    presenter.PollInput(events);

    MemoryImage a(kW, kH);
    Paint(a, 1);
    presenter.Present(a);
    EXPECT_EQ(presenter.SharesImageWithDisplayForTest(), sharedImage);
    EXPECT_EQ(SentBands(presenter), whole);
    EXPECT_TRUE(reader.Shows(presenter, a));

    // Rows 3 and 4 change, and row 20 in its last pixel only.
    MemoryImage b(kW, kH);
    ChangeSomeRows(a, b);
    presenter.PollInput(events);
    presenter.Present(b);
    EXPECT_EQ(SentBands(presenter), (std::vector<std::pair<int, int>>{{3, 2}, {20, 1}}));
    EXPECT_TRUE(reader.Shows(presenter, b));

    // Nothing changed: nothing is sent, and the window keeps the frame.
    presenter.Present(b);
    EXPECT_TRUE(SentBands(presenter).empty());
    EXPECT_EQ(reader.FirstRowDiffering(b), -1);

    // Every row changes, twice in a row: the second waits for the server to read the first.
    MemoryImage c(kW, kH), d(kW, kH);
    Paint(c, 7);
    Paint(d, 9);
    presenter.Present(c);
    EXPECT_EQ(SentBands(presenter), whole);
    presenter.Present(d);
    EXPECT_EQ(SentBands(presenter), whole);
    EXPECT_TRUE(reader.Shows(presenter, d));

    // A change of mode makes the image again: the whole frame goes.
    presenter.SetWindowed(true);
    presenter.Present(d);
    EXPECT_EQ(SentBands(presenter), whole);
    EXPECT_EQ(presenter.SharesImageWithDisplayForTest(), sharedImage);
    EXPECT_TRUE(reader.Shows(presenter, d));

    // In a taller window the frame stands at its own size between bars on SDL's surface: the
    // first frame there goes whole, and after it only what changes.
    SDL_SetWindowSize(presenter.WindowForTest(), kW, kH + 30);
    presenter.Present(d);
    presenter.Present(d);
    EXPECT_TRUE(SentBands(presenter).empty());

    // Away from the frame's size SDL scales it with bars; back at it, the whole frame goes
    // again, although the image still holds it and whether or not the resize events were read,
    // and the scaled picture does not stay.
    SDL_SetWindowSize(presenter.WindowForTest(), kW + 40, kH + 30);
    presenter.Present(d);
    EXPECT_TRUE(SentBands(presenter).empty());
    SDL_SetWindowSize(presenter.WindowForTest(), kW, kH);
    SDL_FlushEvent(SDL_WINDOWEVENT);
    presenter.Present(d);
    EXPECT_EQ(SentBands(presenter), whole);
    EXPECT_EQ(presenter.SharesImageWithDisplayForTest(), sharedImage);
    EXPECT_TRUE(reader.Shows(presenter, d));
    presenter.Present(b);
    EXPECT_TRUE(reader.Shows(presenter, b));
    presenter.Close();
}

TEST(WindowPresenterX11, FramesGoThroughAnImageSharedWithTheServerAndTheWindowShowsEachOne)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Started()) << "Xvfb did not start";
    DebugOutputCapture output;
    ShowFramesOfEveryKind(display, true);
    ShowFramesOfEveryKind(display, true, 317);
    EXPECT_EQ(output.Text().find("Frames go through SDL's window surface"), std::string::npos) << output.Text();
}

TEST(WindowPresenterX11, WithoutSharedMemoryFramesGoThroughSdlsSurfaceAndTheWindowShowsEachOne)
{
    PrivateDisplay display({"-extension", "MIT-SHM"});
    ASSERT_TRUE(display.Started()) << "Xvfb did not start";
    DebugOutputCapture output;
    ShowFramesOfEveryKind(display, false);
    EXPECT_NE(output.Text().find("Frames go through SDL's window surface: the display has no shared-memory "
                                 "extension\n"),
              std::string::npos)
        << output.Text();
}

TEST(WindowPresenterX11, ARendererAskedBehindTheWindowSurfaceIsKept)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.Started()) << "Xvfb did not start";
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "software", 1);
    ShowFramesOfEveryKind(display, false);
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
}

} // namespace

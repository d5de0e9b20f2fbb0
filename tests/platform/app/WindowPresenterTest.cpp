#include "platform/framework/MemoryImage.h"
#include "platform/framework/WindowPresenter.h"
#include "platform/support/PresenterFrames.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace Sexy;

namespace {

// SDL's dummy video driver: a real window object and renderer without a display.
TEST(WindowPresenter, OpensShowsFramesSwitchesModeAndCloses)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowPresenter presenter;
    PresenterConfig config;
    config.mWidth = 1024;
    config.mHeight = 768;
    config.mVSync = true;
    config.mTitle = "Orvelle JUX";
    ASSERT_TRUE(presenter.Open(config));
    EXPECT_TRUE(presenter.IsOpen());

    MemoryImage screen(1024, 768);
    screen.Clear(0xFF336699);
    presenter.Present(screen);
    // A frame of another size is not the screen; it is left out rather than read past its end.
    MemoryImage small(16, 16);
    presenter.Present(small);

    presenter.SetTitle("Caf\xC3\xA9");
    EXPECT_FALSE(presenter.SetWindowed(false));
    EXPECT_TRUE(presenter.SetWindowed(true));

    std::vector<InputEvent> events;
    presenter.PollInput(events);

    const int64_t start = presenter.NowUs();
    presenter.WaitUntilUs(start + 2000);
    EXPECT_GE(presenter.NowUs(), start + 2000);

    presenter.Close();
    EXPECT_FALSE(presenter.IsOpen());
    // Showing or polling after the close does nothing.
    presenter.Present(screen);
    presenter.PollInput(events);
}

} // namespace

namespace {

PresenterConfig ScreenConfig(int width, int height, bool windowed)
{
    PresenterConfig config;
    config.mWidth = width;
    config.mHeight = height;
    config.mWindowed = windowed;
    return config;
}

// Where no session bus runs, SDL's start is kept from launching one; whatever the case, the
// environment the game's own programs inherit is the player's.
TEST(WindowPresenter, OpeningLeavesTheSessionBusAddressAsThePlayerHadIt)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string keptRuntime = runtime != nullptr ? runtime : "";
    unsetenv("XDG_RUNTIME_DIR");
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string keptAddress = address != nullptr ? address : "";
    for (const char* given : {static_cast<const char*>(nullptr), "", "unix:path=/run/user/1000/bus"}) {
        SCOPED_TRACE(given != nullptr ? given : "(none)");
        if (given != nullptr)
            setenv("DBUS_SESSION_BUS_ADDRESS", given, 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        WindowPresenter presenter;
        ASSERT_TRUE(presenter.Open(ScreenConfig(320, 200, true)));
        const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (given == nullptr)
            EXPECT_EQ(now, nullptr);
        else
            EXPECT_STREQ(now, given);
        presenter.Close();
    }
    if (address != nullptr)
        setenv("DBUS_SESSION_BUS_ADDRESS", keptAddress.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (runtime != nullptr)
        setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
}

TEST(WindowPresenter, WithoutAHardwareRendererFramesGoToTheWindowSurfaceAtAnyShape)
{
    // The dummy driver has no graphics device: no renderer is even tried. Frames of the
    // window's size are copied, others scaled into the full screen with bars.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("SDL_RENDER_DRIVER");
    struct Case {
        int width, height;
        bool windowed;
    };
    for (const Case& c : {Case{1024, 768, true}, Case{640, 480, false}, Case{800, 400, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        WindowPresenter presenter;
        ASSERT_TRUE(presenter.Open(ScreenConfig(c.width, c.height, c.windowed)));
        EXPECT_TRUE(presenter.PresentsToWindowSurface());
        EXPECT_GT(presenter.FrameIntervalUs(), 0);
        MemoryImage screen(c.width, c.height);
        screen.Clear(0xFF336699);
        presenter.Present(screen);
        presenter.Present(screen);
        presenter.Close();
        EXPECT_FALSE(presenter.PresentsToWindowSurface());
    }
}

TEST(WindowPresenter, ARendererNamedInSdlsEnvironmentIsUsedWhateverItIs)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    WindowPresenter presenter;
    ASSERT_TRUE(presenter.Open(ScreenConfig(320, 240, true)));
    EXPECT_FALSE(presenter.PresentsToWindowSurface());
    MemoryImage screen(320, 240);
    presenter.Present(screen);
    presenter.Close();
    unsetenv("SDL_RENDER_DRIVER");
}

TEST(WindowPresenter, LetterboxKeepsTheFrameShapeCentredAndMapsTheMouseBack)
{
    // first and last: the frame pixels under the shown rectangle's first and last pixel.
    struct Case {
        int windowW, windowH;
        Rect shown;
        int first, lastX, lastY;
    };
    const Case cases[] = {
        {1024, 768, Rect(0, 0, 1024, 768), 0, 1023, 767},    // the window's own size
        {1280, 1024, Rect(0, 32, 1280, 960), 0, 1023, 767},  // bars above and below
        {1920, 1080, Rect(240, 0, 1440, 1080), 0, 1023, 767}, // bars beside
        {512, 384, Rect(0, 0, 512, 384), 1, 1023, 767},      // half the size
        {0, 768, Rect(), 0, 0, 0},                           // no window to show in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
        const Rect shown = WindowPresenter::LetterboxRect(c.windowW, c.windowH, 1024, 768);
        EXPECT_EQ(shown, c.shown);
        if (shown.IsEmpty())
            continue;
        int x = shown.mX, y = shown.mY;
        WindowPresenter::WindowToFrame(shown, 1024, 768, x, y);
        EXPECT_EQ(x, c.first);
        EXPECT_EQ(y, c.first);
        x = shown.mX + shown.mWidth - 1;
        y = shown.mY + shown.mHeight - 1;
        WindowPresenter::WindowToFrame(shown, 1024, 768, x, y);
        EXPECT_EQ(x, c.lastX);
        EXPECT_EQ(y, c.lastY);
        // A point in a bar lies outside the frame.
        if (shown.mY > 0) {
            x = 0;
            y = 0;
            WindowPresenter::WindowToFrame(shown, 1024, 768, x, y);
            EXPECT_LT(y, 0);
        }
    }
}

TEST(WindowPresenter, SoftwareRasterizersAreToldFromHardware)
{
    struct Case {
        const char* name;
        bool software;
    };
    const Case cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                          {"softpipe", true},
                          {"Mesa X11 swrast", true},
                          {"Software Rasterizer", true},
                          {"Google SwiftShader", true},
                          {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                          {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
                          {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
                          {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(WindowPresenter::IsSoftwareRasterizer(c.name), c.software) << c.name;
}

} // namespace

namespace {

bool SurfaceHolds(const WindowPresenter& presenter, const MemoryImage& frame)
{
    const SDL_Surface* surface = SDL_GetWindowSurface(presenter.WindowForTest());
    if (!surface || surface->w != frame.GetWidth() || surface->h != frame.GetHeight())
        return false;
    for (int y = 0; y < frame.GetHeight(); ++y)
        if (std::memcmp(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                        frame.GetBits() + y * frame.GetWidth(), size_t(frame.GetWidth()) * 4) != 0)
            return false;
    return true;
}

void PushWindowEvent(const WindowPresenter& presenter, Uint8 what)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(presenter.WindowForTest());
    event.window.event = what;
    SDL_PushEvent(&event);
}

TEST(WindowPresenter, AtTheWindowsSizeOnlyChangedRowsAreSentUntilTheDisplayMayHaveLostTheFrame)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("SDL_RENDER_DRIVER");
    // Rows of 2400 bytes: two whole stretches of comparison and a part of one.
    constexpr int kW = 600, kH = 48;
    const std::vector<std::pair<int, int>> whole = {{0, kH}};
    const std::vector<std::pair<int, int>> none;
    WindowPresenter presenter;
    ASSERT_TRUE(presenter.Open(ScreenConfig(kW, kH, true)));
    ASSERT_TRUE(presenter.PresentsToWindowSurface());
    std::vector<InputEvent> events;
    presenter.PollInput(events);

    // Rows 40 on are zero, as a new surface starts.
    MemoryImage a(kW, kH);
    for (int i = 0; i < kW * kH; ++i)
        a.GetBits()[i] = i < 40 * kW ? 0xFF000000u | uint32_t(i * 2654435761u >> 8) : 0;
    presenter.Present(a);
    EXPECT_EQ(SentBands(presenter), whole);
    EXPECT_TRUE(SurfaceHolds(presenter, a));

    // Rows 3 and 4 change, and row 20 in its last pixel only.
    MemoryImage b(kW, kH);
    ChangeSomeRows(a, b);
    presenter.Present(b);
    EXPECT_EQ(SentBands(presenter), (std::vector<std::pair<int, int>>{{3, 2}, {20, 1}}));
    EXPECT_TRUE(SurfaceHolds(presenter, b));

    presenter.Present(b);
    EXPECT_EQ(SentBands(presenter), none);
    EXPECT_TRUE(SurfaceHolds(presenter, b));

    // Window events that ask for the content again or may have cost the display its copy;
    // the others leave the rows alone.
    struct Case {
        Uint8 event;
        bool wholeAgain;
    };
    for (const Case& c : {Case{SDL_WINDOWEVENT_EXPOSED, true}, Case{SDL_WINDOWEVENT_SHOWN, true},
                          Case{SDL_WINDOWEVENT_RESTORED, true}, Case{SDL_WINDOWEVENT_SIZE_CHANGED, true},
                          Case{SDL_WINDOWEVENT_MAXIMIZED, true}, Case{SDL_WINDOWEVENT_FOCUS_GAINED, false},
                          Case{SDL_WINDOWEVENT_ENTER, false}}) {
        SCOPED_TRACE(int(c.event));
        PushWindowEvent(presenter, c.event);
        presenter.PollInput(events);
        presenter.Present(b);
        EXPECT_EQ(SentBands(presenter), c.wholeAgain ? whole : none);
    }

    presenter.SetWindowed(true);
    presenter.Present(b);
    EXPECT_EQ(SentBands(presenter), whole);

    // A resize replaces the surface; back at the frame's size the display has been shown
    // nothing of the new one, not even the rows it happens to hold already, and whether or not
    // the resize events were read.
    SDL_SetWindowSize(presenter.WindowForTest(), kW + 16, kH + 12);
    presenter.Present(a);
    EXPECT_EQ(SentBands(presenter), none);
    SDL_SetWindowSize(presenter.WindowForTest(), kW, kH);
    SDL_FlushEvent(SDL_WINDOWEVENT);
    presenter.Present(a);
    EXPECT_EQ(SentBands(presenter), whole);
    EXPECT_TRUE(SurfaceHolds(presenter, a));
    presenter.Close();
}

} // namespace

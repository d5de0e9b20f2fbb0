#include "platform/framework/MemoryImage.h"
#include "platform/framework/WindowPresenter.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

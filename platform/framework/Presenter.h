#pragma once

#include "platform/framework/InputEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sexy {

class MemoryImage;

// What the application asks of the screen it runs on.
struct PresenterConfig {
    int mWidth = 640;
    int mHeight = 480;
    bool mWindowed = true;
    // Present waits for the display's vertical refresh.
    bool mVSync = false;
    std::string mTitle; // UTF-8
};

// Where the frame loop shows its frames, gets its input and reads its clock: a real window, or
// a headless stand-in that tests drive by hand. The loop itself never knows which one it has.
class Presenter {
public:
    virtual ~Presenter() = default;

    // Opens the screen; false when it cannot (the application then has no display).
    virtual bool Open(const PresenterConfig& config) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual void SetTitle(const std::string& utf8Title) = 0;
    // Switches between a window and the full screen; the result is the mode now in force.
    virtual bool SetWindowed(bool windowed) = 0;

    // Shows or hides the system's mouse pointer over the screen (hidden while the game draws
    // its own). A screen without a pointer ignores it.
    virtual void SetSystemPointerVisible(bool visible) {}

    // Appends the input that arrived since the last call, oldest first.
    virtual void PollInput(std::vector<InputEvent>& events) = 0;
    // Shows a finished frame (the application's screen image). With vertical sync this returns
    // once the display has taken it.
    virtual void Present(const MemoryImage& screen) = 0;

    // The shortest time between two drawn frames worth showing (the display's refresh), or 0
    // when every frame should be drawn. The loop draws no more often than this, so a display
    // whose presentation does not wait for the refresh is not sent frames it never shows.
    virtual int64_t FrameIntervalUs() const { return 0; }

    // The loop's clock in microseconds, and a wait until a point of it.
    virtual int64_t NowUs() = 0;
    virtual void WaitUntilUs(int64_t wakeUs) = 0;
};

} // namespace Sexy

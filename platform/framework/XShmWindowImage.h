#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Rect;
struct SDL_Window;

namespace Sexy {

// A frame-sized image in memory shared with the X server, shown in an SDL window on X11 without
// waiting for the server: bands of rows are sent with a request to be told when the server has
// read them, and the next write into the image first waits for those replies (which have
// normally come while the next frame was drawn). Reading the image is safe at any time.
//
// It has an X connection of its own, so that SDL's event pump never sees its replies, and a
// graphics context of its own on SDL's window. Only a local display with the shared-memory
// extension and a window whose pixels are 32-bit words with red, green and blue in the low
// three bytes (as the frame's ARGB32 rows) can be served; Open says why not otherwise.
// Everything runs on the thread that presents.
class XShmWindowImage {
public:
    XShmWindowImage();
    ~XShmWindowImage();
    XShmWindowImage(const XShmWindowImage&) = delete;
    XShmWindowImage& operator=(const XShmWindowImage&) = delete;

    // An image of width x height for the window; false with the reason in `why` (and nothing
    // kept open) when it cannot be had, `why` empty when the window is not on X11 at all.
    bool Open(SDL_Window* window, int width, int height, std::string& why);
    // Waits for the server to finish reading, then lets go of the image, the graphics context and
    // the connection. To be called while SDL's window still exists.
    void Close();
    bool IsOpen() const { return mState != nullptr; }

    int Width() const;
    int Height() const;
    size_t Pitch() const;
    uint8_t* Pixels() const;

    // Waits until the server has read everything sent (a bounded wait); false when the replies
    // did not come in time, after which the image should be given up.
    bool WaitUntilRead();
    // Sends the bands (inside the image, at the same place in the window) and returns without
    // waiting for the server.
    void Send(const std::vector<SDL_Rect>& bands);

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace Sexy

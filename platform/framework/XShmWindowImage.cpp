#include "platform/framework/XShmWindowImage.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace Sexy {

namespace {

// Frames larger than this on either side are not the screen of any machine.
constexpr int kLargestSide = 16384;
// How long the server may take to read one frame before the image is given up.
constexpr auto kLongestRead = std::chrono::seconds(1);

// X errors go to one handler for the whole process (SDL's ends the program). While the segment
// is attached ours stands in, catches the errors of our own connection and hands on the rest.
Display* gAttaching = nullptr;
bool gAttachFailed = false;
XErrorHandler gPreviousHandler = nullptr;

int CatchAttachError(Display* display, XErrorEvent* error)
{
    if (display == gAttaching) {
        gAttachFailed = true;
        return 0;
    }
    return gPreviousHandler != nullptr ? gPreviousHandler(display, error) : 0;
}

// Only a display on this machine can map our memory.
bool IsLocalDisplay(const char* name)
{
    return name != nullptr && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

} // namespace

struct XShmWindowImage::State {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment = {};
    bool attached = false;
    int completionType = 0;
    // Bands sent whose completion has not come back yet.
    int outstanding = 0;

    ~State()
    {
        if (attached)
            XShmDetach(display, &segment);
        if (image) {
            image->data = nullptr; // the segment is ours to detach, not Xlib's to free
            XDestroyImage(image);
        }
        if (gc)
            XFreeGC(display, gc);
        if (display)
            XCloseDisplay(display);
        if (segment.shmaddr != nullptr && segment.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(segment.shmaddr);
    }
};

XShmWindowImage::XShmWindowImage() = default;

XShmWindowImage::~XShmWindowImage()
{
    Close();
}

bool XShmWindowImage::Open(SDL_Window* window, int width, int height, std::string& why)
{
    Close();
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
        why = "the frame's size is out of range";
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    why.clear();
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    const char* name = XDisplayString(info.info.x11.display);
    if (!IsLocalDisplay(name)) {
        why = "the display is not on this machine";
        return false;
    }
    auto state = std::make_unique<State>();
    state->display = XOpenDisplay(name);
    if (!state->display) {
        why = "no connection of its own to the display";
        return false;
    }
    Display* display = state->display;
    if (!XShmQueryExtension(display)) {
        why = "the display has no shared-memory extension";
        return false;
    }
    state->window = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, state->window, &attributes) || attributes.visual == nullptr) {
        why = "the window's visual is unknown";
        return false;
    }
    const Visual* visual = attributes.visual;
    if ((attributes.depth != 24 && attributes.depth != 32) || visual->red_mask != 0xff0000 ||
        visual->green_mask != 0xff00 || visual->blue_mask != 0xff) {
        why = "the window's pixels are not laid out as the frame's";
        return false;
    }
    state->image = XShmCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr,
                                   &state->segment, unsigned(width), unsigned(height));
    XImage* image = state->image;
    if (!image || image->bits_per_pixel != 32 || image->byte_order != LSBFirst ||
        image->width != width || image->height != height || image->bytes_per_line < width * 4) {
        why = "the window's pixels are not laid out as the frame's";
        return false;
    }
    const size_t bytes = size_t(image->bytes_per_line) * size_t(height);
    state->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (state->segment.shmid < 0) {
        why = std::string("no shared memory: ") + std::strerror(errno);
        return false;
    }
    state->segment.shmaddr = static_cast<char*>(shmat(state->segment.shmid, nullptr, 0));
    if (state->segment.shmaddr == reinterpret_cast<char*>(-1)) {
        why = std::string("no shared memory: ") + std::strerror(errno);
        shmctl(state->segment.shmid, IPC_RMID, nullptr);
        return false;
    }
    image->data = state->segment.shmaddr;
    // The server only ever reads the image.
    state->segment.readOnly = True;

    // Errors still queued for the old handler go to it first.
    XSync(display, False);
    gAttaching = display;
    gAttachFailed = false;
    gPreviousHandler = XSetErrorHandler(CatchAttachError);
    const bool sent = XShmAttach(display, &state->segment);
    XSync(display, False);
    XSetErrorHandler(gPreviousHandler);
    gAttaching = nullptr;
    gPreviousHandler = nullptr;
    // Gone as soon as both sides let go, however the process ends.
    shmctl(state->segment.shmid, IPC_RMID, nullptr);
    if (!sent || gAttachFailed) {
        why = "the display cannot map our shared memory";
        return false;
    }
    state->attached = true;
    state->gc = XCreateGC(display, state->window, 0, nullptr);
    if (!state->gc) {
        why = "no graphics context on the window";
        return false;
    }
    state->completionType = XShmGetEventBase(display) + ShmCompletion;
    std::memset(image->data, 0, bytes);
    mState = std::move(state);
    return true;
}

void XShmWindowImage::Close()
{
    if (!mState)
        return;
    WaitUntilRead();
    mState.reset();
}

int XShmWindowImage::Width() const
{
    return mState ? mState->image->width : 0;
}

int XShmWindowImage::Height() const
{
    return mState ? mState->image->height : 0;
}

size_t XShmWindowImage::Pitch() const
{
    return mState ? size_t(mState->image->bytes_per_line) : 0;
}

uint8_t* XShmWindowImage::Pixels() const
{
    return mState ? reinterpret_cast<uint8_t*>(mState->image->data) : nullptr;
}

bool XShmWindowImage::WaitUntilRead()
{
    if (!mState)
        return true;
    State& state = *mState;
    const auto deadline = std::chrono::steady_clock::now() + kLongestRead;
    while (state.outstanding > 0) {
        // Replies already read, then those waiting on the socket, without blocking.
        while (state.outstanding > 0 && XEventsQueued(state.display, QueuedAfterReading) > 0) {
            XEvent event;
            XNextEvent(state.display, &event);
            if (event.type == state.completionType)
                --state.outstanding;
        }
        if (state.outstanding == 0)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd socket = {ConnectionNumber(state.display), POLLIN, 0};
        poll(&socket, 1, int(left.count()) + 1);
    }
    return true;
}

void XShmWindowImage::Send(const std::vector<SDL_Rect>& bands)
{
    if (!mState || bands.empty())
        return;
    State& state = *mState;
    const int width = state.image->width, height = state.image->height;
    for (const SDL_Rect& band : bands) {
        // Clipped to the image: the bands come from the frame, the image is the frame's size.
        const int x = std::max(band.x, 0), y = std::max(band.y, 0);
        const int right = std::min(band.x + band.w, width), bottom = std::min(band.y + band.h, height);
        if (right <= x || bottom <= y)
            continue;
        XShmPutImage(state.display, state.window, state.gc, state.image, x, y, x, y, unsigned(right - x),
                     unsigned(bottom - y), True);
        ++state.outstanding;
    }
    XFlush(state.display);
}

} // namespace Sexy

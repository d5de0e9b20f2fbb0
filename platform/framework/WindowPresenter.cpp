#include "platform/framework/WindowPresenter.h"

#include "platform/framework/MemoryImage.h"
#include "platform/os/DebugOutput.h"

#include <SDL.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace Sexy {

namespace {

constexpr int64_t kDefaultRefreshHz = 60;
constexpr unsigned kGlRenderer = 0x1F01;
// A row of the frame is compared with the window surface's in stretches of this many bytes (a
// quarter of a 1024-pixel row).
constexpr size_t kCompareBytes = 1024;

void ReportSdlError(const char* what)
{
    zk::os::DebugOutput(std::string(what) + ": " + SDL_GetError() + "\n");
}

// Whether a session bus runs that D-Bus would find on its own: one named in the environment, or
// the user's at $XDG_RUNTIME_DIR/bus.
bool SessionBusIsThere()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return false;
    std::error_code error;
    return std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", error);
}

// SDL's video asks D-Bus for the session bus (for input methods and the screensaver). Where none
// runs, D-Bus would fork a helper to launch one of its own for the display, at a cost of several
// milliseconds of start-up, and what it launched outlives the game. Pointed nowhere for that one
// call, the bus is simply not there for SDL, as it would not be for anything else; the
// environment is the player's again afterwards, for the programs the game starts.
int StartSdlVideo()
{
    if (SessionBusIsThere())
        return SDL_InitSubSystem(SDL_INIT_VIDEO);
    // No bus found: the address is either unset or empty, and goes back as it was.
    const bool setEmpty = std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    const int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (setEmpty)
        setenv("DBUS_SESSION_BUS_ADDRESS", "", 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    return result;
}

Uint32 FullscreenFlag(bool windowed)
{
    return windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// A graphics device the process may open: without one no renderer can be in hardware, and
// creating an OpenGL renderer only to find a software rasterizer behind it costs a quarter of a
// second of start-up.
bool HasGraphicsDevice()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)
        return false;
    if (access("/dev/nvidiactl", R_OK | W_OK) == 0)
        return true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if ((name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) &&
            access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

// Window surfaces whose pixels are laid out as the frame's: 32 bits, blue in the low byte.
bool SameLayoutAsFrame(const SDL_Surface& surface)
{
    return surface.format->format == SDL_PIXELFORMAT_RGB888 ||
           surface.format->format == SDL_PIXELFORMAT_ARGB8888;
}

// Events after which the display may not show what the window surface holds, or is asked to
// show it again: the next frame is sent whole.
bool DisplayNeedsWholeFrame(const SDL_Event& event)
{
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET)
        return true; // a renderer behind the surface (SDL_FRAMEBUFFER_ACCELERATION) lost its texture
    if (event.type != SDL_WINDOWEVENT)
        return false;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        return true;
    default:
        return false;
    }
}

// Copies n bytes into memory that another process reads next (the image shared with the X
// server): stores that go round the cache, so that they neither wait to own lines the reader
// holds nor push out of the cache what the next frame draws with. FinishStreamedCopies makes
// them visible before the reader is told.
void StreamCopy(uint8_t* to, const uint8_t* from, size_t n)
{
#if defined(__SSE2__)
    size_t head = std::min(n, size_t(-reinterpret_cast<uintptr_t>(to) & 15));
    std::memcpy(to, from, head);
    size_t i = head;
    for (; i + 16 <= n; i += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    std::memcpy(to + i, from + i, n - i);
#else
    std::memcpy(to, from, n);
#endif
}

void FinishStreamedCopies()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

void PlainCopy(uint8_t* to, const uint8_t* from, size_t n)
{
    std::memcpy(to, from, n);
}

// Copies into `to` (where the frame's first pixel goes; rows `pitch` bytes apart) the rows of the
// frame that differ from what it holds there, or all of them when `whole`, and lists them as
// bands of the window at `shown`. `beforeWrite` runs once before the first byte is written; when
// it fails nothing is written and the bands are left empty. `copy` copies the changed bytes.
template <typename BeforeWrite>
void CopyChangedRows(const MemoryImage& screen, uint8_t* to, size_t pitch, const Rect& shown, bool whole,
                     std::vector<SDL_Rect>& bands, BeforeWrite&& beforeWrite,
                     void (*copy)(uint8_t*, const uint8_t*, size_t))
{
    const auto* frame = reinterpret_cast<const uint8_t*>(screen.GetBits());
    const int height = screen.GetHeight();
    const size_t rowBytes = size_t(screen.GetWidth()) * 4;
    bool writable = false;
    bands.clear();
    for (int y = 0; y < height; ++y) {
        uint8_t* row = to + size_t(y) * pitch;
        const uint8_t* source = frame + size_t(y) * screen.GetStride();
        // Compared a stretch at a time and copied from the first that differs, so that a row
        // that changes only at its end costs no more than a copy.
        size_t from = 0;
        while (!whole && from < rowBytes &&
               std::memcmp(row + from, source + from, std::min(kCompareBytes, rowBytes - from)) == 0)
            from += kCompareBytes;
        if (from >= rowBytes)
            continue;
        if (!writable) {
            if (!beforeWrite()) {
                bands.clear();
                return;
            }
            writable = true;
        }
        copy(row + from, source + from, rowBytes - from);
        if (!bands.empty() && bands.back().y + bands.back().h == shown.mY + y)
            ++bands.back().h;
        else
            bands.push_back({shown.mX, shown.mY + y, screen.GetWidth(), 1});
    }
}

int64_t RefreshIntervalUs(SDL_Window* window)
{
    SDL_DisplayMode mode;
    const int hz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : int(kDefaultRefreshHz);
    return 1000000 / hz;
}

} // namespace

Rect WindowPresenter::LetterboxRect(int windowW, int windowH, int frameW, int frameH)
{
    if (windowW <= 0 || windowH <= 0 || frameW <= 0 || frameH <= 0)
        return Rect();
    // The larger side that fits, in integers: frameW / frameH kept as closely as pixels allow.
    int width = windowW;
    int height = static_cast<int>(static_cast<int64_t>(windowW) * frameH / frameW);
    if (height > windowH) {
        height = windowH;
        width = static_cast<int>(static_cast<int64_t>(windowH) * frameW / frameH);
    }
    return Rect((windowW - width) / 2, (windowH - height) / 2, width, height);
}

bool WindowPresenter::IsSoftwareRasterizer(const std::string& glRenderer)
{
    std::string name = glRenderer;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (name.find(software) != std::string::npos)
            return true;
    return false;
}

WindowPresenter::WindowPresenter()
    : mEpoch(std::chrono::steady_clock::now())
{
}

WindowPresenter::~WindowPresenter()
{
    Close();
}

bool WindowPresenter::Open(const PresenterConfig& config)
{
    Close();
    if (StartSdlVideo() != 0) {
        ReportSdlError("SDL video could not start");
        return false;
    }
    mVideoStarted = true;
    mWidth = config.mWidth;
    mHeight = config.mHeight;
    mWholeFrameDue = true;

    const Uint32 flags = SDL_WINDOW_RESIZABLE | FullscreenFlag(config.mWindowed);
    mWindow = SDL_CreateWindow(config.mTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               mWidth, mHeight, flags);
    if (!mWindow) {
        ReportSdlError("The window could not be created");
        Close();
        return false;
    }
    mFrameIntervalUs = RefreshIntervalUs(mWindow);
    // A renderer named by the player is used whatever it is; otherwise only one in hardware.
    const bool rendererAsked = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (rendererAsked || HasGraphicsDevice()) {
        const bool made = CreateRenderer(config);
        if (!made || (!rendererAsked && RendererIsSoftware()))
            DestroyRenderer();
        if (!made && rendererAsked)
            zk::os::DebugOutput("The renderer asked for is not there; frames go to the window surface\n");
    }
    // SDL would put a renderer behind the window surface on some systems (the OpenGL one on
    // X11): on this path that is the very cost being left out. A setting in SDL's environment
    // variable still wins.
    if (!mRenderer)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // On this path frames go through our image shared with the X server when the display allows
    // one, unless SDL's environment puts a renderer behind the window surface; SDL's own surface
    // is then made only if a frame ever needs it.
    mSharedImageUsable = mRenderer == nullptr &&
                         !SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_FALSE) && OpenSharedImage();
    if (!mRenderer && !mSharedImageUsable && !SDL_GetWindowSurface(mWindow)) {
        ReportSdlError("No surface for the window");
        Close();
        return false;
    }
    SDL_StartTextInput();
    return true;
}

bool WindowPresenter::CreateRenderer(const PresenterConfig& config)
{
    // Scaling the frame to a larger window looks better filtered.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const Uint32 vsync = config.mVSync ? SDL_RENDERER_PRESENTVSYNC : 0;
    mRenderer = SDL_CreateRenderer(mWindow, -1, vsync);
    if (!mRenderer) {
        ReportSdlError("No renderer for the window");
        return false;
    }
    // The logical size letterboxes the frame and maps mouse positions back to screen pixels.
    SDL_RenderSetLogicalSize(mRenderer, mWidth, mHeight);
    mTexture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 mWidth, mHeight);
    if (!mTexture) {
        ReportSdlError("No texture for the screen");
        return false;
    }
    // The frame is composed over opaque black; its alpha must not blend with the window.
    SDL_SetTextureBlendMode(mTexture, SDL_BLENDMODE_NONE);
    return true;
}

bool WindowPresenter::RendererIsSoftware() const
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(mRenderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0)
        return true;
    if (std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The OpenGL renderers leave their context current: ask it who draws.
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return name != nullptr && IsSoftwareRasterizer(reinterpret_cast<const char*>(name));
}

void WindowPresenter::DestroyRenderer()
{
    if (mTexture)
        SDL_DestroyTexture(mTexture);
    if (mRenderer)
        SDL_DestroyRenderer(mRenderer);
    mTexture = nullptr;
    mRenderer = nullptr;
}

void WindowPresenter::Close()
{
    // Our image and connection go while SDL's window is still there.
    mSharedImage.Close();
    DestroyRenderer();
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
    if (mVideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    mVideoStarted = false;
}

void WindowPresenter::SetTitle(const std::string& utf8Title)
{
    if (mWindow)
        SDL_SetWindowTitle(mWindow, utf8Title.c_str());
}

void WindowPresenter::SetSystemPointerVisible(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool WindowPresenter::SetWindowed(bool windowed)
{
    if (!mWindow)
        return windowed;
    mWholeFrameDue = true;
    // Made again for the window in its new mode by the next frame.
    mSharedImage.Close();
    if (SDL_SetWindowFullscreen(mWindow, FullscreenFlag(windowed)) != 0) {
        ReportSdlError("The screen mode could not be changed");
        return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    }
    return windowed;
}

void WindowPresenter::PollInput(std::vector<InputEvent>& events)
{
    if (!mVideoStarted)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (DisplayNeedsWholeFrame(event))
            mWholeFrameDue = true;
        const size_t first = events.size();
        mTranslator.Translate(event, events);
        for (size_t i = first; i < events.size(); ++i)
            MapMouse(events[i]);
    }
}

void WindowPresenter::MapMouse(InputEvent& event) const
{
    // A renderer's logical size maps the mouse itself; the window surface leaves it to us.
    if (mRenderer)
        return;
    if (event.mType != InputEvent::MOUSE_MOVE && event.mType != InputEvent::MOUSE_DOWN &&
        event.mType != InputEvent::MOUSE_UP)
        return;
    WindowToFrame(mShownRect, mWidth, mHeight, event.mX, event.mY);
}

void WindowPresenter::WindowToFrame(const Rect& shown, int frameW, int frameH, int& x, int& y)
{
    if (shown.IsEmpty())
        return;
    // The frame pixel under the window pixel's centre, rounded down also left of or above it.
    auto map = [](int v, int origin, int extent, int size) {
        const int64_t scaled = (2 * (int64_t(v) - origin) + 1) * size;
        const int64_t twice = 2 * int64_t(extent);
        return static_cast<int>(scaled >= 0 ? scaled / twice : -((-scaled + twice - 1) / twice));
    };
    x = map(x, shown.mX, shown.mWidth, frameW);
    y = map(y, shown.mY, shown.mHeight, frameH);
}

void WindowPresenter::Present(const MemoryImage& screen)
{
    if (!mWindow || screen.GetWidth() != mWidth || screen.GetHeight() != mHeight || !screen.GetBits())
        return;
    if (!mRenderer) {
        PresentToSurface(screen);
        return;
    }
    SDL_UpdateTexture(mTexture, nullptr, screen.GetBits(), screen.GetStride());
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
    SDL_RenderPresent(mRenderer);
}

void WindowPresenter::PresentToSurface(const MemoryImage& screen)
{
    if (PresentToSharedImage(screen))
        return;
    // Asked for every frame: a resize or a change of mode replaces the surface.
    SDL_Surface* surface = SDL_GetWindowSurface(mWindow);
    if (!surface)
        return;
    const Rect shown = LetterboxRect(surface->w, surface->h, mWidth, mHeight);
    if (shown.IsEmpty())
        return;
    mShownRect = shown;
    const bool exact = shown.mWidth == mWidth && shown.mHeight == mHeight;
    if (exact && SameLayoutAsFrame(*surface)) {
        PresentChangedRows(screen, *surface, shown);
        return;
    }
    // Scaled or converted, the surface no longer holds the frame as it is.
    surface->userdata = nullptr;
    mBands.clear();
    FillBars(*surface, shown);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return;
    if (SameLayoutAsFrame(*surface)) {
        // Scaled and filtered by the compositor, straight into the surface.
        pixman_image_t* source = pixman_image_create_bits(
            PIXMAN_a8r8g8b8, mWidth, mHeight, const_cast<uint32_t*>(screen.GetBits()), screen.GetStride());
        pixman_image_t* target = pixman_image_create_bits(
            PIXMAN_x8r8g8b8, surface->w, surface->h, static_cast<uint32_t*>(surface->pixels), surface->pitch);
        if (source && target) {
            pixman_transform_t scale;
            pixman_transform_init_scale(&scale, pixman_double_to_fixed(double(mWidth) / shown.mWidth),
                                        pixman_double_to_fixed(double(mHeight) / shown.mHeight));
            pixman_image_set_transform(source, &scale);
            pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
            pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, shown.mX,
                                     shown.mY, shown.mWidth, shown.mHeight);
        }
        if (source)
            pixman_image_unref(source);
        if (target)
            pixman_image_unref(target);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (!SameLayoutAsFrame(*surface)) {
        // Any other layout: SDL converts while it copies.
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(screen.GetBits()), mWidth, mHeight, 32, screen.GetStride(),
            SDL_PIXELFORMAT_ARGB8888);
        if (frame) {
            SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
            SDL_Rect target = {shown.mX, shown.mY, shown.mWidth, shown.mHeight};
            SDL_BlitScaled(frame, nullptr, surface, &target);
            SDL_FreeSurface(frame);
        }
    }
    SDL_UpdateWindowSurface(mWindow);
}

void WindowPresenter::PresentChangedRows(const MemoryImage& screen, SDL_Surface& surface, const Rect& shown)
{
    // The surface holds the last frame exactly while it is the one that frame was copied into:
    // SDL makes a new surface (its userdata empty) for a new size, pitch or layout, and the X11
    // driver's surface is the shared image the server has finished reading when the update
    // returns. Anything that may have lost the display's copy asks for the whole frame.
    const bool whole = mWholeFrameDue || surface.userdata != this;
    if (whole)
        FillBars(surface, shown);
    if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0)
        return;
    auto* to = static_cast<uint8_t*>(surface.pixels) + shown.mY * surface.pitch + shown.mX * 4;
    CopyChangedRows(screen, to, size_t(surface.pitch), shown, whole, mBands, [] { return true; }, PlainCopy);
    if (SDL_MUSTLOCK(&surface))
        SDL_UnlockSurface(&surface);
    surface.userdata = this;
    mWholeFrameDue = false;
    if (whole)
        SDL_UpdateWindowSurface(mWindow);
    else if (!mBands.empty())
        SDL_UpdateWindowSurfaceRects(mWindow, mBands.data(), int(mBands.size()));
}

bool WindowPresenter::PresentToSharedImage(const MemoryImage& screen)
{
    if (!mSharedImageUsable)
        return false;
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(mWindow, &windowW, &windowH);
    if (windowW != mWidth || windowH != mHeight) {
        LeaveSharedImage();
        return false;
    }
    if (!mSharedImage.IsOpen() && !OpenSharedImage()) {
        mSharedImageUsable = false;
        return false;
    }
    // The image holds the last frame sent, and the window shows it unless the last frame went
    // through SDL's surface. Its rows are compared while the server may still be reading them;
    // only the first write waits for the server.
    const Rect shown(0, 0, mWidth, mHeight);
    const bool whole = mWholeFrameDue || !mSharedImageShown;
    bool read = true;
    CopyChangedRows(screen, mSharedImage.Pixels(), mSharedImage.Pitch(), shown, whole, mBands,
                    [&] { return read = mSharedImage.WaitUntilRead(); }, StreamCopy);
    FinishStreamedCopies();
    if (!read) {
        GiveUpSharedImage("the display did not take the frames in time");
        return false;
    }
    mShownRect = shown;
    mWholeFrameDue = false;
    mSharedImageShown = true;
    mSharedImage.Send(mBands);
    return true;
}

bool WindowPresenter::OpenSharedImage()
{
    mWholeFrameDue = true;
    std::string why;
    if (mSharedImage.Open(mWindow, mWidth, mHeight, why))
        return true;
    if (!why.empty())
        zk::os::DebugOutput("Frames go through SDL's window surface: " + why + "\n");
    return false;
}

void WindowPresenter::LeaveSharedImage()
{
    // SDL's surface draws next, on SDL's connection: what ours sent must reach the window first,
    // and the surface does not hold what the window shows. Only the first frame away sends
    // everything.
    if (!mSharedImageShown)
        return;
    mSharedImageShown = false;
    if (mSharedImage.IsOpen() && !mSharedImage.WaitUntilRead())
        GiveUpSharedImage("the display did not take the frames in time");
    mWholeFrameDue = true;
}

void WindowPresenter::GiveUpSharedImage(const std::string& why)
{
    zk::os::DebugOutput("Frames go through SDL's window surface: " + why + "\n");
    mSharedImage.Close();
    mSharedImageUsable = false;
    mWholeFrameDue = true;
    mBands.clear();
}

void WindowPresenter::FillBars(SDL_Surface& surface, const Rect& shown)
{
    // The bars beside or above and below the frame.
    const Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
    const SDL_Rect bars[4] = {{0, 0, surface.w, shown.mY},
                              {0, shown.mY + shown.mHeight, surface.w, surface.h - shown.mY - shown.mHeight},
                              {0, shown.mY, shown.mX, shown.mHeight},
                              {shown.mX + shown.mWidth, shown.mY, surface.w - shown.mX - shown.mWidth, shown.mHeight}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0)
            SDL_FillRect(&surface, &bar, black);
}

int64_t WindowPresenter::NowUs()
{
    const auto elapsed = std::chrono::steady_clock::now() - mEpoch;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

void WindowPresenter::WaitUntilUs(int64_t wakeUs)
{
    std::this_thread::sleep_until(mEpoch + std::chrono::microseconds(wakeUs));
}

} // namespace Sexy

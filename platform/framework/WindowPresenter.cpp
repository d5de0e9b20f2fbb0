#include "platform/framework/WindowPresenter.h"

#include "platform/framework/MemoryImage.h"
#include "platform/os/DebugOutput.h"

#include <SDL.h>

#include <thread>

namespace Sexy {

namespace {

void ReportSdlError(const char* what)
{
    zk::os::DebugOutput(std::string(what) + ": " + SDL_GetError() + "\n");
}

Uint32 FullscreenFlag(bool windowed)
{
    return windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
}

} // namespace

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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ReportSdlError("SDL video could not start");
        return false;
    }
    mVideoStarted = true;
    mWidth = config.mWidth;
    mHeight = config.mHeight;

    const Uint32 flags = SDL_WINDOW_RESIZABLE | FullscreenFlag(config.mWindowed);
    mWindow = SDL_CreateWindow(config.mTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               mWidth, mHeight, flags);
    if (!mWindow) {
        ReportSdlError("The window could not be created");
        Close();
        return false;
    }
    if (!CreateRenderer(config)) {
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
    mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!mRenderer)
        mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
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

void WindowPresenter::Close()
{
    if (mTexture)
        SDL_DestroyTexture(mTexture);
    if (mRenderer)
        SDL_DestroyRenderer(mRenderer);
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    mTexture = nullptr;
    mRenderer = nullptr;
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
    while (SDL_PollEvent(&event))
        mTranslator.Translate(event, events);
}

void WindowPresenter::Present(const MemoryImage& screen)
{
    if (!mTexture || screen.GetWidth() != mWidth || screen.GetHeight() != mHeight || !screen.GetBits())
        return;
    SDL_UpdateTexture(mTexture, nullptr, screen.GetBits(), screen.GetStride());
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
    SDL_RenderPresent(mRenderer);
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

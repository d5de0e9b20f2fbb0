#pragma once

#include "platform/framework/Presenter.h"
#include "platform/framework/Rect.h"
#include "platform/framework/SdlInputTranslator.h"
#include "platform/framework/XShmWindowImage.h"

#include <chrono>
#include <string>
#include <vector>

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace Sexy {

// The real screen: an SDL window showing the application's screen image scaled with
// letterboxing to the window or the full screen. Its clock is the steady clock.
//
// How frames reach the window depends on the machine. With a hardware renderer the frame is
// one streaming texture, optionally paced by the display's vertical refresh. Without one (SDL
// offers only its software renderer, or OpenGL runs on a software rasterizer) the frame is
// copied straight into the window's surface, which costs one copy where a renderer costs
// several and starts without creating a renderer at all. SDL's own overrides decide first:
// SDL_RENDER_DRIVER names the renderer to use (the texture path), SDL_FRAMEBUFFER_ACCELERATION
// what stands behind the window surface.
//
// At the window's own size the surface keeps the last frame shown, so only the rows that differ
// from it are copied and sent to the display; a frame that changed nothing sends nothing. The
// whole frame goes again whenever the display may have lost what it showed: a new surface, a
// change of mode, and the window events that ask for the content. On a local X11 display the
// surface at the window's own size is an image shared with the server (XShmWindowImage), whose
// rows go out without waiting for the server to draw them, where SDL's surface waits every frame.
class WindowPresenter : public Presenter {
public:
    WindowPresenter();
    ~WindowPresenter() override;

    bool Open(const PresenterConfig& config) override;
    void Close() override;
    bool IsOpen() const override { return mWindow != nullptr; }

    void SetTitle(const std::string& utf8Title) override;
    bool SetWindowed(bool windowed) override;
    void SetSystemPointerVisible(bool visible) override;

    void PollInput(std::vector<InputEvent>& events) override;
    void Present(const MemoryImage& screen) override;
    int64_t FrameIntervalUs() const override { return mFrameIntervalUs; }

    int64_t NowUs() override;
    void WaitUntilUs(int64_t wakeUs) override;

    // Frames go to the window's surface rather than through a renderer.
    bool PresentsToWindowSurface() const { return IsOpen() && mRenderer == nullptr; }

    // Where a frame of frameW x frameH lands in a window of windowW x windowH: as large as fits,
    // its shape kept, centred.
    static Rect LetterboxRect(int windowW, int windowH, int frameW, int frameH);
    // A window point (x, y) as a point of the frame shown in the shown rectangle; left as it is
    // while no frame was shown.
    static void WindowToFrame(const Rect& shown, int frameW, int frameH, int& x, int& y);
    // OpenGL renderer names of the software rasterizers (llvmpipe, softpipe, swrast and the like).
    static bool IsSoftwareRasterizer(const std::string& glRenderer);

    // For tests: the window, the bands of the window surface the last present sent, and whether
    // that surface is the image shared with the X server.
    SDL_Window* WindowForTest() const { return mWindow; }
    const std::vector<SDL_Rect>& SentBandsForTest() const { return mBands; }
    bool SharesImageWithDisplayForTest() const { return mSharedImage.IsOpen(); }

private:
    bool CreateRenderer(const PresenterConfig& config);
    bool RendererIsSoftware() const;
    void DestroyRenderer();
    void PresentToSurface(const MemoryImage& screen);
    void PresentChangedRows(const MemoryImage& screen, SDL_Surface& surface, const Rect& shown);
    bool PresentToSharedImage(const MemoryImage& screen);
    // Makes the image shared with the display; false, having said why, when there is none.
    bool OpenSharedImage();
    void LeaveSharedImage();
    void GiveUpSharedImage(const std::string& why);
    static void FillBars(SDL_Surface& surface, const Rect& shown);
    void MapMouse(InputEvent& event) const;

    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTexture = nullptr;
    bool mVideoStarted = false;
    int mWidth = 0;
    int mHeight = 0;
    int64_t mFrameIntervalUs = 0;
    // Where the last frame went in the window's surface, for mapping the mouse back.
    Rect mShownRect;
    // The display may not show the surface's content: the next frame is sent whole.
    bool mWholeFrameDue = true;
    // Bands of rows sent by the last present, kept to reuse their storage.
    std::vector<SDL_Rect> mBands;
    // At the window's own size on X11, the surface frames go to; given up for the window's life
    // once it cannot be had.
    XShmWindowImage mSharedImage;
    bool mSharedImageUsable = false;
    // The last frame went to the window through the shared image.
    bool mSharedImageShown = false;
    SdlInputTranslator mTranslator;
    std::chrono::steady_clock::time_point mEpoch;
};

} // namespace Sexy

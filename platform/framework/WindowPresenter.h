#pragma once

#include "platform/framework/Presenter.h"
#include "platform/framework/SdlInputTranslator.h"

#include <chrono>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace Sexy {

// The real screen: an SDL window showing the application's screen image as one streaming
// texture, scaled with letterboxing to the window or the full screen, optionally paced by
// the display's vertical refresh. Its clock is the steady clock.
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

    int64_t NowUs() override;
    void WaitUntilUs(int64_t wakeUs) override;

private:
    bool CreateRenderer(const PresenterConfig& config);

    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTexture = nullptr;
    bool mVideoStarted = false;
    int mWidth = 0;
    int mHeight = 0;
    SdlInputTranslator mTranslator;
    std::chrono::steady_clock::time_point mEpoch;
};

} // namespace Sexy

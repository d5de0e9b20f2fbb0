#pragma once

#include "platform/framework/Presenter.h"

#include <cstdint>
#include <deque>
#include <mutex>

namespace Sexy {

// A screen without a display, for tests: its clock is simulated, input is fed to it by hand,
// and it keeps a copy of the last frame shown. Present waits for the next simulated vertical
// refresh and WaitUntilUs lets simulated time pass, so the loop runs as it would on a display
// of that refresh rate, only without waiting for real time.
class HeadlessPresenter : public Presenter {
public:
    // refreshIntervalUs: time between two simulated refreshes; 0 shows frames without waiting.
    explicit HeadlessPresenter(int64_t refreshIntervalUs = 16667);

    bool Open(const PresenterConfig& config) override;
    void Close() override { mOpen = false; }
    bool IsOpen() const override { return mOpen; }

    void SetTitle(const std::string& utf8Title) override { mConfig.mTitle = utf8Title; }
    bool SetWindowed(bool windowed) override;

    void PollInput(std::vector<InputEvent>& events) override;
    void Present(const MemoryImage& screen) override;

    int64_t NowUs() override { return mNowUs; }
    void WaitUntilUs(int64_t wakeUs) override;

    // Feeding input (any thread); it reaches the application at its next loop pass.
    void PushInput(const InputEvent& event);
    void AdvanceUs(int64_t us) { mNowUs += us; }
    // Whether Open succeeds, to try an application without a screen.
    void SetCanOpen(bool canOpen) { mCanOpen = canOpen; }

    const PresenterConfig& GetConfig() const { return mConfig; }
    int GetPresentCount() const { return mPresentCount; }
    int GetLastFrameWidth() const { return mFrameWidth; }
    int GetLastFrameHeight() const { return mFrameHeight; }
    // The premultiplied ARGB pixel of the last frame shown, 0 outside it.
    uint32_t GetLastFramePixel(int x, int y) const;

private:
    int64_t mRefreshIntervalUs;
    int64_t mNowUs = 0;
    bool mOpen = false;
    bool mCanOpen = true;
    PresenterConfig mConfig;

    std::mutex mInputMutex;
    std::deque<InputEvent> mInput;

    int mPresentCount = 0;
    int mFrameWidth = 0;
    int mFrameHeight = 0;
    std::vector<uint32_t> mFrame;
};

} // namespace Sexy

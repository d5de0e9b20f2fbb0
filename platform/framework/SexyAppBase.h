#pragma once

#include "platform/framework/CursorState.h"
#include "platform/os/SettingsStore.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Sexy {

class Graphics;
class Image;
class MemoryImage;
class Presenter;
class WidgetManager;
struct InputEvent;

// The application base: the screen, the frame loop with its fixed 10 ms update step, the
// loading thread, input routing to the widget manager and the persistent settings. A game
// derives from it and fills the virtual operations.
//
// Everything here runs on the main thread (the thread that constructed the object) unless a
// comment says otherwise. A derived class whose LoadResources uses its own members must call
// WaitForLoadingThread in its destructor.
class SexyAppBase {
public:
    SexyAppBase();
    virtual ~SexyAppBase();

    SexyAppBase(const SexyAppBase&) = delete;
    SexyAppBase& operator=(const SexyAppBase&) = delete;

    // Reads the settings and opens the screen (a window unless a presenter was set before).
    virtual void Init();
    // Runs the game: starts the loading thread, loops until Shutdown, waits for the loading
    // thread and writes the settings.
    virtual void Start();
    // The body of the loading thread; runs once, on that thread.
    virtual void LoadResources() {}
    // Once, on the main thread, at the first update step after the loading thread ended.
    virtual void OnLoadingFinished() {}
    // A close request from the window. The framework's own ends the loop; it may be called
    // from any thread.
    virtual void Shutdown();
    // The application became active or inactive.
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    // One pass of the loop: posted work, input, the update steps that are due, and a frame
    // when one was performed. *updated tells whether an update step ran. False once shut down.
    virtual bool UpdateAppStep(bool* updated);
    // One fixed update step of the widget tree.
    virtual void UpdateFrames();
    // Once per pass that ran update steps, after them and before drawing.
    virtual void DoUpdateFramesF(float frameFraction) {}
    // Called by the widget manager's screen drawing after the widgets.
    virtual void DrawAfterWidgets(Graphics* g) {}
    // Window or full screen; with the full screen forced the window stays full screen.
    virtual void SwitchScreenMode(bool windowed);

    // Sleeps in 20 ms steps while the loading thread was started and the loading-completed
    // flag is clear (a level load clears it too, so this also waits for a level thread).
    void WaitForLoadingThread();
    // Starts the loading thread (Start does this; tests that step the loop call it directly).
    void StartLoadingThread();

    // Runs fn on the main thread: at once when called there, otherwise at the start of the
    // next loop pass, in the order posted. Safe from any thread.
    void RunOnMainThread(std::function<void()> fn);
    bool IsMainThread() const;

    // The presenter to open in Init; without one Init opens a window.
    void SetPresenter(std::unique_ptr<Presenter> presenter);
    Presenter* GetPresenter() const { return mPresenter.get(); }
    // The loop's clock in microseconds: the presenter's (simulated on a headless screen, real
    // in a window), the steady clock while there is no presenter. Main thread.
    int64_t NowUs() const;
    // The finished frames are drawn here; null before Init.
    MemoryImage* GetScreenImage() const { return mScreenImage.get(); }
    // Hands one piece of input to the widget manager (or the focus and close hooks).
    void DispatchInput(const InputEvent& event);
    // The window title (UTF-8), also once the window is open; safe from any thread.
    void SetTitle(const std::string& utf8Title);

    // OnLoadingFinished has run.
    bool HasFinishedLoading() const { return mLoadingFinishedCalled; }

    // Loads an image file through the pack layer (see ImageLoader); null when it cannot. Safe
    // from any thread; the caller owns the image. commitBits has no meaning here: images are
    // plain memory.
    MemoryImage* GetImage(const std::string& path, bool commitBits = true);

    // The pointer (CursorState's numbers: 0 arrow, 11 none, 12 custom). Safe from any thread;
    // the window shows or hides the system pointer from the next loop pass.
    void EnableCustomCursors(bool enabled);
    void SetCursor(int cursorNumber);
    void SetCursorImage(int cursorNumber, Image* image);
    const CursorState& GetCursorState() const { return mCursorState; }

    // The clipboard's text, UTF-8 both ways. Without a video system (headless runs) the
    // application keeps a clipboard of its own.
    void CopyToClipboard(const std::string& utf8Text);
    std::string GetClipboard() const;

    zk::os::SettingsStore& GetSettings() { return mSettings; }
    bool IsShutdown() const { return mShutdown.load(); }

    // Product strings; the registry key names the settings file's folders.
    std::string mProdName;
    std::string mProductVersion;
    std::string mRegKey;
    std::string mTitle; // UTF-8

    int mWidth = 640;
    int mHeight = 480;
    // Read by scripts on worker threads while the main thread switches the screen mode.
    std::atomic<bool> mIsWindowed{true};
    std::atomic<bool> mForceFullscreen{false};
    // Asked for before Init: the 3-D test (meaningless here) and pacing by the display.
    bool mAutoEnable3D = false;
    bool mVSyncUpdates = false;
    // This platform has no tablet input.
    bool mTabletPC = false;
    // The application window has the input focus.
    bool mActive = true;

    // Milliseconds of one update step, and the update steps run so far.
    int mFrameTime = 10;
    int mUpdateCount = 0;

    // Set when the loading thread ends; level loads clear it and set it again when ready.
    std::atomic<bool> mLoadingThreadCompleted{false};
    std::atomic<bool> mLoadingThreadStarted{false};
    // While set the loop draws less often, leaving the processor to a worker thread.
    std::atomic<bool> mLoadingThrottle{false};

    WidgetManager* mWidgetManager = nullptr;

protected:
    void ReadSettings();
    void WriteSettings();
    // Records the window focus and runs GotFocus or LostFocus when it changed.
    void SetActive(bool active);

private:
    void LoadingThreadProc();
    void RunPostedTasks();
    void PollInput();
    void UpdateStep();
    void CheckLoadingFinished();
    void DrawFrame();
    // When the next frame may be drawn: no more often than the screen shows frames.
    void ScheduleNextDraw(int64_t now);
    void JoinLoadingThread();

    void ApplySystemPointer();

    std::unique_ptr<Presenter> mPresenter;
    CursorState mCursorState;
    std::unique_ptr<MemoryImage> mScreenImage;
    zk::os::SettingsStore mSettings;
    std::thread::id mMainThreadId;

    std::atomic<bool> mShutdown{false};
    std::thread mLoadingThread;
    // Tied to the thread itself, not to the flag that level loads reuse.
    std::atomic<bool> mLoadingThreadEnded{false};
    bool mLoadingFinishedCalled = false;

    int64_t mNextUpdateUs = 0;
    bool mClockStarted = false;
    int64_t mNextThrottledDrawUs = 0;
    int64_t mNextDrawUs = 0;

    std::string mClipboard;

    std::mutex mTaskMutex;
    std::vector<std::function<void()>> mTasks;
};

} // namespace Sexy

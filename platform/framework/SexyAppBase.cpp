/*
 * Drives a game: opens the screen, steps the widget tree at a fixed rate, draws frames at the
 * display's pace and loads resources on a second thread. Init has to come before Start, which
 * repeats UpdateAppStep until the shutdown flag is set. A pass runs posted tasks, hands input to
 * the widget manager, catches up on due update steps and then may draw. Other threads reach the
 * main thread through the task queue behind mTaskMutex and through atomic flags. The loader
 * reports its end by such a flag, which the next update step turns into OnLoadingFinished.
 */
#include "platform/framework/SexyAppBase.h"

#include "platform/framework/Graphics.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/InputEvent.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/Presenter.h"
#include "platform/framework/WidgetManager.h"
#include "platform/framework/WindowPresenter.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>

namespace Sexy {

namespace {

// After a stall (a slow frame, a debugger) the loop catches up at most this many steps in one
// pass and lets the rest of the time go, so that the game slows down instead of spiralling.
constexpr int kMaxStepsPerPass = 10;
// While the loading throttle is on, frames are drawn at most this often.
constexpr int64_t kThrottledDrawIntervalUs = 250000;
constexpr auto kLoadingWaitStep = std::chrono::milliseconds(20);
constexpr uint32_t kOpaqueBlack = 0xFF000000;
const char* const kWindowedSetting = "Windowed";

} // namespace

SexyAppBase::SexyAppBase()
    : mMainThreadId(std::this_thread::get_id())
{
    mWidgetManager = new WidgetManager(this);
}

SexyAppBase::~SexyAppBase()
{
    // The loader may still be running here, and the widget manager it can reach must outlive it.
    // Destroying a std::thread that is still joinable would also end the program.
    JoinLoadingThread();
    delete mWidgetManager;
    mWidgetManager = nullptr;
    if (mPresenter)
        mPresenter->Close();
}

void SexyAppBase::Init()
{
    ReadSettings();
    if (!mPresenter)
        mPresenter = std::make_unique<WindowPresenter>();

    mScreenImage = std::make_unique<MemoryImage>(mWidth, mHeight);
    mWidgetManager->mWidth = mWidth;
    mWidgetManager->mHeight = mHeight;

    PresenterConfig config;
    config.mWidth = mWidth;
    config.mHeight = mHeight;
    config.mWindowed = mIsWindowed && !mForceFullscreen;
    config.mVSync = mVSyncUpdates;
    config.mTitle = mTitle;
    if (!mPresenter->Open(config))
        zk::os::DebugOutput("The screen could not be opened; the game runs without a display\n");
    mIsWindowed = config.mWindowed;
}

void SexyAppBase::Start()
{
    if (!mScreenImage) {
        zk::os::DebugOutput("SexyAppBase::Start called before Init\n");
        return;
    }
    StartLoadingThread();
    bool updated = false;
    while (UpdateAppStep(&updated)) {
    }
    WaitForLoadingThread();
    // The completed flag can be set while the thread itself is still returning, so the join
    // follows the wait.
    JoinLoadingThread();
    WriteSettings();
}

void SexyAppBase::Shutdown()
{
    mShutdown.store(true);
}

bool SexyAppBase::UpdateAppStep(bool* updated)
{
    if (updated)
        *updated = false;
    RunPostedTasks();
    PollInput();
    if (mShutdown.load() || !mPresenter)
        return !mShutdown.load();

    const int64_t now = mPresenter->NowUs();
    const int64_t stepUs = int64_t(mFrameTime) * 1000;
    if (!mClockStarted) {
        mClockStarted = true;
        mNextUpdateUs = now;
    }
    // Nothing is due yet. The pass ends after the wait, so the next one polls input again before
    // it runs the step.
    if (now < mNextUpdateUs) {
        mPresenter->WaitUntilUs(mNextUpdateUs);
        return !mShutdown.load();
    }

    int steps = 0;
    // With 10 ms steps, a step due at 1000000 and now at 1025000, the steps due at 1000000,
    // 1010000 and 1020000 run and the next is due at 1030000. The shutdown flag is tested each
    // time because a step may itself end the game.
    while (now >= mNextUpdateUs && steps < kMaxStepsPerPass && !mShutdown.load()) {
        UpdateStep();
        mNextUpdateUs += stepUs;
        ++steps;
    }
    // Still behind after the cap. With now at 1200000 and a step due at 1000000, ten steps reach
    // 1100000; the remaining time is dropped and the next step is due at 1210000.
    if (now >= mNextUpdateUs)
        mNextUpdateUs = now + stepUs;
    if (updated)
        *updated = true;

    DoUpdateFramesF(1.0f);
    const bool throttled = mLoadingThrottle.load() && now < mNextThrottledDrawUs;
    if (!throttled && now >= mNextDrawUs) {
        DrawFrame();
        mNextThrottledDrawUs = now + kThrottledDrawIntervalUs;
        ScheduleNextDraw(now);
    }
    return !mShutdown.load();
}

void SexyAppBase::ScheduleNextDraw(int64_t now)
{
    // The next frame is due one display refresh after this one was due, so that the frames
    // keep the display's pace on average although update steps come at their own; after a
    // stall the pace starts again from now.
    const int64_t interval = mPresenter->FrameIntervalUs();
    if (interval <= 0) {
        mNextDrawUs = now;
        return;
    }
    // At 16667 us per refresh, a frame due at 16667 but drawn at 20000 leaves the next one due at
    // 33334, not 36667.
    mNextDrawUs += interval;
    if (mNextDrawUs <= now)
        mNextDrawUs = now + interval;
}

void SexyAppBase::UpdateFrames()
{
    ++mUpdateCount;
    mWidgetManager->UpdateFrame();
}

void SexyAppBase::SwitchScreenMode(bool windowed)
{
    RunOnMainThread([this, windowed] {
        const bool wanted = windowed && !mForceFullscreen;
        if (mPresenter && mPresenter->IsOpen())
            mIsWindowed = mPresenter->SetWindowed(wanted);
        else
            mIsWindowed = wanted;
    });
}

void SexyAppBase::WaitForLoadingThread()
{
    while (mLoadingThreadStarted.load() && !mLoadingThreadCompleted.load())
        std::this_thread::sleep_for(kLoadingWaitStep);
}

void SexyAppBase::StartLoadingThread()
{
    // The exchange tests and sets in one operation, so two callers at the same moment cannot both
    // start a loader; assigning to a running std::thread would end the program.
    if (mLoadingThreadStarted.exchange(true))
        return;
    mLoadingThrottle.store(true);
    mLoadingThread = std::thread([this] { LoadingThreadProc(); });
}

// On the main thread fn runs before the call returns, ahead of tasks other threads have already
// queued. From elsewhere it runs later, so whatever it captures must still be alive then.
void SexyAppBase::RunOnMainThread(std::function<void()> fn)
{
    if (IsMainThread()) {
        fn();
        return;
    }
    std::lock_guard<std::mutex> lock(mTaskMutex);
    mTasks.push_back(std::move(fn));
}

int64_t SexyAppBase::NowUs() const
{
    if (mPresenter)
        return mPresenter->NowUs();
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
}

bool SexyAppBase::IsMainThread() const
{
    return std::this_thread::get_id() == mMainThreadId;
}

void SexyAppBase::SetPresenter(std::unique_ptr<Presenter> presenter)
{
    mPresenter = std::move(presenter);
}

void SexyAppBase::DispatchInput(const InputEvent& event)
{
    switch (event.mType) {
    case InputEvent::MOUSE_MOVE:
        mWidgetManager->MouseMove(event.mX, event.mY);
        break;
    case InputEvent::MOUSE_DOWN:
        mWidgetManager->MouseDown(event.mX, event.mY, event.mButton, event.mClicks);
        break;
    case InputEvent::MOUSE_UP:
        mWidgetManager->MouseUp(event.mX, event.mY, event.mButton, event.mClicks);
        break;
    case InputEvent::MOUSE_WHEEL:
        mWidgetManager->MouseWheel(event.mWheelDelta);
        break;
    case InputEvent::MOUSE_EXIT:
        mWidgetManager->MouseExit();
        break;
    case InputEvent::KEY_DOWN:
        mWidgetManager->KeyDown(event.mKeyCode);
        break;
    case InputEvent::KEY_UP:
        mWidgetManager->KeyUp(event.mKeyCode);
        break;
    case InputEvent::KEY_CHAR:
        mWidgetManager->KeyChar(event.mChar);
        break;
    case InputEvent::FOCUS_GAINED:
    case InputEvent::FOCUS_LOST:
        SetActive(event.mType == InputEvent::FOCUS_GAINED);
        break;
    case InputEvent::CLOSE_REQUEST:
        Shutdown();
        break;
    }
}

void SexyAppBase::SetTitle(const std::string& utf8Title)
{
    // The title is captured by value because the caller's string may be gone when a posted task
    // runs. Before the window is open, the stored title waits for Init.
    RunOnMainThread([this, utf8Title] {
        mTitle = utf8Title;
        if (mPresenter && mPresenter->IsOpen())
            mPresenter->SetTitle(utf8Title);
    });
}

void SexyAppBase::ReadSettings()
{
    if (mRegKey.empty())
        return;
    mSettings.SetFilePath(zk::os::SettingsStore::PathForRegistryKey(mRegKey));
    mSettings.Load();
    mIsWindowed = mSettings.GetBool(kWindowedSetting, mIsWindowed);
}

void SexyAppBase::WriteSettings()
{
    if (mSettings.FilePath().empty())
        return;
    mSettings.SetBool(kWindowedSetting, mIsWindowed);
    if (!mSettings.Save())
        zk::os::DebugOutput("The settings could not be written to " + mSettings.FilePath() + "\n");
}

void SexyAppBase::SetActive(bool active)
{
    // mActive starts out true, so a first focus gain changes nothing, and repeated events do not
    // run the hooks again.
    if (mActive == active)
        return;
    mActive = active;
    mWidgetManager->SetAppFocus(active);
    if (active)
        GotFocus();
    else
        LostFocus();
}

void SexyAppBase::LoadingThreadProc()
{
    const long start = zk::os::ClockMs();
    LoadResources();
    char line[64];
    std::snprintf(line, sizeof line, "Resource Loading Time: %d\r\n", int(zk::os::ClockMs() - start));
    zk::os::DebugOutput(line);
    mLoadingThreadCompleted.store(true);
    // Set last: once CheckLoadingFinished sees it, LoadResources is done and the join has almost
    // nothing to wait for.
    mLoadingThreadEnded.store(true);
}

void SexyAppBase::RunPostedTasks()
{
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(mTaskMutex);
        // Swapping keeps the lock short and lets the tasks run without it, so other threads can
        // post meanwhile; what they add waits for the next pass.
        tasks.swap(mTasks);
    }
    for (auto& task : tasks)
        task();
}

void SexyAppBase::PollInput()
{
    if (!mPresenter)
        return;
    std::vector<InputEvent> events;
    mPresenter->PollInput(events);
    for (const InputEvent& event : events)
        DispatchInput(event);
}

void SexyAppBase::UpdateStep()
{
    CheckLoadingFinished();
    UpdateFrames();
}

void SexyAppBase::CheckLoadingFinished()
{
    if (mLoadingFinishedCalled || !mLoadingThreadEnded.load())
        return;
    // Set before the hook, so HasFinishedLoading is already true inside OnLoadingFinished and the
    // hook cannot run twice.
    mLoadingFinishedCalled = true;
    JoinLoadingThread();
    mLoadingThrottle.store(false);
    OnLoadingFinished();
}

void SexyAppBase::DrawFrame()
{
    // Most frames start with a full-screen picture, which makes the clear unneeded.
    mScreenImage->ClearBeforeNextDraw(kOpaqueBlack);
    Graphics g(mScreenImage.get());
    mWidgetManager->DrawScreen(&g);
    mCursorState.Draw(g, mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
    mPresenter->Present(*mScreenImage);
}

MemoryImage* SexyAppBase::GetImage(const std::string& path, bool commitBits)
{
    return ImageLoader::GetImage(path);
}

void SexyAppBase::EnableCustomCursors(bool enabled)
{
    mCursorState.EnableCustomCursors(enabled);
    ApplySystemPointer();
}

void SexyAppBase::SetCursor(int cursorNumber)
{
    mCursorState.SetCursor(cursorNumber);
    ApplySystemPointer();
}

void SexyAppBase::SetCursorImage(int cursorNumber, Image* image)
{
    mCursorState.SetCursorImage(cursorNumber, image);
}

void SexyAppBase::ApplySystemPointer()
{
    // The visibility is read when the task runs, not when it is posted, so after several quick
    // changes the last one counts.
    RunOnMainThread([this]() {
        if (mPresenter)
            mPresenter->SetSystemPointerVisible(mCursorState.SystemPointerVisible());
    });
}

void SexyAppBase::JoinLoadingThread()
{
    // False when the thread was never started or has been joined, which lets the destructor, Start
    // and CheckLoadingFinished each call this.
    if (mLoadingThread.joinable())
        mLoadingThread.join();
}

void SexyAppBase::CopyToClipboard(const std::string& utf8Text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(utf8Text.c_str()) == 0)
        return;
    mClipboard = utf8Text;
}

std::string SexyAppBase::GetClipboard() const
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return mClipboard;
    char* text = SDL_GetClipboardText();
    std::string out = text != nullptr ? text : "";
    // SDL allocates the returned text, so it is released with SDL_free, after the copy.
    SDL_free(text);
    return out;
}

} // namespace Sexy

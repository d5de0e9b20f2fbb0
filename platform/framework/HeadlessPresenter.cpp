/*
 * Simulates a display in memory: time moves only when Present, WaitUntilUs or AdvanceUs moves it,
 * so a run is repeatable. Input pushed under the mutex queues until PollInput drains it, and
 * Present stores the frame that GetLastFramePixel reads back.
 */
#include "platform/framework/HeadlessPresenter.h"

#include "platform/framework/MemoryImage.h"

#include <algorithm>
#include <thread>

namespace Sexy {

HeadlessPresenter::HeadlessPresenter(int64_t refreshIntervalUs)
    : mRefreshIntervalUs(refreshIntervalUs)
{
}

bool HeadlessPresenter::Open(const PresenterConfig& config)
{
    mConfig = config;
    mOpen = mCanOpen;
    return mOpen;
}

bool HeadlessPresenter::SetWindowed(bool windowed)
{
    mConfig.mWindowed = windowed;
    return windowed;
}

void HeadlessPresenter::PollInput(std::vector<InputEvent>& events)
{
    std::lock_guard<std::mutex> lock(mInputMutex);
    events.insert(events.end(), mInput.begin(), mInput.end());
    mInput.clear();
}

void HeadlessPresenter::Present(const MemoryImage& screen)
{
    // A closed presenter neither counts the frame nor moves the clock.
    if (!mOpen)
        return;
    ++mPresentCount;
    mFrameWidth = screen.GetWidth();
    mFrameHeight = screen.GetHeight();
    const uint32_t* bits = screen.GetBits();
    mFrame.assign(bits, bits ? bits + size_t(mFrameWidth) * size_t(mFrameHeight) : bits);
    // Goes to the next multiple of the interval, strictly later than now: with 16667, time 20000
    // becomes 33334, and so does exactly 16667.
    if (mRefreshIntervalUs > 0)
        mNowUs = (mNowUs / mRefreshIntervalUs + 1) * mRefreshIntervalUs;
}

void HeadlessPresenter::WaitUntilUs(int64_t wakeUs)
{
    // A wake time already past leaves the clock alone, so waiting never turns time back.
    mNowUs = std::max(mNowUs, wakeUs);
    // Simulated sleeps cost no real time; give a worker thread the processor all the same.
    std::this_thread::yield();
}

void HeadlessPresenter::PushInput(const InputEvent& event)
{
    std::lock_guard<std::mutex> lock(mInputMutex);
    mInput.push_back(event);
}

uint32_t HeadlessPresenter::GetLastFramePixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mFrameWidth || y >= mFrameHeight)
        return 0;
    return mFrame[size_t(y) * size_t(mFrameWidth) + size_t(x)];
}

} // namespace Sexy

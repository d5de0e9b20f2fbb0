/*
 * Puts in a sink that appends text to a string under a mutex, and on destruction puts the previous
 * sink back, so nested captures must end in reverse order.
 */
#pragma once
// Collects what is written to the debugger output while it lives.
#include "platform/os/DebugOutput.h"

#include <mutex>
#include <string>

class DebugOutputCapture {
public:
    DebugOutputCapture()
    {
        mPrevious = zk::os::SetDebugOutputSink([this](std::string_view text) {
            std::lock_guard<std::mutex> lock(mMutex);
            mText += text;
        });
    }
    ~DebugOutputCapture() { zk::os::SetDebugOutputSink(std::move(mPrevious)); }

    std::string Text()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mText;
    }

private:
    zk::os::DebugOutputSink mPrevious;
    std::mutex mMutex;
    std::string mText;
};

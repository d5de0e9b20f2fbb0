/*
 * Passes text to a process-wide sink, or to stderr while none is set, with one mutex guarding both
 * the sink and the write.
 */
#include "platform/os/DebugOutput.h"

#include <cstdio>
#include <mutex>

namespace zk::os {

namespace {

std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

DebugOutputSink& Sink()
{
    static DebugOutputSink sink;
    return sink;
}

} // namespace

void DebugOutput(std::string_view text)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (Sink()) {
        // The sink runs with the mutex held, so it must not call DebugOutput or
        // SetDebugOutputSink.
        Sink()(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    DebugOutputSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

} // namespace zk::os

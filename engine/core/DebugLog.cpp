/*
 * Formats diagnostic text and hands it to the platform's debugger output. The timed and the plain
 * log share one formatter; the timed one adds a stamp counted from a clock start that a reset
 * moves. Interpreter text comes in pieces, is held until a piece ends in a line feed, and goes out
 * shortened if it parses as a traceback line.
 */
#include "engine/core/DebugLog.h"

#include "engine/core/ZKDebugSettings.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// Zero until the first ResetLogClock, so stamps before that show the bare ClockMs reading.
std::atomic<long> gLogClockStart{0};

std::string FormatArgs(const char* format, va_list args)
{
    va_list measure;
    // Measuring uses up a va_list, so it runs on a copy and leaves args whole for the second pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

} // namespace

void LogTimed(const char* format, ...)
{
    if (!gDebugSettings || !gDebugSettings->DbgEnabled)
        return;
    va_list args;
    va_start(args, format);
    const std::string message = FormatArgs(format, args);
    va_end(args);

    const long elapsed = zk::os::ClockMs() - gLogClockStart.load();
    // For example, 3723004 ms gives 1 hour, 2 minutes and 3.004 seconds, stamped "[01:02:03.004]
    // ".
    const int hours = static_cast<int>(elapsed / 3600000);
    const int minutes = static_cast<int>((elapsed % 3600000) / 60000);
    const float seconds = static_cast<float>((elapsed % 60000) / 1000.0);
    // Built whole, however long the message: a fixed line buffer would cut or overrun.
    char stamp[64];
    std::snprintf(stamp, sizeof(stamp), "[%02d:%02d:%06.3f] ", hours, minutes, seconds);
    zk::os::DebugOutput(std::string(stamp) + message + "\n");
}

void LogDebug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatArgs(format, args);
    va_end(args);
    zk::os::DebugOutput(message);
}

void ResetLogClock()
{
    gLogClockStart = zk::os::ClockMs();
}

bool ParseTracebackLine(const std::string& text, std::string& file, std::string& line, std::string& function)
{
    static const std::string kLead = "  File \"";
    static const std::string kLineMark = "\", line ";
    static const std::string kInMark = ", in ";
    if (text.compare(0, kLead.size(), kLead) != 0)
        return false;
    const size_t quote = text.find(kLineMark, kLead.size());
    if (quote == std::string::npos)
        return false;
    const size_t lineStart = quote + kLineMark.size();
    const size_t in = text.find(kInMark, lineStart);
    size_t lineEnd = in;
    size_t functionStart = in == std::string::npos ? std::string::npos : in + kInMark.size();
    // With no ", in " part the line number runs up to the line feed, and function gets just that
    // line feed, or nothing if the text has none.
    if (in == std::string::npos) {
        lineEnd = text.find('\n', quote);
        functionStart = lineEnd;
    }
    if (lineEnd == std::string::npos)
        lineEnd = functionStart = text.size();
    file = text.substr(kLead.size(), quote - kLead.size());
    line = text.substr(lineStart, lineEnd - lineStart);
    function = text.substr(functionStart);
    return true;
}

void OnScriptOutput(const char* text)
{
    // Script code runs on one thread at a time (the interpreter's lock is held while it writes).
    static std::string sLine;
    if (!text)
        return;
    sLine += text;
    // An unfinished line stays in sLine for the next call.
    if (sLine.empty() || sLine.back() != '\n')
        return;
    std::string file, line, function;
    // The function text still carries the line feed, so the short format adds none.
    if (ParseTracebackLine(sLine, file, line, function))
        LogDebug("%s(%s): %s", file.c_str(), line.c_str(), function.c_str());
    else
        zk::os::DebugOutput(sLine);
    sLine.clear();
}

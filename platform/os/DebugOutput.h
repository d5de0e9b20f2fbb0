#pragma once
// The debugger output of the original (OutputDebugString): raw text, no line feed added. It goes
// to stderr unless a sink is installed (tests capture it that way).
#include <functional>
#include <string_view>

namespace zk::os {

using DebugOutputSink = std::function<void(std::string_view text)>;

// Writes the text as is; safe from any thread (lines from two threads never interleave).
void DebugOutput(std::string_view text);

// Installs a sink in place of stderr (an empty one restores stderr); returns the previous sink.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

} // namespace zk::os

/*
 * Formats one message into a 512-byte stack buffer, which cuts it at 511 characters, and writes it
 * to the debugger output.
 */
#include "engine/effects/ZKEffectsDiagnostic.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/os/DebugOutput.h"

void EffectsDiagnostic(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    zk::os::DebugOutput(std::string("effects: ") + text + "\n");
}

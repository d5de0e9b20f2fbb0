#pragma once
// The engine's diagnostics on the debugger output, and the receiver of the interpreter's text.
#include <string>

// Writes "[hh:mm:ss.mmm] message\n" (time since the last ResetLogClock), only in debug runs.
void LogTimed(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the message unchanged, in every run; no line feed is added.
void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Restarts the timed log's clock (when a level has started).
void ResetLogClock();

// One piece of the interpreter's output. Pieces are gathered into lines; a traceback line
// ("  File \"x.py\", line 3, in f") is written in the short form "x.py(3): f".
void OnScriptOutput(const char* text);
// Splits a traceback line into file, line and function (the function keeps the line feed).
bool ParseTracebackLine(const std::string& text, std::string& file, std::string& line, std::string& function);

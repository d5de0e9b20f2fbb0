#pragma once
// Problems found in effect descriptions. Debug builds write them to the debugger output so that
// whoever edits "cfg\effect.xml" sees why an animation does nothing; release builds stay silent.

// printf-style; one line, the line feed is added.
void EffectsDiagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

#pragma once
// Problems found in effect descriptions, written to the debugger output in every build so that
// whoever edits or mods "cfg\effect.xml" sees why an animation does nothing.

// printf-style; one line, the line feed is added.
void EffectsDiagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

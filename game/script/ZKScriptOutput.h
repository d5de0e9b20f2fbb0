#pragma once
// The interpreter's text output in debug runs: what the scripts print and the tracebacks the
// interpreter writes reach OnScriptOutput (engine/core/DebugLog.h), which gathers them into lines
// on the debugger output. The host installs the writers once the interpreter runs, only while
// debugging is on: sys.stdout then goes to OnScriptOutput alone, and sys.stderr to OnScriptOutput
// and, as before, to the stream it replaced (the "PythonLogFile.txt" stream in debug runs).
// Every call here is made with the interpreter's lock held.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

// Readies the writer's type record; done once when the interpreter starts. False when the
// interpreter refused it (the error is left pending).
bool ReadyScriptOutputType();

// Puts writers in place of sys.stdout and sys.stderr for the owner (not null); false (nothing
// changed) while they are installed for anyone.
bool InstallScriptOutput(const void* owner);
// Puts back the streams the owner's writers replaced; does nothing for any other owner.
void RemoveScriptOutput(const void* owner);

#pragma once
// The built-in script module "py_utils": diagnostics, the debug switches and reading a file
// through the packs. Its functions never raise to the script: bad arguments are printed and
// answered with None.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <atomic>
#include <string>

// The module's initialiser, registered with the interpreter before it starts.
PyObject* PyInit_py_utils();

// The text of "Log" and "SetTitle": one text argument as it is, else the game module's
// representation of the whole argument tuple. The caller holds the interpreter's lock.
std::string ScriptArgsText(PyObject* args);

// Set by "SurveyFinish", read back by "QuietExit".
extern std::atomic<bool> gQuietExit;
// "LogUpdate" calls since the last frame-timing report.
extern std::atomic<int> gLogUpdateCount;
// The clock (ms since start) of the last "MarkTime".
extern long gLastMarkTime;

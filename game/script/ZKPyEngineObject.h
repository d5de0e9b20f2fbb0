#pragma once
// The one engine object handed to the game's scripts, of the script type "ExtPythonManager".
// It points to the script host that made it and never owns it.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

class ZKExtPythonManager;

struct ZKPyEngineObject {
    PyObject_HEAD
    ZKExtPythonManager* mHost;
};

// Readies the type record; done once when the interpreter starts. False when the interpreter
// refused it (the error is left pending).
bool ReadyEngineObjectType();
// A new engine object for the host (new reference), or null with the error pending.
PyObject* NewEngineObject(ZKExtPythonManager* host);
// The host behind an engine object; null for any other object.
ZKExtPythonManager* EngineObjectHost(PyObject* object);

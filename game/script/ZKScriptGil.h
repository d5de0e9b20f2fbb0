#pragma once
// Scoped hold of the interpreter's global lock. Every engine call into the interpreter, from any
// thread, runs inside one; it nests, so holder operations may take it again inside a script call.
// Take it only inside the engine's own locks, never before waiting for one: a thread that waits
// for an engine lock while holding it would stall every other script caller.
// Once the interpreter has stopped (or before it starts) nothing is taken and IsHeld() is false:
// callers then leave the interpreter alone.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

class ZKScriptGil {
public:
    ZKScriptGil();
    ~ZKScriptGil();

    ZKScriptGil(const ZKScriptGil&) = delete;
    ZKScriptGil& operator=(const ZKScriptGil&) = delete;

    bool IsHeld() const { return mHeld; }

private:
    PyGILState_STATE mState;
    bool mHeld;
};

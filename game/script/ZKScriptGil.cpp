/*
 * Samples gPythonAlive once, so the destructor releases exactly when the constructor took the
 * lock.
 */
#include "game/script/ZKScriptGil.h"

#include "game/script/ZKPythonObject.h"

ZKScriptGil::ZKScriptGil() : mState(PyGILState_UNLOCKED), mHeld(gPythonAlive.load())
{
    if (mHeld)
        mState = PyGILState_Ensure();
}

ZKScriptGil::~ZKScriptGil()
{
    if (mHeld)
        PyGILState_Release(mState);
}

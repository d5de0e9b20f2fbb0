#include "game/app/ZKScriptInterrupt.h"

#include "game/script/ZKScriptGil.h"

int InterruptScriptWorkers()
{
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return 0;
    // Every thread that is in script code now, by the interpreter's own list (taken under its
    // lock, as threads may come and go meanwhile).
    PyObject* frames = _PyThread_CurrentFrames();
    if (frames == nullptr) {
        PyErr_Clear();
        return 0;
    }
    const unsigned long self = PyThread_get_thread_ident();
    int asked = 0;
    PyObject* key = nullptr;
    PyObject* frame = nullptr;
    Py_ssize_t position = 0;
    while (PyDict_Next(frames, &position, &key, &frame)) {
        const unsigned long thread = PyLong_AsUnsignedLong(key);
        if (PyErr_Occurred()) {
            PyErr_Clear();
            continue;
        }
        if (thread != self)
            asked += PyThreadState_SetAsyncExc(thread, PyExc_SystemExit);
    }
    Py_DECREF(frames);
    return asked;
}

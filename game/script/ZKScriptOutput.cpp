#include "game/script/ZKScriptOutput.h"

#include "engine/core/DebugLog.h"

#include <cstring>
#include <string>

namespace {

struct ZKPyScriptOutput {
    PyObject_HEAD
    PyObject* mTee; // own reference, or null
};

// The streams the writers replaced (own references, null where sys had none) and who asked.
const void* gOwner = nullptr;
PyObject* gSavedStdout = nullptr;
PyObject* gSavedStderr = nullptr;

ZKPyScriptOutput* AsOutput(PyObject* self)
{
    return reinterpret_cast<ZKPyScriptOutput*>(self);
}

// OnScriptOutput takes zero-terminated text: a text holding zero characters goes in pieces.
void SendToEngine(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        OnScriptOutput(text.c_str() + start);
        start += std::strlen(text.c_str() + start) + 1;
    }
}

PyObject* Write(PyObject* self, PyObject* text)
{
    if (!PyUnicode_Check(text)) {
        PyErr_Format(PyExc_TypeError, "write() argument must be str, not %.100s", Py_TYPE(text)->tp_name);
        return nullptr;
    }
    // Lone surrogates cannot be UTF-8; they are shown escaped rather than lose the whole piece.
    PyObject* bytes = PyUnicode_AsEncodedString(text, "utf-8", "backslashreplace");
    if (!bytes)
        return nullptr;
    SendToEngine(std::string(PyBytes_AS_STRING(bytes), static_cast<size_t>(PyBytes_GET_SIZE(bytes))));
    Py_DECREF(bytes);
    if (PyObject* tee = AsOutput(self)->mTee) {
        PyObject* result = PyObject_CallMethod(tee, "write", "O", text);
        if (!result)
            return nullptr;
        Py_DECREF(result);
    }
    return PyLong_FromSsize_t(PyUnicode_GET_LENGTH(text));
}

PyObject* Flush(PyObject* self, PyObject*)
{
    if (PyObject* tee = AsOutput(self)->mTee)
        return PyObject_CallMethod(tee, "flush", nullptr);
    Py_RETURN_NONE;
}

void Dealloc(PyObject* self)
{
    Py_XDECREF(AsOutput(self)->mTee);
    PyObject_Free(self);
}

PyMethodDef gMethods[] = {
    {"write", Write, METH_O, nullptr},
    {"flush", Flush, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyTypeObject gType = [] {
    PyTypeObject type;
    std::memset(&type, 0, sizeof(type));
    Py_SET_REFCNT(&type, 1);
    type.tp_name = "ZKScriptOutput";
    type.tp_basicsize = sizeof(ZKPyScriptOutput);
    type.tp_dealloc = Dealloc;
    type.tp_methods = gMethods;
    // Only the host makes these objects.
    type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION;
    return type;
}();

// The sys stream of that name as the writers found it: a new reference, or null when there is none.
PyObject* SavedStream(const char* name)
{
    PyObject* stream = PySys_GetObject(name); // borrowed
    Py_XINCREF(stream);
    return stream;
}

// A new writer (new reference) that passes its text on to the tee stream too, when there is one.
PyObject* NewScriptOutput(PyObject* tee)
{
    ZKPyScriptOutput* object = PyObject_New(ZKPyScriptOutput, &gType);
    if (!object)
        return nullptr;
    Py_XINCREF(tee);
    object->mTee = tee;
    return reinterpret_cast<PyObject*>(object);
}

} // namespace

bool ReadyScriptOutputType()
{
    return PyType_Ready(&gType) == 0;
}

bool InstallScriptOutput(const void* owner)
{
    if (gOwner || !owner)
        return false;
    PyObject* savedStderr = SavedStream("stderr");
    PyObject* stdoutWriter = NewScriptOutput(nullptr);
    PyObject* stderrWriter = NewScriptOutput(savedStderr == Py_None ? nullptr : savedStderr);
    if (!stdoutWriter || !stderrWriter) {
        Py_XDECREF(stdoutWriter);
        Py_XDECREF(stderrWriter);
        Py_XDECREF(savedStderr);
        PyErr_Clear();
        return false;
    }
    gOwner = owner;
    gSavedStdout = SavedStream("stdout");
    gSavedStderr = savedStderr;
    PySys_SetObject("stdout", stdoutWriter);
    PySys_SetObject("stderr", stderrWriter);
    Py_DECREF(stdoutWriter);
    Py_DECREF(stderrWriter);
    return true;
}

void RemoveScriptOutput(const void* owner)
{
    if (!gOwner || owner != gOwner)
        return;
    // A null stream takes the entry out of sys again, as it was.
    PySys_SetObject("stdout", gSavedStdout);
    PySys_SetObject("stderr", gSavedStderr);
    PyErr_Clear();
    Py_CLEAR(gSavedStdout);
    Py_CLEAR(gSavedStderr);
    gOwner = nullptr;
}

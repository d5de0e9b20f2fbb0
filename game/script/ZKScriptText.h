#pragma once
// Text between the engine and the interpreter. Narrow engine text is UTF-8 and goes to scripts as
// str, undecodable bytes kept by "surrogateescape" so that any byte string survives the round
// trip; wide engine text is UTF-16 and goes to scripts as str as well. Reading back, narrow
// readers take str (as UTF-8) and bytes (as they are); wide readers take str only.
// Callers hold the interpreter's lock.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstring>
#include <deque>
#include <string>

// New reference to a str of the narrow text; never fails for any bytes (null only when out of
// memory, with the error cleared).
PyObject* NewScriptStr(const char* text);
PyObject* NewScriptStr(const char* text, size_t length);
// New reference to a str of the wide text (UTF-16, lone surrogates kept).
PyObject* NewScriptWideStr(const char16_t* text);

// The narrow text of a bytes or str object; null for any other object. For a str the bytes are
// the interpreter's own UTF-8 copy, valid while the object lives; a str that UTF-8 cannot hold
// (escaped bytes) is encoded into `scratch`, valid while the scratch lives.
const char* ScriptNarrowText(PyObject* object, std::deque<std::string>& scratch);
// The wide text of a str object into `out`; false (out unchanged) for any other object.
bool ScriptWideText(PyObject* object, std::u16string& out);
// The narrow text of a bytes or str object, copied; false for any other object.
bool ScriptNarrowCopy(PyObject* object, std::string& out);

// True when the name a script gave (an attribute's, a key's) is the wanted one.
inline bool IsName(const char* name, const char* wanted)
{
    return std::strcmp(name, wanted) == 0;
}

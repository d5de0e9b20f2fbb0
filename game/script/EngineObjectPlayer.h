#pragma once
// The player's side of the engine object "ExtPythonManager": sounds, music, volumes, the screen
// mode and the profiles. The methods go into the engine object's method table; the attribute
// functions are asked by its getattro and setattro before the rest.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

class ZKEngine3;

// The game application an engine object reaches; null while none runs.
ZKEngine3* EngineObjectApp(PyObject* self);

PyObject* EngineMusicChange(PyObject* self, PyObject* args);
PyObject* EngineMusicPause(PyObject* self, PyObject* args);
PyObject* EngineMusicResume(PyObject* self, PyObject* args);
PyObject* EngineSoundPlay(PyObject* self, PyObject* args);
PyObject* EngineSetGroupVolume(PyObject* self, PyObject* args);
PyObject* EngineSetMasterVolume(PyObject* self, PyObject* args);
PyObject* EngineCreateSound(PyObject* self, PyObject* args);
PyObject* EngineSetFullscreenMode(PyObject* self, PyObject* args);
PyObject* EngineProfileCreate(PyObject* self, PyObject* args);
PyObject* EngineProfileDelete(PyObject* self, PyObject* args);
PyObject* EngineProfileSelect(PyObject* self, PyObject* args);

// The profile and volume attributes: a new reference, or null (no error set) for a name that
// is none of them.
PyObject* ReadPlayerAttribute(ZKEngine3* engine, const char* name);
// "profile_data": true when the name was it (the write then done or reported).
bool WritePlayerAttribute(ZKEngine3* engine, const char* name, PyObject* value);

#pragma once
// The script face of the engine object "ExtPythonManager": its method table and its attribute
// access. The interpreter host makes the type record and the one instance; the record's getattro
// and setattro are the two functions below, and every name they do not know as an attribute is
// looked up in the method table.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

// The method table, ended by an empty entry.
PyMethodDef* GetExtPythonManagerMethods();
// tp_getattro and tp_setattro of "ExtPythonManager".
PyObject* ExtPythonManagerGetAttr(PyObject* self, PyObject* name);
int ExtPythonManagerSetAttr(PyObject* self, PyObject* name, PyObject* value);

/*
 * Wraps a host pointer in a script object: the type record is filled during static initialisation,
 * must be readied once the interpreter runs, and only then may objects be made from it.
 */
#include "game/script/ZKPyEngineObject.h"

#include "game/script/EngineObject.h"

#include <cstring>

static void EngineObjectDealloc(PyObject* self)
{
    // The host belongs to the application, not to the script object.
    PyObject_Free(self);
}

static PyTypeObject gEngineObjectType = [] {
    PyTypeObject type;
    // Zeroed first, so that slots left unset are null and PyType_Ready can fill them from the base
    // type.
    std::memset(&type, 0, sizeof(type));
    Py_SET_REFCNT(&type, 1);
    type.tp_name = "ExtPythonManager";
    type.tp_basicsize = sizeof(ZKPyEngineObject);
    type.tp_dealloc = EngineObjectDealloc;
    // The methods and attributes scripts reach (game/script/wrap_ExtPythonManager.cpp).
    type.tp_getattro = ExtPythonManagerGetAttr;
    type.tp_setattro = ExtPythonManagerSetAttr;
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    return type;
}();

bool ReadyEngineObjectType()
{
    return PyType_Ready(&gEngineObjectType) == 0;
}

PyObject* NewEngineObject(ZKExtPythonManager* host)
{
    ZKPyEngineObject* object = PyObject_New(ZKPyEngineObject, &gEngineObjectType);
    if (object)
        object->mHost = host;
    return reinterpret_cast<PyObject*>(object);
}

ZKExtPythonManager* EngineObjectHost(PyObject* object)
{
    // The exact type match guards the cast below, which would otherwise read mHost out of an
    // unrelated object.
    if (!object || Py_TYPE(object) != &gEngineObjectType)
        return nullptr;
    return reinterpret_cast<ZKPyEngineObject*>(object)->mHost;
}

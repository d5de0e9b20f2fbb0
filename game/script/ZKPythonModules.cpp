// Module holders: adding and importing modules, their dicts, and reloading a module with the
// functions fetched from it rebound.
#include "game/script/ZKPythonObject.h"

#include "game/script/ZKScriptGil.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <cstring>

void ZKPythonObject::SetName(const char* name)
{
    // Names are short attribute names; a longer one is cut rather than refused.
    std::strncpy(mName, name ? name : "", sizeof(mName) - 1);
    mName[sizeof(mName) - 1] = '\0';
}

void ZKPythonObject::RegisterChild(ZKPythonObject* function)
{
    if (!mChildren)
        mChildren = new std::vector<ZKPythonObject*>();
    mChildren->push_back(function);
    AddRef();
}

void ZKPythonObject::UnregisterChild(ZKPythonObject* function)
{
    // A module holder that was cleared no longer lists its children; their registration still
    // holds a reference of it, which is given back here all the same.
    if (mChildren)
        mChildren->erase(std::remove(mChildren->begin(), mChildren->end(), function),
                         mChildren->end());
    Release();
}

void ZKPythonObject::AddModule(const char* name)
{
    ZKScriptGil gil;
    ClearUnlocked();
    if (!gil.IsHeld())
        return;
    PyObject* module = PyImport_AddModule(name); // borrowed
    if (!module) {
        PyErr_Clear();
        return;
    }
    Take(module, false);
    mType = kPyTypeModule;
    mChildren = new std::vector<ZKPythonObject*>();
}

bool ZKPythonObject::ImportModule(const char* name)
{
    ZKScriptGil gil;
    ClearUnlocked();
    if (!gil.IsHeld())
        return false;
    PyObject* module = PyImport_ImportModule(name);
    if (!module) {
        PrintPythonError(true);
        return false;
    }
    Take(module, true);
    mType = kPyTypeModule;
    mChildren = new std::vector<ZKPythonObject*>();
    return true;
}

ZKPythonObject* ZKPythonObject::GetDict() const
{
    if (mType != kPyTypeModule || !mObject)
        return nullptr;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return nullptr;
    return NewPythonObjectFrom(PyModule_GetDict(mObject));
}

bool ZKPythonObject::Reload()
{
    if (mType != kPyTypeModule || !mObject)
        return false;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return false;
    PyObject* reloaded = PyImport_ReloadModule(mObject);
    Py_DECREF(mObject);
    mObject = reloaded;
    if (!reloaded)
        return false; // the error stays pending for the caller to print
    // Clearing a function that is gone unregisters it from the very list being walked.
    const std::vector<ZKPythonObject*> children = mChildren ? *mChildren : std::vector<ZKPythonObject*>();
    for (ZKPythonObject* function : children) {
        PyObject* fresh = PyObject_GetAttrString(reloaded, function->mName);
        if (fresh) {
            Py_XDECREF(function->mObject);
            function->mObject = fresh;
            function->mKept.reset();
        } else {
            PyErr_Clear();
            zk::os::DebugOutput("Function not found\n");
            function->ClearUnlocked();
        }
    }
    return false;
}

#pragma once
// The script objects behind the script widget types. A wrapper points to its native object and
// never owns it: the native object is destroyed by the script's "Reset" or with its engine
// parent, and either way it clears the wrapper's pointer first, so a wrapper that scripts still
// hold after that reads as dead instead of reaching freed memory.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

class ZKPyWidgetBrotherInterface;

struct ZKPyWrapper {
    PyObject_HEAD
    ZKPyWidgetBrotherInterface* mObject;

    // Frees the wrapper's memory; the native object is not touched.
    static void Dealloc(PyObject* self);
    // Attribute access of every wrapper type, forwarded to the native object.
    static PyObject* TypeGetAttr(PyObject* self, PyObject* name);
    static int TypeSetAttr(PyObject* self, PyObject* name, PyObject* value);
};

// One script type: its static type record and its method table. Types are told apart by their
// record's identity, never by name, so a script class that borrows a name is just an object.
class ZKPyWrapperType {
public:
    // widget: the type belongs to the widget types that "AddWidget" and friends take.
    ZKPyWrapperType(const char* name, PyMethodDef* methods, bool widget);

    ZKPyWrapperType(const ZKPyWrapperType&) = delete;
    ZKPyWrapperType& operator=(const ZKPyWrapperType&) = delete;

    const char* GetName() const { return mName; }
    PyMethodDef* GetMethods() const { return mMethods; }
    bool IsWidgetType() const { return mWidget; }

    // Readies the record on first use. Called with the interpreter's lock held.
    bool Ready();
    // A new wrapper (one reference) with a null pointer; null with an error set when the
    // interpreter has no memory left.
    PyObject* MakeWrapper();
    bool IsTypeOf(PyObject* object) const;

    // The script type of an object, or null when it is no wrapper of ours.
    static ZKPyWrapperType* Of(PyObject* object);

private:
    PyTypeObject mType;
    const char* mName;
    PyMethodDef* mMethods;
    bool mWidget;
    bool mReady = false;
};

// The live wrapper of a widget type and its native object, or null (for any other object, a
// wrapper of another kind, or a dead one).
ZKPyWidgetBrotherInterface* GetLiveWidgetWrapper(PyObject* object);

// The live script widget a method was handed, or null. Anything that is no script widget is
// reported on the interpreter's standard error stream, as is a widget that is gone (after a
// script-stack report), unless `quietWhenGone`.
ZKPyWidgetBrotherInterface* WidgetArgument(PyObject* object, const char* method,
                                           bool quietWhenGone = false);

// Binds a native object just made to a new wrapper of the type and hands the script a reference
// of its own. When no wrapper can be made the object is destroyed and the answer is None.
PyObject* BindNewScriptObject(ZKPyWidgetBrotherInterface* object, ZKPyWrapperType& type);

// A bound method of `self` from the table (ended by a null name), or null with the attribute
// error below set. Shared by every script type of the engine.
PyObject* FindScriptMethod(PyMethodDef* table, PyObject* self, PyObject* name);
// "Reset", the same for every script type: destroys the native object; None.
PyObject* ScriptReset(PyObject* self, PyObject* args);
// A method kept for the game's scripts that takes any arguments and does nothing; None.
PyObject* ScriptDoNothing(PyObject* self, PyObject* args);
// The native object of a wrapper whose method runs; null, reported with the method's name, when
// the object is gone.
ZKPyWidgetBrotherInterface* LiveObjectOrReport(PyObject* self, const char* method);
// The same as the native class of the method's script type: only wrappers of that type reach
// its methods, so the object is one.
template <class Native>
Native* LiveObject(PyObject* self, const char* method)
{
    return static_cast<Native*>(LiveObjectOrReport(self, method));
}

// Sets AttributeError "'<type>' object has no attribute '<name>'" and returns -1.
int SetNoAttributeError(const char* typeName, const char* name);

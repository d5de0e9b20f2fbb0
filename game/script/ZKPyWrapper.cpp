/*
 * Gives scripts Python objects that stand for native widgets and stay usable after the widget is
 * gone. A type record registers itself when constructed and is readied when its first wrapper is
 * made; BindNewScriptObject then ties a native object to a wrapper and hands the script a
 * reference. Attribute reads and writes go through the wrapper's pointer to the native object, and
 * a null pointer is the one sign of a dead wrapper. Dead access is printed and answered with None
 * or a dropped write, so no exception reaches the script. Interpreter calls here rely on the
 * caller holding the lock.
 */
#include "game/script/ZKPyWrapper.h"

#include "engine/core/GameSeam.h"
#include "game/script/ZKPyWidgetBrotherInterface.h"
#include "game/script/ZKPythonObject.h"
#include "game/script/ZKScriptText.h"

#include <vector>

namespace {

// Every script type record made so far, for telling wrappers apart from other objects.
std::vector<ZKPyWrapperType*>& KnownTypes()
{
    // A function-local static is built on first use, so type records constructed during static
    // initialisation in other source files can register in whatever order they run.
    static std::vector<ZKPyWrapperType*> types;
    return types;
}

// A script reached a wrapper whose widget is gone: the script stack, then what happened.
void ReportDead(PyObject* self, PyObject* name, const char* outcome)
{
    ScriptFullTraceback();
    PyErr_Format(PyExc_ValueError, "this %s was reset: '%S' %s", Py_TYPE(self)->tp_name, name,
                 outcome);
    PrintPythonError(true);
}

} // namespace

ZKPyWrapperType::ZKPyWrapperType(const char* name, PyMethodDef* methods, bool widget)
    : mType{}, mName(name), mMethods(methods), mWidget(widget)
{
    // A static record: its own count keeps it alive for good.
    Py_SET_REFCNT(reinterpret_cast<PyObject*>(&mType), 1);
    // The record keeps this pointer, not a copy, so the name must live as long as the type.
    // tp_methods stays empty because TypeGetAttr searches the method table itself.
    mType.tp_name = name;
    mType.tp_basicsize = sizeof(ZKPyWrapper);
    mType.tp_itemsize = 0;
    mType.tp_dealloc = &ZKPyWrapper::Dealloc;
    mType.tp_getattro = &ZKPyWrapper::TypeGetAttr;
    mType.tp_setattro = &ZKPyWrapper::TypeSetAttr;
    // Only the engine makes these objects; scripts can neither call the type nor derive from it.
    mType.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION;
    // Entries are raw pointers and are not removed here, so a type object must outlive every later
    // lookup.
    KnownTypes().push_back(this);
}

bool ZKPyWrapperType::Ready()
{
    // A failed attempt leaves mReady false, so the next call tries again.
    if (!mReady)
        mReady = PyType_Ready(&mType) == 0;
    return mReady;
}

PyObject* ZKPyWrapperType::MakeWrapper()
{
    if (!Ready())
        return nullptr;
    ZKPyWrapper* wrapper = PyObject_New(ZKPyWrapper, &mType);
    if (wrapper == nullptr)
        return nullptr;
    // PyObject_New fills in only the object header; without this line the attribute functions
    // would read an uninitialised pointer.
    wrapper->mObject = nullptr;
    return reinterpret_cast<PyObject*>(wrapper);
}

bool ZKPyWrapperType::IsTypeOf(PyObject* object) const
{
    // An exact comparison is enough because the type flags rule out subclasses.
    return object != nullptr && Py_TYPE(object) == &mType;
}

ZKPyWrapperType* ZKPyWrapperType::Of(PyObject* object)
{
    for (ZKPyWrapperType* type : KnownTypes())
        if (type->IsTypeOf(object))
            return type;
    return nullptr;
}

void ZKPyWrapper::Dealloc(PyObject* self)
{
    reinterpret_cast<ZKPyWrapper*>(self)->mObject = nullptr;
    // Pairs with PyObject_New. The type is static, so the instance holds no counted reference to
    // it that must be given back.
    PyObject_Free(self);
}

PyObject* ZKPyWrapper::TypeGetAttr(PyObject* self, PyObject* name)
{
    ZKPyWidgetBrotherInterface* object = reinterpret_cast<ZKPyWrapper*>(self)->mObject;
    if (object != nullptr)
        return object->GetScriptAttr(self, name);
    // A dead wrapper keeps its methods, which do nothing, so that scripts tidying up after
    // themselves ("Reset" twice, "RemoveWidget") go on; every other name reads as None.
    ZKPyWrapperType* type = ZKPyWrapperType::Of(self);
    if (type != nullptr) {
        PyObject* method = FindScriptMethod(type->GetMethods(), self, name);
        if (method != nullptr)
            return method;
        // FindScriptMethod left an AttributeError pending; returning None with an error still set
        // would make the interpreter raise a SystemError.
        PyErr_Clear();
    }
    ReportDead(self, name, "reads as None");
    Py_RETURN_NONE;
}

// The interpreter passes a null value for "del", so deletions take this path too.
int ZKPyWrapper::TypeSetAttr(PyObject* self, PyObject* name, PyObject* value)
{
    ZKPyWidgetBrotherInterface* object = reinterpret_cast<ZKPyWrapper*>(self)->mObject;
    if (object != nullptr)
        return object->SetScriptAttr(self, name, value);
    // Writes to a widget that is gone are dropped.
    ReportDead(self, name, "is not written");
    // Zero tells the interpreter the assignment succeeded, so the script carries on.
    return 0;
}

ZKPyWidgetBrotherInterface* GetLiveWidgetWrapper(PyObject* object)
{
    ZKPyWrapperType* type = ZKPyWrapperType::Of(object);
    if (type == nullptr || !type->IsWidgetType())
        return nullptr;
    return reinterpret_cast<ZKPyWrapper*>(object)->mObject;
}

ZKPyWidgetBrotherInterface* WidgetArgument(PyObject* object, const char* method, bool quietWhenGone)
{
    ZKPyWrapperType* type = ZKPyWrapperType::Of(object);
    if (type == nullptr || !type->IsWidgetType()) {
        PyErr_Format(PyExc_TypeError, "%s: a script widget is needed, not %.50s", method,
                     Py_TYPE(object)->tp_name);
        PrintPythonError(true);
        return nullptr;
    }
    ZKPyWidgetBrotherInterface* widget = reinterpret_cast<ZKPyWrapper*>(object)->mObject;
    // The flag silences only a widget that is gone; an object of the wrong type was already
    // reported above.
    if (widget == nullptr && !quietWhenGone) {
        ScriptFullTraceback();
        PyErr_Format(PyExc_ValueError, "%s: the widget was reset", method);
        PrintPythonError(true);
    }
    return widget;
}

PyObject* BindNewScriptObject(ZKPyWidgetBrotherInterface* object, ZKPyWrapperType& type)
{
    ZKPythonObject* holder = object->Bind(type);
    if (holder == nullptr) {
        delete object;
        Py_RETURN_NONE;
    }
    // The holder keeps its own reference, and the script gets a second one.
    return holder->NewRef();
}

PyObject* ScriptReset(PyObject* self, PyObject* args)
{
    ZKPyWidgetBrotherInterface* object = reinterpret_cast<ZKPyWrapper*>(self)->mObject;
    if (object != nullptr)
        object->Destroy();
    Py_RETURN_NONE;
}

PyObject* ScriptDoNothing(PyObject* self, PyObject* args)
{
    Py_RETURN_NONE;
}

ZKPyWidgetBrotherInterface* LiveObjectOrReport(PyObject* self, const char* method)
{
    // Checked at call time, since a script can store a bound method and call it after the widget
    // was reset.
    ZKPyWidgetBrotherInterface* object = reinterpret_cast<ZKPyWrapper*>(self)->mObject;
    if (object == nullptr) {
        ScriptFullTraceback();
        PyErr_Format(PyExc_ValueError, "this %s was reset: %s does nothing",
                     Py_TYPE(self)->tp_name, method);
        PrintPythonError(true);
    }
    return object;
}

PyObject* FindScriptMethod(PyMethodDef* table, PyObject* self, PyObject* name)
{
    const char* wanted = PyUnicode_Check(name) ? PyUnicode_AsUTF8(name) : nullptr;
    if (wanted == nullptr) {
        // PyUnicode_AsUTF8 fails on text such as a lone surrogate; its encoding error is replaced
        // by the AttributeError that attribute lookup expects.
        PyErr_Clear();
        PyErr_Format(PyExc_AttributeError, "'%s' object has no attribute '%S'",
                     Py_TYPE(self)->tp_name, name);
        return nullptr;
    }
    // The bound method made below keeps a pointer to its table entry, so tables must outlive the
    // methods handed out; it also holds a reference to self.
    for (PyMethodDef* method = table; method != nullptr && method->ml_name != nullptr; ++method)
        if (IsName(method->ml_name, wanted))
            return PyCFunction_New(method, self);
    SetNoAttributeError(Py_TYPE(self)->tp_name, wanted);
    return nullptr;
}

int SetNoAttributeError(const char* typeName, const char* name)
{
    PyErr_Format(PyExc_AttributeError, "'%s' object has no attribute '%s'", typeName, name);
    return -1;
}

/*
 * Wraps one interpreter value in a counted holder. Constructors and Take store a reference
 * together with the type code from ClassifyPythonObject, and conversions, calls and attribute
 * writes later branch on that stored code instead of testing the object again. Take and Assign
 * both go through ClearUnlocked, which drops the old value along with its registration, children
 * list, name and kept text. Conversions, calls and attribute operations test that the
 * interpreter's lock is really held before they touch the object, and otherwise give an empty or
 * failure result.
 */
#include "game/script/ZKPythonObject.h"

#include "game/script/ZKScriptGil.h"
#include "game/script/ZKScriptText.h"

#include <climits>
#include <cmath>
#include <utility>

std::atomic<bool> gPythonAlive{false};
ZKPythonObject* gPyNone = nullptr;

int ClassifyPythonObject(PyObject* object)
{
    if (!object)
        return kPyTypeNone;
    // Later tests win, so a callable int or tuple subclass is a callable, a callable dict or
    // list subclass is still a dict or list.
    int type = kPyTypeOther;
    if (PyLong_Check(object)) {
        // 3000000000 stays "other" on every platform: a 64-bit long fails the range test, a 32-bit
        // long sets overflow to 1. A bool is an int subclass, so True counts as an int.
        int overflow = 0;
        const long value = PyLong_AsLongAndOverflow(object, &overflow);
        // -1 is both a legal value and the error mark, so only a pending error tells them apart.
        if (value == -1 && PyErr_Occurred())
            PyErr_Clear();
        else if (overflow == 0 && value >= INT_MIN && value <= INT_MAX)
            type = kPyTypeInt;
    }
    if (PyFloat_Check(object))
        type = kPyTypeFloat;
    if (PyBytes_Check(object))
        type = kPyTypeString;
    if (PyUnicode_Check(object))
        type = kPyTypeUnicode;
    if (PyTuple_Check(object))
        type = kPyTypeTuple;
    if (PyCallable_Check(object))
        type = kPyTypeCallable;
    if (PyModule_Check(object))
        type = kPyTypeModule;
    if (object == Py_None)
        type = kPyTypeNone;
    if (PyDict_Check(object))
        type = kPyTypeDict;
    if (PyList_Check(object))
        type = kPyTypeList;
    return type;
}

ZKPythonObject::ZKPythonObject()
    : mType(kPyTypeNone), mObject(nullptr), mOwner(nullptr), mChildren(nullptr)
{
    mName[0] = '\0';
}

// The empty constructor runs first because Take begins by clearing, which reads mOwner, mObject
// and mChildren. The caller keeps its own reference.
ZKPythonObject::ZKPythonObject(PyObject* object) : ZKPythonObject()
{
    ZKScriptGil gil;
    if (gil.IsHeld())
        Take(object, false);
}

ZKPythonObject::ZKPythonObject(const ZKPythonObject& other) : ZKPythonObject()
{
    Assign(other);
}

ZKPythonObject::ZKPythonObject(int value) : ZKPythonObject()
{
    ZKScriptGil gil;
    // PyLong_FromLong returns a new reference, so the holder takes it over instead of adding
    // another; the float and text constructors do the same.
    if (gil.IsHeld())
        Take(PyLong_FromLong(value), true);
}

ZKPythonObject::ZKPythonObject(double value) : ZKPythonObject()
{
    ZKScriptGil gil;
    if (gil.IsHeld())
        Take(PyFloat_FromDouble(value), true);
}

ZKPythonObject::ZKPythonObject(const char16_t* text) : ZKPythonObject()
{
    ZKScriptGil gil;
    if (gil.IsHeld())
        Take(NewScriptWideStr(text), true);
}

ZKPythonObject::ZKPythonObject(const char* text) : ZKPythonObject()
{
    ZKScriptGil gil;
    if (gil.IsHeld())
        Take(NewScriptStr(text), true);
}

ZKPythonObject::~ZKPythonObject()
{
    Clear();
}

ZKPythonObject& ZKPythonObject::operator=(const ZKPythonObject& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

// The caller holds the interpreter's lock. A null object, as left by a failed creation, makes the
// holder empty and clears the pending error.
void ZKPythonObject::Take(PyObject* object, bool stealReference)
{
    ClearUnlocked();
    if (!object) {
        PyErr_Clear();
        return;
    }
    if (!stealReference)
        Py_INCREF(object);
    mObject = object;
    mType = ClassifyPythonObject(object);
}

void ZKPythonObject::Clear()
{
    ZKScriptGil gil;
    ClearUnlocked();
}

void ZKPythonObject::ClearUnlocked()
{
    if (mOwner) {
        ZKPythonObject* owner = mOwner;
        // Emptied before the call, so the owner already finds this holder detached.
        mOwner = nullptr;
        owner->UnregisterChild(this);
    }
    // Once the interpreter has stopped, the reference is only forgotten: giving it back would
    // touch freed memory.
    if (mObject && gPythonAlive.load())
        Py_DECREF(mObject);
    mObject = nullptr;
    delete mChildren;
    mChildren = nullptr;
    mName[0] = '\0';
    mType = kPyTypeNone;
    // Every pointer handed out from the kept text ends here.
    mKept.reset();
}

void ZKPythonObject::Assign(const ZKPythonObject& other)
{
    ZKScriptGil gil;
    if (&other == this)
        return;
    // The new value gets its reference before the old one is dropped, because dropping can run
    // script finalisers that may change the other holder.
    PyObject* object = other.mObject;
    const int type = other.mType;
    if (object && gil.IsHeld())
        Py_INCREF(object);
    ClearUnlocked();
    // No reference was taken without the lock, so the holder stays empty rather than keep a
    // pointer it does not own.
    if (!gil.IsHeld())
        return;
    mObject = object;
    mType = object ? type : kPyTypeNone;
}

PyObject* ZKPythonObject::NewRef() const
{
    ZKScriptGil gil;
    if (!mObject || !gil.IsHeld())
        return nullptr;
    Py_INCREF(mObject);
    return mObject;
}

bool ZKPythonObject::IsSet() const
{
    return mObject && mObject != Py_None;
}

// Truncation toward zero that stays defined for every double: NaN is no number, the rest clamps.
int TruncatePythonFloat(double value)
{
    if (std::isnan(value))
        return kPyNotANumber;
    // NaN had to leave first, since it fails both range tests and would reach the cast, which is
    // undefined for it. In range, 3.7 gives 3 and -3.7 gives -3.
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

int ZKPythonObject::AsInt() const
{
    if (!mObject)
        return kPyNotANumber;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return kPyNotANumber;
    // The int code is given only to values that fit in 32 bits, so the cast loses nothing. A real
    // -10000 looks like the failure value; GetType tells them apart.
    if (mType == kPyTypeInt)
        return static_cast<int>(PyLong_AsLong(mObject));
    if (mType == kPyTypeFloat)
        return TruncatePythonFloat(PyFloat_AsDouble(mObject));
    return kPyNotANumber;
}

float ZKPythonObject::AsFloat() const
{
    if (!mObject)
        return static_cast<float>(kPyNotANumber);
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return static_cast<float>(kPyNotANumber);
    if (mType == kPyTypeFloat)
        return static_cast<float>(PyFloat_AsDouble(mObject));
    // Large ints are rounded, as a float keeps 24 significant bits: 16777217 becomes 16777216.
    if (mType == kPyTypeInt)
        return static_cast<float>(PyLong_AsLong(mObject));
    return static_cast<float>(kPyNotANumber);
}

const char* ZKPythonObject::AsString()
{
    if (mType != kPyTypeString && mType != kPyTypeUnicode)
        return nullptr;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return nullptr;
    return ScriptNarrowText(mObject, Kept().narrow);
}

const char16_t* ZKPythonObject::AsUnicode()
{
    if (mType != kPyTypeUnicode)
        return nullptr;
    // A str is immutable, so its wide copy made once serves every later call.
    if (mKept && !mKept->wide.empty())
        return mKept->wide.front().c_str();
    ZKScriptGil gil;
    std::u16string wide;
    if (!gil.IsHeld() || !ScriptWideText(mObject, wide))
        return nullptr;
    return KeepText(std::move(wide));
}

ZKPythonObject::KeptText& ZKPythonObject::Kept()
{
    if (!mKept)
        mKept = std::make_unique<KeptText>();
    return *mKept;
}

const char* ZKPythonObject::KeepText(std::string text)
{
    std::deque<std::string>& narrow = Kept().narrow;
    // A deque leaves its elements in place when it grows, so text pointers given out earlier stay
    // valid.
    narrow.push_back(std::move(text));
    return narrow.back().c_str();
}

const char16_t* ZKPythonObject::KeepText(std::u16string text)
{
    std::deque<std::u16string>& wide = Kept().wide;
    wide.push_back(std::move(text));
    return wide.back().c_str();
}

ZKPythonObject* ZKPythonObject::GetAttr(const char* name) const
{
    if (!mObject) {
        // The shared holder is raised so that the caller can release this result like a new one.
        if (gPyNone)
            gPyNone->AddRef();
        return gPyNone;
    }
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return nullptr;
    PyObject* attribute = PyObject_GetAttrString(mObject, name);
    if (!attribute) {
        PyErr_Clear();
        return nullptr;
    }
    ZKPythonObject* holder = new ZKPythonObject();
    holder->Take(attribute, true);
    return holder;
}

bool ZKPythonObject::SetAttr(const char* name, const ZKPythonObject& value)
{
    if (mType == kPyTypeNone || !mObject)
        return false;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return false;
    // An empty holder is stored as None, because a null value would delete the attribute.
    if (PyObject_SetAttrString(mObject, name, value.mObject ? value.mObject : Py_None) == 0)
        return true;
    PyErr_Clear();
    return false;
}

ZKPythonObject ZKPythonObject::CallFunction(const ZKPythonObject* args) const
{
    ZKScriptGil gil;
    ZKPythonObject result;
    if (!gil.IsHeld())
        return result;
    // Something not callable answers the int 0, while a call that raised answers an empty holder,
    // so callers can tell the two apart.
    if (mType != kPyTypeCallable || !mObject) {
        result.Take(PyLong_FromLong(0), true);
        return result;
    }
    // An empty args holder also means a call without arguments. A value that is not a tuple raises
    // a TypeError, printed like an error of the function itself.
    PyObject* returned = PyObject_CallObject(mObject, args ? args->mObject : nullptr);
    if (returned)
        result.Take(returned, true);
    else
        PrintPythonError(true);
    return result;
}

ZKPythonObject* NewPythonObject()
{
    return new ZKPythonObject();
}

ZKPythonObject* NewPythonObjectFrom(PyObject* object)
{
    return new ZKPythonObject(object);
}

ZKPythonObject* NewPythonInt(int value)
{
    return new ZKPythonObject(value);
}

ZKPythonObject* NewPythonFloat(double value)
{
    return new ZKPythonObject(value);
}

#include "game/script/ZKPythonObject.h"

#include "game/script/ZKScriptGil.h"
#include "game/script/ZKScriptText.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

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
        int overflow = 0;
        const long value = PyLong_AsLongAndOverflow(object, &overflow);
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
        mOwner = nullptr;
        owner->UnregisterChild(this);
    }
    if (mObject && gPythonAlive.load())
        Py_DECREF(mObject);
    mObject = nullptr;
    delete mChildren;
    mChildren = nullptr;
    mName[0] = '\0';
    mType = kPyTypeNone;
    mKept.reset();
}

void ZKPythonObject::Assign(const ZKPythonObject& other)
{
    ZKScriptGil gil;
    if (&other == this)
        return;
    PyObject* object = other.mObject;
    const int type = other.mType;
    if (object && gil.IsHeld())
        Py_INCREF(object);
    ClearUnlocked();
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
    if (mType != kPyTypeCallable || !mObject) {
        result.Take(PyLong_FromLong(0), true);
        return result;
    }
    PyObject* returned = PyObject_CallObject(mObject, args ? args->mObject : nullptr);
    if (returned)
        result.Take(returned, true);
    else
        PrintPythonError(true);
    return result;
}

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

void ZKPythonObject::NewList(int size)
{
    ZKScriptGil gil;
    ClearUnlocked();
    if (!gil.IsHeld())
        return;
    PyObject* list = PyList_New(std::max(size, 0));
    if (!list) {
        PyErr_Clear();
        return;
    }
    // A list slot must never be left unset: scripts reading it would crash the interpreter.
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
        Py_INCREF(Py_None);
        PyList_SET_ITEM(list, i, Py_None);
    }
    Take(list, true);
}

int ZKPythonObject::ListSize() const
{
    if (mType != kPyTypeList || !mObject)
        return -1;
    ZKScriptGil gil;
    return gil.IsHeld() ? static_cast<int>(PyList_Size(mObject)) : -1;
}

// Stores a new reference in a list slot when the index is inside the list; drops it otherwise.
static void StoreListItem(PyObject* list, int index, PyObject* item)
{
    if (!item) {
        PyErr_Clear();
        return;
    }
    if (index < 0 || index >= PyList_Size(list)) {
        Py_DECREF(item);
        return;
    }
    PyList_SetItem(list, index, item); // steals the item
}

static void AppendListItem(PyObject* list, PyObject* item)
{
    if (!item) {
        PyErr_Clear();
        return;
    }
    if (PyList_Append(list, item) != 0)
        PyErr_Clear();
    Py_DECREF(item);
}

// Runs the statement with the lock held when this holder is a list.
#define ZK_WITH_LIST(statement)                                                                    \
    do {                                                                                           \
        if (mType != kPyTypeList || !mObject)                                                      \
            return;                                                                                \
        ZKScriptGil gil;                                                                           \
        if (gil.IsHeld())                                                                          \
            statement;                                                                             \
    } while (0)

static PyObject* NewItemRef(const ZKPythonObject& value)
{
    PyObject* object = value.Get() ? value.Get() : Py_None;
    Py_INCREF(object);
    return object;
}

void ZKPythonObject::ListSetItem(int index, int value) { ZK_WITH_LIST(StoreListItem(mObject, index, PyLong_FromLong(value))); }
void ZKPythonObject::ListSetItem(int index, double value) { ZK_WITH_LIST(StoreListItem(mObject, index, PyFloat_FromDouble(value))); }
void ZKPythonObject::ListSetItem(int index, const char* value) { ZK_WITH_LIST(StoreListItem(mObject, index, NewScriptStr(value))); }
void ZKPythonObject::ListSetItem(int index, const char16_t* value) { ZK_WITH_LIST(StoreListItem(mObject, index, NewScriptWideStr(value))); }
void ZKPythonObject::ListSetItem(int index, const ZKPythonObject& value) { ZK_WITH_LIST(StoreListItem(mObject, index, NewItemRef(value))); }
void ZKPythonObject::ListAppend(int value) { ZK_WITH_LIST(AppendListItem(mObject, PyLong_FromLong(value))); }
void ZKPythonObject::ListAppend(double value) { ZK_WITH_LIST(AppendListItem(mObject, PyFloat_FromDouble(value))); }
void ZKPythonObject::ListAppend(const char* value) { ZK_WITH_LIST(AppendListItem(mObject, NewScriptStr(value))); }
void ZKPythonObject::ListAppend(const ZKPythonObject& value) { ZK_WITH_LIST(AppendListItem(mObject, NewItemRef(value))); }

#undef ZK_WITH_LIST

ZKPythonObject* ZKPythonObject::ListGetItem(int index) const
{
    ZKPythonObject out;
    if (!ListGetItem(index, out))
        return nullptr;
    return new ZKPythonObject(out);
}

bool ZKPythonObject::ListGetItem(int index, ZKPythonObject& out) const
{
    if (mType != kPyTypeList || !mObject)
        return false;
    ZKScriptGil gil;
    if (!gil.IsHeld() || index < 0 || index >= PyList_Size(mObject))
        return false;
    out.Take(PyList_GetItem(mObject, index), false);
    return true;
}

void ZKPythonObject::NewDict()
{
    ZKScriptGil gil;
    ClearUnlocked();
    if (gil.IsHeld())
        Take(PyDict_New(), true);
}

ZKPythonObject* ZKPythonObject::DictKeys() const
{
    ZKPythonObject out;
    return DictKeys(out) ? new ZKPythonObject(out) : nullptr;
}

bool ZKPythonObject::DictKeys(ZKPythonObject& out) const
{
    if (mType != kPyTypeDict || !mObject)
        return false;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return false;
    out.Take(PyDict_Keys(mObject), true);
    return true;
}

ZKPythonObject* ZKPythonObject::DictItems() const
{
    if (mType != kPyTypeDict || !mObject)
        return nullptr;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return nullptr;
    ZKPythonObject* items = new ZKPythonObject();
    items->Take(PyDict_Items(mObject), true);
    return items;
}

bool ZKPythonObject::IsDictLike() const
{
    return (mType == kPyTypeDict || mType == kPyTypeOther) && mObject;
}

// Looks the key up when this holds a dict; any other object, a missing or an unhashable key
// gives an empty `out`. The caller holds the lock.
bool ZKPythonObject::DictLookup(PyObject* key, ZKPythonObject& out) const
{
    out.ClearUnlocked();
    if (!key || !PyDict_Check(mObject))
        return true;
    PyObject* value = PyDict_GetItemWithError(mObject, key); // borrowed
    if (value)
        out.Take(value, false);
    else
        PyErr_Clear();
    return true;
}

bool ZKPythonObject::DictGetItem(const ZKPythonObject& key, ZKPythonObject& out) const
{
    if (!IsDictLike())
        return false;
    ZKScriptGil gil;
    return gil.IsHeld() && DictLookup(key.mObject, out);
}

bool ZKPythonObject::DictGetItem(const char* key, ZKPythonObject& out) const
{
    if (!IsDictLike())
        return false;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return false;
    PyObject* keyObject = NewScriptStr(key);
    DictLookup(keyObject, out);
    Py_XDECREF(keyObject);
    return true;
}

ZKPythonObject* ZKPythonObject::DictGetItem(PyObject* key) const
{
    if (!IsDictLike())
        return nullptr;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return nullptr;
    ZKPythonObject* out = new ZKPythonObject();
    DictLookup(key, *out);
    return out;
}

// Builds a temporary key object under the lock and looks it up.
template <typename MakeKey>
static ZKPythonObject* LookUpMadeKey(const ZKPythonObject& dict, MakeKey makeKey)
{
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return nullptr;
    PyObject* key = makeKey();
    ZKPythonObject* out = dict.DictGetItem(key);
    Py_XDECREF(key);
    return out;
}

ZKPythonObject* ZKPythonObject::DictGetItem(const ZKPythonObject& key) const { return DictGetItem(key.mObject); }
ZKPythonObject* ZKPythonObject::DictGetItem(int key) const
{
    return IsDictLike() ? LookUpMadeKey(*this, [key] { return PyLong_FromLong(key); }) : nullptr;
}
ZKPythonObject* ZKPythonObject::DictGetItem(double key) const
{
    return IsDictLike() ? LookUpMadeKey(*this, [key] { return PyFloat_FromDouble(key); }) : nullptr;
}
ZKPythonObject* ZKPythonObject::DictGetItem(const char* key) const
{
    return IsDictLike() ? LookUpMadeKey(*this, [key] { return NewScriptStr(key); }) : nullptr;
}

void ZKPythonObject::DictSetItem(const ZKPythonObject& key, const ZKPythonObject& value)
{
    if (mType != kPyTypeDict || !mObject || !key.mObject)
        return;
    ZKScriptGil gil;
    if (gil.IsHeld() && PyDict_SetItem(mObject, key.mObject, value.mObject ? value.mObject : Py_None) != 0)
        PyErr_Clear(); // an unhashable key
}

void ZKPythonObject::DictDelItem(const ZKPythonObject& key)
{
    if (mType != kPyTypeDict || !mObject || !key.mObject)
        return;
    ZKScriptGil gil;
    if (gil.IsHeld() && PyDict_DelItem(mObject, key.mObject) != 0)
        PyErr_Clear(); // a missing or unhashable key
}

int ZKPythonObject::TupleSize() const
{
    if (mType != kPyTypeTuple || !mObject)
        return 0;
    ZKScriptGil gil;
    return gil.IsHeld() ? static_cast<int>(PyTuple_Size(mObject)) : 0;
}

ZKPythonObject* ZKPythonObject::TupleGetItem(int index) const
{
    if (mType != kPyTypeTuple || !mObject)
        return nullptr;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return nullptr;
    ZKPythonObject* out = new ZKPythonObject();
    if (index >= 0 && index < PyTuple_Size(mObject))
        out->Take(PyTuple_GetItem(mObject, index), false);
    return out;
}

void ZKPythonObject::TupleSetItem(int index, const ZKPythonObject& value)
{
    if (mType != kPyTypeTuple || !mObject)
        return;
    ZKScriptGil gil;
    if (!gil.IsHeld() || index < 0 || index >= PyTuple_Size(mObject))
        return;
    // A tuple is only filled while nobody else shares it; setting a shared one fails cleanly.
    if (PyTuple_SetItem(mObject, index, NewItemRef(value)) != 0)
        PyErr_Clear();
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

// Lists, dicts and tuples through their holders: every operation checks the holder's type and
// answers a mismatch or an interpreter error with its failure value, never a pending error.
#include "game/script/ZKPythonObject.h"

#include "game/script/ZKScriptGil.h"
#include "game/script/ZKScriptText.h"

#include <algorithm>

// The old content is dropped first, so a failure leaves the holder empty. A negative size counts
// as zero: NewList(-3) gives an empty list, NewList(3) gives three Nones.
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
        // PyList_SET_ITEM steals a reference, so each slot needs one of its own.
        Py_INCREF(Py_None);
        PyList_SET_ITEM(list, i, Py_None);
    }
    // True marks a new reference that passes to the holder; borrowed ones are taken with false.
    Take(list, true);
}

// Gives -1 for a holder that is no list or when the lock is not held, which keeps failure apart
// from the 0 of an empty list.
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
    // A null item means the conversion failed. Clearing the error keeps it from surfacing in a
    // later, unrelated interpreter call.
    if (!item) {
        PyErr_Clear();
        return;
    }
    // Negative indexes do not count from the end as they do in scripts: a list of three takes 0 to
    // 2, while -1 and 3 are ignored. The item was handed over by the caller, so it must be
    // released here.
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
    // Unlike PyList_SetItem, PyList_Append adds a reference of its own, so ours is given back
    // whether or not it succeeded.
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

// An empty holder is stored as None. The extra reference is the one that the storing functions
// steal or release.
static PyObject* NewItemRef(const ZKPythonObject& value)
{
    PyObject* object = value.Get() ? value.Get() : Py_None;
    Py_INCREF(object);
    return object;
}

// The macro pastes the conversion in after the lock check, so the Python object is created under
// the lock, and not at all when the holder is no list. The overload decides the script type: 2 is
// stored as an int, 2.0 as a float.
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

// Gives null for a bad index or a holder that is no list; otherwise a new holder that belongs to
// the caller.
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
    // On failure `out` is left as it was, so callers must test the result before reading it.
    if (!gil.IsHeld() || index < 0 || index >= PyList_Size(mObject))
        return false;
    // PyList_GetItem returns a borrowed reference, hence false.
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
    // PyDict_Keys builds a new list, a snapshot that later changes to the dict do not alter.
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
    // A new list of (key, value) tuples: a dict {1: 'a'} gives [(1, 'a')].
    items->Take(PyDict_Items(mObject), true);
    return items;
}

// Objects classed as "other" pass too. DictLookup then tests the real object, so one that is no
// dict reads as having no such key instead of failing.
bool ZKPythonObject::IsDictLike() const
{
    return (mType == kPyTypeDict || mType == kPyTypeOther) && mObject;
}

// Looks the key up when this holds a dict; any other object, a missing or an unhashable key
// gives an empty `out`. The caller holds the lock.
bool ZKPythonObject::DictLookup(PyObject* key, ZKPythonObject& out) const
{
    // Emptied before the search, so a missing key cannot leave an earlier result behind.
    out.ClearUnlocked();
    if (!key || !PyDict_Check(mObject))
        return true;
    // Null means either a missing key, with no error set, or a failed lookup, such as a list used
    // as key, with a TypeError set. Clearing the error treats both as not found.
    PyObject* value = PyDict_GetItemWithError(mObject, key); // borrowed
    if (value)
        out.Take(value, false);
    else
        PyErr_Clear();
    return true;
}

// True means that the lookup ran, not that the key was found; an empty `out` tells the caller it
// was missing.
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
    // The key was made only for this lookup and may be null if the text could not be converted.
    Py_XDECREF(keyObject);
    return true;
}

// Null means no dict-like object or no lock. A missing key still gives a new, empty holder, which
// the caller must dispose of as well.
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
    // Held from before the key is made until after it is released; the nested lookup takes the
    // lock again for itself.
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
// Python treats equal numbers as the same key, so 1.0 finds an entry stored under the int 1.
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
    // Writing needs a holder typed as a dict, stricter than reading. An empty key is ignored,
    // while an empty value is stored as None. PyDict_SetItem adds its own references, so none are
    // taken here.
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

// Returns 0 on a mismatch, where ListSize returns -1, so the result alone does not tell an empty
// tuple from a holder of another type.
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
    // An index out of range gives an empty holder, not null as ListGetItem does; null is kept for
    // a holder that is no tuple or a lock not held.
    if (index >= 0 && index < PyTuple_Size(mObject))
        out->Take(PyTuple_GetItem(mObject, index), false);
    return out;
}

void ZKPythonObject::TupleSetItem(int index, const ZKPythonObject& value)
{
    if (mType != kPyTypeTuple || !mObject)
        return;
    ZKScriptGil gil;
    // Checked before NewItemRef makes a reference. From there PyTuple_SetItem owns it even when it
    // fails, so the failure path must not release it again.
    if (!gil.IsHeld() || index < 0 || index >= PyTuple_Size(mObject))
        return;
    // A tuple is only filled while nobody else shares it; setting a shared one fails cleanly.
    if (PyTuple_SetItem(mObject, index, NewItemRef(value)) != 0)
        PyErr_Clear();
}

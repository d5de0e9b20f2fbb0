// The script type "SoundItem": a script's handle on its own sound. Its methods take any
// arguments and return None; its one attribute, "play_active", can only be read.
#include "game/script/ZKSoundItem.h"

#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKScriptText.h"

#include <cstring>

namespace {

struct ZKPySoundItem {
    PyObject_HEAD
    ZKSoundItem* mItem;
};

ZKSoundItem* ItemOf(PyObject* self)
{
    return reinterpret_cast<ZKPySoundItem*>(self)->mItem;
}

PyObject* Reset(PyObject* self, PyObject* args)
{
    // The item's destructor clears this object's pointer.
    delete ItemOf(self);
    Py_RETURN_NONE;
}

// The methods that only steer the channel; a reset object does nothing.
template <void (ZKSoundItem::*Operation)()>
PyObject* Steer(PyObject* self, PyObject* args)
{
    if (ZKSoundItem* item = ItemOf(self))
        (item->*Operation)();
    Py_RETURN_NONE;
}

PyMethodDef gMethods[] = {
    {"Reset", Reset, METH_VARARGS, nullptr},
    {"Play", Steer<&ZKSoundItem::Play>, METH_VARARGS, nullptr},
    {"Pause", Steer<&ZKSoundItem::Pause>, METH_VARARGS, nullptr},
    {"Stop", Steer<&ZKSoundItem::Stop>, METH_VARARGS, nullptr},
    {"StopAndReset", Steer<&ZKSoundItem::StopAndReset>, METH_VARARGS, nullptr},
    {"FadePlay", Steer<&ZKSoundItem::FadePlay>, METH_VARARGS, nullptr},
    {"Resume", Steer<&ZKSoundItem::Resume>, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyObject* GetAttr(PyObject* self, PyObject* name)
{
    const char* text = PyUnicode_AsUTF8(name);
    if (text == nullptr)
        return nullptr;
    if (IsName(text, "play_active")) {
        const ZKSoundItem* item = ItemOf(self);
        return PyLong_FromLong(item != nullptr && item->IsPlaying() ? 1 : 0);
    }
    return FindScriptMethod(gMethods, self, name);
}

int SetAttr(PyObject* self, PyObject* name, PyObject* value)
{
    const char* text = PyUnicode_AsUTF8(name);
    if (text == nullptr)
        return -1;
    return SetNoAttributeError(Py_TYPE(self)->tp_name, text);
}

void Dealloc(PyObject* self)
{
    // The item lets go of this object only when it is deleted itself.
    PyObject_Free(self);
}

PyTypeObject gType = [] {
    PyTypeObject type;
    std::memset(&type, 0, sizeof(type));
    Py_SET_REFCNT(&type, 1);
    type.tp_name = "SoundItem";
    type.tp_basicsize = sizeof(ZKPySoundItem);
    type.tp_dealloc = Dealloc;
    type.tp_getattro = GetAttr;
    type.tp_setattro = SetAttr;
    // Only the engine makes these objects.
    type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION;
    return type;
}();

} // namespace

PyObject* NewSoundItemObject(ZKSoundItem* item)
{
    if (PyType_Ready(&gType) != 0)
        return nullptr;
    ZKPySoundItem* object = PyObject_New(ZKPySoundItem, &gType);
    if (object != nullptr)
        object->mItem = item;
    return reinterpret_cast<PyObject*>(object);
}

void ForgetSoundItem(PyObject* object)
{
    if (object != nullptr && Py_TYPE(object) == &gType)
        reinterpret_cast<ZKPySoundItem*>(object)->mItem = nullptr;
}

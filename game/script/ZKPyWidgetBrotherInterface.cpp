#include "game/script/ZKPyWidgetBrotherInterface.h"

#include "engine/core/ZKLiveSet.h"
#include "engine/level/ZKGameTime.h"
#include "engine/ui/ZKCandyWidget.h"
#include "game/app/ZKEngine3.h"
#include "game/script/ZKPyCommonWidgetAttr.h"
#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKScriptArgs.h"
#include "game/script/ZKScriptGil.h"
#include "game/script/ZKScriptText.h"

#include <cstdint>
#include <iterator>
#include <set>
#include <vector>

namespace {

// Script callbacks running on this thread, and the objects reset from inside them: those are
// destroyed once the update that ran the callback is over, never under the callback's feet.
thread_local int tCallbackDepth = 0;
thread_local std::vector<ZKPyWidgetBrotherInterface*> tPendingDestroys;

// Every bound script widget; level threads make them while the main thread frees others.
ZKLiveSet<ZKPyWidgetBrotherInterface> gLiveWidgets;
// The live script widget the main thread last saw under the mouse, for scripts on other threads;
// read and written under the live set's lock.
ZKPyWidgetBrotherInterface* gHoveredWidget = nullptr;

} // namespace

ZKPyWidgetBrotherInterface::ZKPyWidgetBrotherInterface(PyObject* brother) : mBrother(brother) {}

ZKPyWidgetBrotherInterface::~ZKPyWidgetBrotherInterface()
{
    LeaveLiveWidgets();
    ReleaseScriptSide();
}

void ZKPyWidgetBrotherInterface::JoinLiveWidgets()
{
    ZKCandyWidget* widget = AsWidget();
    if (widget == nullptr)
        return;
    gLiveWidgets.WithLock([this, widget](std::set<ZKPyWidgetBrotherInterface*>& live) {
        if (live.insert(this).second)
            mLiveWidget = widget;
    });
}

void ZKPyWidgetBrotherInterface::LeaveLiveWidgets()
{
    gLiveWidgets.WithLock([this](std::set<ZKPyWidgetBrotherInterface*>& live) {
        live.erase(this);
        if (gHoveredWidget == this)
            gHoveredWidget = nullptr;
    });
}

void ZKPyWidgetBrotherInterface::PublishHovered(Sexy::Widget* hovered)
{
    auto* object = dynamic_cast<ZKPyWidgetBrotherInterface*>(hovered);
    gLiveWidgets.WithLock([object](std::set<ZKPyWidgetBrotherInterface*>& live) {
        // Only a widget in the live set can be named: one on its way out has left it.
        gHoveredWidget = object != nullptr && live.count(object) != 0 ? object : nullptr;
    });
}

PyObject* ZKPyWidgetBrotherInterface::NewHoveredBrother()
{
    PyObject* brother = nullptr;
    gLiveWidgets.WithLock([&brother](std::set<ZKPyWidgetBrotherInterface*>&) {
        brother = gHoveredWidget != nullptr ? gHoveredWidget->GetBrother() : nullptr;
        Py_XINCREF(brother);
    });
    return brother;
}

size_t ZKPyWidgetBrotherInterface::LiveWidgetCount()
{
    return gLiveWidgets.Count();
}

void ZKPyWidgetBrotherInterface::ForgetCreationParent(ZKCandyWidget* parent)
{
    gLiveWidgets.ForEach([parent](const ZKPyWidgetBrotherInterface* object) {
        // Added children go with the parent; only the links of the others are cleared.
        ZKCandyWidget* widget = object->mLiveWidget;
        if (widget->GetParentWidget() == parent && widget->GetParent() != parent)
            widget->SetParentWidget(nullptr);
    });
}

void ZKPyWidgetBrotherInterface::ReleaseScriptSide()
{
    // A reset object has no brother left to name.
    gLiveWidgets.WithLock([this](std::set<ZKPyWidgetBrotherInterface*>&) {
        if (gHoveredWidget == this)
            gHoveredWidget = nullptr;
    });
    ZKScriptGil gil;
    if (mWrapperHolder != nullptr) {
        if (gil.IsHeld() && mWrapperHolder->Get() != nullptr)
            reinterpret_cast<ZKPyWrapper*>(mWrapperHolder->Get())->mObject = nullptr;
        mWrapperHolder->Release();
        mWrapperHolder = nullptr;
    }
    mUpdateFn.Clear();
    mBrother.Clear();
}

PyObject* ZKPyWidgetBrotherInterface::GetScriptAttr(PyObject* wrapper, PyObject* name)
{
    const char* text = PyUnicode_AsUTF8(name);
    if (text == nullptr)
        return nullptr;
    if (IsName(text, "debug"))
        return PyLong_FromLong(mDebug ? 1 : 0);
    ZKPythonObject value;
    if (GetAttr(text, value)) {
        PyObject* result = value.NewRef();
        if (result == nullptr)
            Py_RETURN_NONE;
        return result;
    }
    // "update_fn" is write-only: it falls through to the method lookup and its error.
    return FindMethod(wrapper, name);
}

namespace {

// The names of kScriptAttrNames as the interpreter's own interned text, taken once: the names
// in script code are interned too, so a write finds its name by identity alone.
constexpr size_t kAttrNameCount = std::size(kScriptAttrNames);
PyObject* gInternedAttrNames[kAttrNameCount] = {};
bool gInternedAttrNamesMade = false;

// The number of a written attribute's name; the caller holds the interpreter's lock.
ZKScriptAttr LookUpAttr(PyObject* name, const char* text)
{
    if (!gInternedAttrNamesMade) {
        for (size_t i = 0; i < kAttrNameCount; ++i)
            gInternedAttrNames[i] = PyUnicode_InternFromString(kScriptAttrNames[i].name);
        gInternedAttrNamesMade = true;
    }
    for (size_t i = 0; i < kAttrNameCount; ++i)
        if (name == gInternedAttrNames[i])
            return kScriptAttrNames[i].attr;
    // Interned text is one object per spelling: an interned name that none of ours is is
    // none of our names. A name made at run time (setattr with built text) may still be one.
    if (PyUnicode_CHECK_INTERNED(name))
        return ZKScriptAttr::kUnknown;
    for (size_t i = 0; i < kAttrNameCount; ++i)
        if (IsName(text, kScriptAttrNames[i].name))
            return kScriptAttrNames[i].attr;
    return ZKScriptAttr::kUnknown;
}

// The argument of "update_fn": the board's step in milliseconds, one float object per value.
PyObject* gStepArgument = nullptr;
float gStepArgumentSeconds = 0.0f;

PyObject* StepArgument()
{
    const float seconds = gBoardFrameSeconds;
    if (gStepArgument == nullptr || seconds != gStepArgumentSeconds) {
        PyObject* step = PyFloat_FromDouble(static_cast<double>(seconds) * 1000.0);
        if (step == nullptr)
            return nullptr;
        Py_XDECREF(gStepArgument);
        gStepArgument = step;
        gStepArgumentSeconds = seconds;
    }
    Py_INCREF(gStepArgument);
    return gStepArgument;
}

} // namespace

void ZKPyWidgetBrotherInterface::ReleaseCallbackValues()
{
    for (PyObject*& name : gInternedAttrNames)
        Py_CLEAR(name);
    gInternedAttrNamesMade = false;
    Py_CLEAR(gStepArgument);
}

int ZKPyWidgetBrotherInterface::SetScriptAttr(PyObject* wrapper, PyObject* name, PyObject* value)
{
    const char* text = PyUnicode_AsUTF8(name);
    if (text == nullptr)
        return -1;
    // A deletion arrives without a value and reads as empty.
    ZKPythonObject holder;
    holder.Take(value, false);
    const ZKScriptAttr attr = LookUpAttr(name, text);
    if (attr == ZKScriptAttr::kDebug) {
        mDebug = holder.AsInt() != 0;
        return 0;
    }
    if (attr == ZKScriptAttr::kUpdateFn) {
        mUpdateFn.Assign(holder);
        return 0;
    }
    // The widget types answer the common attributes before their own.
    if (IsCommonWidgetAttr(attr)) {
        if (ZKCandyWidget* widget = AsWidget()) {
            SetCommonWidgetAttr(*widget, holder, attr);
            return 0;
        }
    }
    return SetAttr(holder, text);
}

void ZKPyWidgetBrotherInterface::CallUpdateFn(ZKCandyWidget* widget)
{
    if (mUpdateFn.GetType() == kPyTypeNone)
        return;
    if (ZKEngine3::IsEscMenuActive() && !IsUnderMenuRoot(widget))
        return;
    // A value that cannot be called is kept and never called.
    if (mUpdateFn.GetType() != kPyTypeCallable)
        return;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return;
    // A reference of our own: the callback may replace or delete "update_fn" while it runs.
    PyObject* callback = mUpdateFn.NewRef();
    PyObject* step = StepArgument();
    ++tCallbackDepth;
    PyObject* result = step != nullptr ? PyObject_CallOneArg(callback, step) : nullptr;
    --tCallbackDepth;
    if (result == nullptr)
        PrintPythonError(true);
    Py_XDECREF(result);
    Py_XDECREF(step);
    Py_DECREF(callback);
}

void ZKPyWidgetBrotherInterface::CallBrotherMethod(const char* method, const char* text)
{
    if (mBrother.Get() == nullptr)
        return;
    ZKPythonObject* function = mBrother.GetAttr(method);
    if (function == nullptr)
        return;
    ZKPythonObject args;
    if (text != nullptr)
        BuildTuple(&args, "s", text);
    ++tCallbackDepth;
    function->CallFunction(text != nullptr ? &args : nullptr);
    --tCallbackDepth;
    function->Release();
}

ZKPythonObject* ZKPyWidgetBrotherInterface::Bind(ZKPyWrapperType& type)
{
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return nullptr;
    PyObject* wrapper = type.MakeWrapper();
    if (wrapper == nullptr) {
        PrintPythonError(true);
        return nullptr;
    }
    reinterpret_cast<ZKPyWrapper*>(wrapper)->mObject = this;
    mWrapperHolder = NewPythonObjectFrom(wrapper);
    Py_DECREF(wrapper);
    JoinLiveWidgets();
    return mWrapperHolder;
}

PyObject* ZKPyWidgetBrotherInterface::GetWrapper() const
{
    return mWrapperHolder != nullptr ? mWrapperHolder->Get() : nullptr;
}

const char* ZKPyWidgetBrotherInterface::GetTypeName() const
{
    PyObject* wrapper = GetWrapper();
    return wrapper != nullptr ? Py_TYPE(wrapper)->tp_name : "";
}

void ZKPyWidgetBrotherInterface::DetachFromParent()
{
    ZKCandyWidget* widget = AsWidget();
    if (widget == nullptr)
        return;
    Sexy::WidgetContainer* container = widget->GetParent();
    if (container == nullptr)
        return;
    // Only an added widget is in its engine parent's name map, and then the kit container is
    // that parent (a link from creation alone may name a parent that is gone).
    ZKCandyWidget* parent = widget->GetParentWidget();
    PyObject* wrapper = GetWrapper();
    if (parent == container && wrapper != nullptr) {
        const std::string key = MakeChildKey(wrapper);
        if (parent->FindChild(key) == widget)
            parent->RemoveChild(key);
    }
    if (widget->GetParent() != nullptr)
        widget->GetParent()->RemoveWidget(widget);
}

void ZKPyWidgetBrotherInterface::EndScriptWidget()
{
    LeaveLiveWidgets();
    DetachFromParent();
    ReleaseScriptSide();
    ForgetCreationParent(AsWidget());
}

void ZKPyWidgetBrotherInterface::Destroy()
{
    DetachFromParent();
    ReleaseScriptSide();
    if (tCallbackDepth > 0)
        tPendingDestroys.push_back(this);
    else
        delete this;
}

void ZKPyWidgetBrotherInterface::DestroyPending()
{
    if (tCallbackDepth > 0)
        return;
    while (!tPendingDestroys.empty()) {
        ZKPyWidgetBrotherInterface* object = tPendingDestroys.back();
        tPendingDestroys.pop_back();
        delete object;
    }
}

namespace {

// True when `widget` is `ancestor` or lies below it, by engine parent links or in the kit tree.
bool IsAtOrBelow(ZKCandyWidget* widget, ZKCandyWidget* ancestor)
{
    for (ZKCandyWidget* w = widget; w != nullptr; w = w->GetParentWidget())
        if (w == ancestor)
            return true;
    return ancestor->IsAncestorOf(widget);
}

} // namespace

void AddScriptChild(ZKCandyWidget* parent, ZKPyWidgetBrotherInterface* child, const char* name)
{
    ZKCandyWidget* widget = child->AsWidget();
    if (widget == nullptr || child->GetWrapper() == nullptr)
        return;
    if (IsAtOrBelow(parent, widget)) {
        PyErr_SetString(PyExc_ValueError, "AddWidget: a widget cannot go below itself");
        PrintPythonError(true);
        return;
    }
    const std::string key = MakeChildKey(child->GetWrapper());
    ZKCandyWidget* oldParent = widget->GetParentWidget();
    if (oldParent != nullptr && oldParent->FindChild(key) == widget) {
        if (oldParent == parent) {
            child->mName = name;
            return;
        }
        oldParent->RemoveChild(key);
    }
    parent->AddChild(key, widget);
    child->mName = name;
}

void RemoveScriptChild(ZKCandyWidget* parent, ZKPyWidgetBrotherInterface* child)
{
    ZKCandyWidget* widget = child->AsWidget();
    if (widget == nullptr || child->GetWrapper() == nullptr)
        return;
    const std::string key = MakeChildKey(child->GetWrapper());
    if (parent->FindChild(key) == widget)
        parent->RemoveChild(key);
}

PyObject* AddWidgetMethod(ZKCandyWidget* parent, PyObject* args)
{
    ZKScriptArgs reader(args);
    PyObject* object;
    const char* name;
    if (!reader.ParseOrPrint("Os", &object, &name))
        Py_RETURN_NONE;
    ZKPyWidgetBrotherInterface* child = WidgetArgument(object, "AddWidget");
    if (child != nullptr && parent != nullptr)
        AddScriptChild(parent, child, name);
    Py_RETURN_NONE;
}

PyObject* RemoveWidgetMethod(ZKCandyWidget* parent, PyObject* args)
{
    PyObject* object;
    ZKScriptArgs reader(args);
    if (!reader.ParseOrPrint("O", &object))
        Py_RETURN_NONE;
    // Removing a widget that is gone is part of a script's tidying up: nothing to say.
    ZKPyWidgetBrotherInterface* child = WidgetArgument(object, "RemoveWidget", true);
    if (child != nullptr && parent != nullptr)
        RemoveScriptChild(parent, child);
    Py_RETURN_NONE;
}

bool IsUnderMenuRoot(ZKCandyWidget* widget)
{
    while (widget != nullptr) {
        if (widget->mMenuRoot != 0)
            return true;
        widget = dynamic_cast<ZKCandyWidget*>(widget->GetParent());
    }
    return false;
}

std::string MakeChildKey(PyObject* wrapper)
{
    return std::to_string(reinterpret_cast<intptr_t>(wrapper));
}

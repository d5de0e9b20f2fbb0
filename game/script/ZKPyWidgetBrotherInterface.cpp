#include "game/script/ZKPyWidgetBrotherInterface.h"

#include "engine/level/ZKGameTime.h"
#include "engine/ui/ZKCandyWidget.h"
#include "game/script/EngineObject.h"
#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKScriptArgs.h"
#include "game/script/ZKScriptGil.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <map>
#include <vector>

namespace {

// Script callbacks running on this thread, and the objects reset from inside them: those are
// destroyed once the update that ran the callback is over, never under the callback's feet.
thread_local int tCallbackDepth = 0;
thread_local std::vector<ZKPyWidgetBrotherInterface*> tPendingDestroys;

// Every bound script widget, with its widget part; level threads make them while the main
// thread frees others. A widget joins once it is fully built (when it is bound) and leaves as the
// first step of its destruction, so the walk never meets one half made or half gone.
std::mutex gLiveMutex;
std::map<ZKPyWidgetBrotherInterface*, ZKCandyWidget*> gLiveWidgets;

} // namespace

ZKPyWidgetBrotherInterface::ZKPyWidgetBrotherInterface(PyObject* brother) : mBrother(brother) {}

ZKPyWidgetBrotherInterface::~ZKPyWidgetBrotherInterface()
{
    LeaveLiveWidgets();
    ReleaseScriptSide();
}

void ZKPyWidgetBrotherInterface::JoinLiveWidgets()
{
    if (ZKCandyWidget* widget = AsWidget()) {
        std::lock_guard<std::mutex> lock(gLiveMutex);
        gLiveWidgets.emplace(this, widget);
    }
}

void ZKPyWidgetBrotherInterface::LeaveLiveWidgets()
{
    std::lock_guard<std::mutex> lock(gLiveMutex);
    gLiveWidgets.erase(this);
}

size_t ZKPyWidgetBrotherInterface::LiveWidgetCount()
{
    std::lock_guard<std::mutex> lock(gLiveMutex);
    return gLiveWidgets.size();
}

void ZKPyWidgetBrotherInterface::ForgetCreationParent(ZKCandyWidget* parent)
{
    std::lock_guard<std::mutex> lock(gLiveMutex);
    for (const auto& [object, widget] : gLiveWidgets) {
        // Added children go with the parent; only the links of the others are cleared.
        if (widget->GetParentWidget() == parent && widget->GetParent() != parent)
            widget->SetParentWidget(nullptr);
    }
}

void ZKPyWidgetBrotherInterface::ReleaseScriptSide()
{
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
    if (std::strcmp(text, "debug") == 0)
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

int ZKPyWidgetBrotherInterface::SetScriptAttr(PyObject* wrapper, PyObject* name, PyObject* value)
{
    const char* text = PyUnicode_AsUTF8(name);
    if (text == nullptr)
        return -1;
    // A deletion arrives without a value and reads as empty.
    ZKPythonObject holder(value);
    if (std::strcmp(text, "debug") == 0) {
        mDebug = holder.AsInt() != 0;
        return 0;
    }
    if (std::strcmp(text, "update_fn") == 0) {
        mUpdateFn.Assign(holder);
        return 0;
    }
    return SetAttr(holder, text);
}

void ZKPyWidgetBrotherInterface::CallUpdateFn(ZKCandyWidget* widget)
{
    if (mUpdateFn.GetType() == kPyTypeNone)
        return;
    if (IsEscMenuActive() && !IsUnderMenuRoot(widget))
        return;
    // A reference of our own: the callback may replace or delete "update_fn" while it runs.
    const ZKPythonObject callback(mUpdateFn);
    ZKPythonObject args;
    BuildTuple(&args, "f", static_cast<double>(gBoardFrameSeconds) * 1000.0);
    ++tCallbackDepth;
    callback.CallFunction(&args);
    --tCallbackDepth;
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

#pragma once
// The second base of every script-bound native class: its link to the script side. It keeps the
// script object that asked for the native object (the brother, for callbacks), the wrapper that
// scripts see, the "debug" flag, the "update_fn" callback and the name the script last gave it.
//
// Lifetime: the native object holds one reference to its wrapper and one to its brother. When the
// native object goes (the script's "Reset", or its engine parent's destruction) it clears the
// wrapper's pointer before anything else, so a wrapper that scripts still hold goes quiet.
#include "game/script/ZKPythonObject.h"

#include <string>

class ZKCandyWidget;
class ZKPyWrapperType;
namespace Sexy {
class Widget;
}

class ZKPyWidgetBrotherInterface {
public:
    // Takes a reference to the brother object (may be None or null).
    explicit ZKPyWidgetBrotherInterface(PyObject* brother);
    virtual ~ZKPyWidgetBrotherInterface();

    ZKPyWidgetBrotherInterface(const ZKPyWidgetBrotherInterface&) = delete;
    ZKPyWidgetBrotherInterface& operator=(const ZKPyWidgetBrotherInterface&) = delete;

    // The class's attributes: reads into `out` and says whether the class knows the name.
    virtual bool GetAttr(const char* name, ZKPythonObject& out) = 0;
    // A bound method of the wrapper, or null with the attribute error set.
    virtual PyObject* FindMethod(PyObject* wrapper, PyObject* name) = 0;
    // Writes one of the class's own attributes: 0, or -1 with the attribute error set. The
    // common widget attributes are written before it (SetScriptAttr).
    virtual int SetAttr(ZKPythonObject& value, const char* name) = 0;
    // The engine widget part; null for script objects that are no widget.
    virtual ZKCandyWidget* AsWidget() = 0;

    // Attribute access from the wrapper type: "debug" and "update_fn" here, then the class.
    PyObject* GetScriptAttr(PyObject* wrapper, PyObject* name);
    int SetScriptAttr(PyObject* wrapper, PyObject* name, PyObject* value);

    // The per-update "update_fn" call with the board's step in milliseconds. While the escape
    // menu is up only widgets at or below a menu root (judged from `widget`) are called.
    void CallUpdateFn(ZKCandyWidget* widget);
    // Gives back the interpreter values the callback path keeps between calls; before the
    // interpreter stops. They are made again on next use.
    static void ReleaseCallbackValues();

    // Calls the brother's method of that name, with the text as its one argument (none for
    // null). A brother without the method is skipped; a script error is printed. What the
    // method resets is destroyed at the next DestroyPending.
    void CallBrotherMethod(const char* method, const char* text);

    // Makes this object's wrapper of the given type and keeps the only reference to it. Returns
    // the wrapper holder, or null (the error printed) when no wrapper could be made.
    ZKPythonObject* Bind(ZKPyWrapperType& type);
    ZKPythonObject* GetWrapperHolder() const { return mWrapperHolder; }
    // The wrapper, borrowed; null before binding.
    PyObject* GetWrapper() const;
    // The wrapper's type name; empty before binding.
    const char* GetTypeName() const;
    PyObject* GetBrother() const { return mBrother.Get(); }

    // "Reset": the object leaves its parent, its wrapper goes quiet and the object is destroyed
    // (at the end of the update that runs a script callback, when one is running).
    void Destroy();
    // Destroys what "Reset" left for later; nothing while a script callback still runs.
    static void DestroyPending();
    // Script widgets that were only made for `parent` (never added to it) forget it: it is
    // going away, and their tree queries must not reach it. Safe while other threads make and
    // destroy script widgets.
    static void ForgetCreationParent(ZKCandyWidget* parent);
    // Bound script widgets not yet being destroyed.
    static size_t LiveWidgetCount();
    // The widget under the mouse, as the main thread saw it at the end of its last update pass
    // (any widget, or null), and its brother object for scripts on other threads: a new
    // reference, or null when it is no live script widget. The caller holds the interpreter's
    // lock for the second.
    static void PublishHovered(Sexy::Widget* hovered);
    static PyObject* NewHoveredBrother();

    // Name the script gave the object when it last added it to a parent; for diagnostics.
    std::string mName;
    bool mDebug = false;
    ZKPythonObject mUpdateFn;

protected:
    // First step of every destructor: clears the wrapper's pointer and lets go of the wrapper
    // and the brother. Safe to call more than once.
    void ReleaseScriptSide();
    // Takes the object out of the tree it hangs in, before it is destroyed. Widgets leave
    // their engine parent and their kit container.
    virtual void DetachFromParent();
    // The first step of a script widget's destructor: it leaves its parent, its wrapper goes
    // quiet and the widgets only made for it forget it.
    void EndScriptWidget();

private:
    // The set that ForgetCreationParent walks: a widget joins once it is fully built (when it is
    // bound) and leaves as the first step of its destruction.
    void JoinLiveWidgets();
    void LeaveLiveWidgets();

    // The widget part, taken when the object joins that set.
    ZKCandyWidget* mLiveWidget = nullptr;
    ZKPythonObject* mWrapperHolder = nullptr;
    ZKPythonObject mBrother;
};

// Hangs a script widget below a parent under its wrapper's key and names it; it first leaves the
// parent it had. A widget never goes below itself: that is refused with a printed error.
void AddScriptChild(ZKCandyWidget* parent, ZKPyWidgetBrotherInterface* child, const char* name);
// Detaches the child from the parent when the parent holds it; it is not destroyed.
void RemoveScriptChild(ZKCandyWidget* parent, ZKPyWidgetBrotherInterface* child);

// The script methods "AddWidget" (child, name) and "RemoveWidget" (child) of a parent: a script
// widget, or the game board for the engine object. A null parent changes nothing. Both answer
// None; what they refuse is printed.
PyObject* AddWidgetMethod(ZKCandyWidget* parent, PyObject* args);
PyObject* RemoveWidgetMethod(ZKCandyWidget* parent, PyObject* args);

// True when the widget, or an engine widget above it in the widget tree, is a menu root.
bool IsUnderMenuRoot(ZKCandyWidget* widget);
// The key under which a script object hangs below its parent: the decimal text of its wrapper's
// identity, unique for every live wrapper.
std::string MakeChildKey(PyObject* wrapper);

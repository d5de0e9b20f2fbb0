// The script type "ZKPyCandyWidget3": the attributes and methods of ZKCandyWidget3 as scripts see
// them. Every method parses its arguments, calls the widget and returns None.
#include "game/app/ZKCandyWidget3.h"
#include "game/app/ZKParticleSystem3.h"

#include "engine/core/GameSeam.h"
#include "game/script/ZKPyCommonWidgetAttr.h"
#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKScriptArgs.h"
#include "game/script/ZKScriptGil.h"
#include "game/script/ZKScriptText.h"
#include "platform/framework/SexyAppBase.h"
#include "platform/framework/WidgetManager.h"


namespace {

// Turns script calls on the widget into C++ calls. AddWidget and RemoveWidget hand the live object
// and the raw arguments to shared helpers; the other methods parse what they need, ask LiveObject
// for the widget behind self and act only when it is not null. The table gMethods feeds both the
// type object and FindMethod, while GetAttr and SetAttr serve attribute reads and writes.
// ShowWidgetPath stands apart: it puts the widget's dotted path in the window title.
PyObject* AddWidget(PyObject* self, PyObject* args)
{
    return AddWidgetMethod(LiveObject<ZKCandyWidget3>(self, "AddWidget"), args);
}

PyObject* RemoveWidget(PyObject* self, PyObject* args)
{
    return RemoveWidgetMethod(LiveObject<ZKCandyWidget3>(self, "RemoveWidget"), args);
}

// The arguments shared by SetTexture and SetMask. imageId points into text the ZKScriptArgs holds,
// so a TextureArgs must not be used after its reader is gone.
struct TextureArgs {
    const char* imageId;
    int u, v, width, height, fps, count, oneshot, additive;
};

// The format is one text and eight integers, in the same order as the addresses that follow; a
// change to one needs the same change to the other. The fields start uninitialised, so callers
// return at once when this is false.
bool ParseTextureArgs(ZKScriptArgs& reader, TextureArgs& t)
{
    return reader.ParseOrPrint("siiiiiiii", &t.imageId, &t.u, &t.v, &t.width, &t.height, &t.fps,
                               &t.count, &t.oneshot, &t.additive);
}

PyObject* SetTexture(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    TextureArgs t;
    if (!ParseTextureArgs(reader, t))
        Py_RETURN_NONE;
    // oneshot is passed on as the integer the script gave, while additive becomes a bool, so an
    // additive of 2 counts the same as 1.
    if (ZKCandyWidget3* widget = LiveObject<ZKCandyWidget3>(self, "SetTexture"))
        widget->AddScriptTexture(t.imageId, t.u, t.v, t.width, t.height, t.fps, t.count,
                                 t.oneshot, t.additive != 0);
    Py_RETURN_NONE;
}

PyObject* SetMask(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    TextureArgs t;
    if (!ParseTextureArgs(reader, t))
        Py_RETURN_NONE;
    if (ZKCandyWidget3* widget = LiveObject<ZKCandyWidget3>(self, "SetMask"))
        widget->SetHitMask(t.imageId, t.u, t.v, t.width, t.height, t.fps, t.count, t.oneshot,
                           t.additive != 0);
    Py_RETURN_NONE;
}

// Reorders a child within this widget; a widget that is not its child stays where it is.
PyObject* Reorder(PyObject* self, PyObject* args, bool toFront)
{
    PyObject* childObject;
    ZKScriptArgs reader(args);
    if (!reader.ParseOrPrint("O", &childObject))
        Py_RETURN_NONE;
    ZKCandyWidget3* widget = LiveObject<ZKCandyWidget3>(self, toFront ? "BringToFront" : "BringToBack");
    ZKPyWidgetBrotherInterface* child =
        WidgetArgument(childObject, toFront ? "BringToFront" : "BringToBack");
    // The null tests come first because HasWidget needs both pointers. A child of some other
    // widget ends here, with None and no change.
    if (widget == nullptr || child == nullptr || !widget->HasWidget(child->AsWidget()))
        Py_RETURN_NONE;
    if (toFront)
        widget->BringToFront(child->AsWidget());
    else
        widget->BringToBack(child->AsWidget());
    Py_RETURN_NONE;
}

PyObject* BringToFront(PyObject* self, PyObject* args)
{
    return Reorder(self, args, true);
}

PyObject* BringToBack(PyObject* self, PyObject* args)
{
    return Reorder(self, args, false);
}

// Reads no arguments, so a script may pass whatever it likes; the work is the widget's Activate.
PyObject* LoadTexture(PyObject* self, PyObject* args)
{
    if (ZKCandyWidget3* widget = LiveObject<ZKCandyWidget3>(self, "LoadTexture"))
        widget->Activate();
    Py_RETURN_NONE;
}

// Takes a live script widget, or None to drop the mask; anything else is refused.
PyObject* SetMaskWidget(PyObject* self, PyObject* args)
{
    PyObject* maskObject;
    ZKScriptArgs reader(args);
    if (!reader.ParseOrPrint("O", &maskObject))
        Py_RETURN_NONE;
    ZKCandyWidget3* widget = LiveObject<ZKCandyWidget3>(self, "SetMaskWidget");
    if (widget == nullptr)
        Py_RETURN_NONE;
    // None is a single object, so comparing pointers is enough. It is handled before
    // WidgetArgument so that a null result below means a refused argument and not a request to
    // drop the mask.
    if (maskObject == Py_None) {
        widget->SetMaskWidget(nullptr);
        Py_RETURN_NONE;
    }
    if (ZKPyWidgetBrotherInterface* mask = WidgetArgument(maskObject, "SetMaskWidget"))
        widget->SetMaskWidget(mask->AsWidget());
    Py_RETURN_NONE;
}

// A particle system of the default description on this widget; its wrapper.
PyObject* CreatePS(PyObject* self, PyObject* args)
{
    const char* imageId;
    ZKScriptArgs reader(args); // holds the text imageId points into
    if (!reader.ParseOrPrint("s", &imageId))
        Py_RETURN_NONE;
    ZKCandyWidget3* widget = LiveObject<ZKCandyWidget3>(self, "CreatePS");
    if (widget == nullptr)
        Py_RETURN_NONE;
    return BindNewScriptObject(widget->CreateParticleSystem(imageId), ZKParticleSystem3::ScriptType());
}

// A new method needs one row here to be seen by both the type object and FindMethod. The row of
// nulls marks the end of the table and has to stay last.
PyMethodDef gMethods[] = {
    {"Reset", ScriptReset, METH_VARARGS, nullptr},
    {"AddWidget", AddWidget, METH_VARARGS, nullptr},
    {"RemoveWidget", RemoveWidget, METH_VARARGS, nullptr},
    {"SetTexture", SetTexture, METH_VARARGS, nullptr},
    {"SetMask", SetMask, METH_VARARGS, nullptr},
    {"BringToFront", BringToFront, METH_VARARGS, nullptr},
    {"BringToBack", BringToBack, METH_VARARGS, nullptr},
    {"LoadTexture", LoadTexture, METH_VARARGS, nullptr},
    {"SetMaskWidget", SetMaskWidget, METH_VARARGS, nullptr},
    {"CreatePS", CreatePS, METH_VARARGS, nullptr},
    // Particle systems stay with their widget until their own "Reset".
    {"RemovePS", ScriptDoNothing, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

ZKPyWrapperType gType("ZKPyCandyWidget3", gMethods, true);

} // namespace

ZKPyWrapperType& ZKCandyWidget3::ScriptType()
{
    return gType;
}

// Every readable attribute comes from the common widget set; the names SetAttr handles are not
// looked up here.
bool ZKCandyWidget3::GetAttr(const char* name, ZKPythonObject& out)
{
    return GetCommonWidgetAttr(*this, *this, out, name);
}

PyObject* ZKCandyWidget3::FindMethod(PyObject* wrapper, PyObject* name)
{
    return FindScriptMethod(gMethods, wrapper, name);
}

namespace {

// A parent's part of the widget path: its name, else its brother's "id" text, else unknown.
std::string PathPart(ZKCandyWidget* widget)
{
    auto* scripted = dynamic_cast<ZKCandyWidget3*>(widget);
    // The cast also gives null for a widget of another class, which has no mName to read, so such
    // a parent appears under a fixed label.
    if (scripted == nullptr)
        return "(non-candy3)";
    if (!scripted->mName.empty())
        return scripted->mName;
    std::string id;
    ZKScriptGil gil;
    PyObject* brother = scripted->GetBrother();
    // The brother is a Python object and may be touched only while the interpreter lock is held.
    // Without the lock or without a brother, id stays empty and the part becomes "(unknown)".
    if (gil.IsHeld() && brother != nullptr) {
        PyObject* value = PyObject_GetAttrString(brother, "id");
        if (value == nullptr || !ScriptNarrowCopy(value, id))
            id.clear();
        // PyObject_GetAttrString returns a new reference or null, and Py_XDECREF accepts both.
        Py_XDECREF(value);
        // A brother without "id" leaves an exception pending; it is dropped here so that it does
        // not surface in unrelated script code later.
        PyErr_Clear();
    }
    return id.empty() ? "(unknown)" : id;
}

} // namespace

// Walks up the parent links and puts each part in front of the path. For a widget "ok" in a parent
// "menu" whose own parent has no name but a brother with the id "root", the path grows from "ok"
// to "menu.ok" to "root.menu.ok". The widget itself uses only mName; its brother is not asked.
void ZKCandyWidget3::ShowWidgetPath()
{
    std::string path = mName.empty() ? "(unknown)" : mName;
    for (ZKCandyWidget* parent = GetParentWidget(); parent != nullptr;
         parent = parent->GetParentWidget())
        path = PathPart(parent) + "." + path;
    if (Sexy::WidgetManager* manager = GetWidgetManager())
        manager->mApp->SetTitle(path);
}

// Returns 0 for a name it handles, otherwise what SetNoAttributeError returns. The colour is read
// as a list of floats and stored packed; the two flags take any non-zero integer as true.
int ZKCandyWidget3::SetAttr(ZKPythonObject& value, const char* name)
{
    if (IsName(name, "color"))
        SetPackedColor(ColorFromFloatList(&value));
    else if (IsName(name, "is_mask"))
        mIsMask = value.AsInt() != 0;
    else if (IsName(name, "scale_x"))
        SetScaleX(value.AsFloat());
    else if (IsName(name, "scale_y"))
        SetScaleY(value.AsFloat());
    else if (IsName(name, "allow_solid_rect"))
        mAllowSolidRect = value.AsInt() != 0;
    else
        return SetNoAttributeError(GetTypeName(), name);
    return 0;
}

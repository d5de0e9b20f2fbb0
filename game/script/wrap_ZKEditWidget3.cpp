// The script type "ZKPyEditWidget3": an edit field's text, highlight, text layers, background
// and keyboard focus.
#include "game/app/ZKEditWidget3.h"

#include "engine/core/ZKEngine.h"
#include "game/script/ZKPyCommonWidgetAttr.h"
#include "game/script/ZKPyTextStyle.h"
#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKScriptArgs.h"
#include "game/script/ZKScriptText.h"


namespace {

// The arguments of the other widgets' "SetTexture"; only the image and its rectangle count.
PyObject* SetTexture(PyObject* self, PyObject* args)
{
    const char* imageId;
    int u, v, width, height, unused[4];
    ZKScriptArgs reader(args); // holds the text imageId points into
    // All nine arguments must be present for the call to parse, although the last four integers
    // are then ignored. A call with only the image and its rectangle prints an error and changes
    // nothing.
    if (!reader.ParseOrPrint("siiiiiiii", &imageId, &u, &v, &width, &height, &unused[0], &unused[1],
                             &unused[2], &unused[3]))
        Py_RETURN_NONE;
    if (ZKEditWidget3* field = LiveObject<ZKEditWidget3>(self, "SetTexture"))
        field->SetBackground(imageId, Sexy::Rect(u, v, width, height));
    Py_RETURN_NONE;
}

// A request from the script and not a notice to it: the call asks the field to take the keyboard
// focus.
PyObject* GotFocus(PyObject* self, PyObject* args)
{
    if (ZKEditWidget3* field = LiveObject<ZKEditWidget3>(self, "GotFocus"))
        field->RequestFocus();
    Py_RETURN_NONE;
}

// The counterpart of GotFocus: it makes the field give the focus up.
PyObject* LostFocus(PyObject* self, PyObject* args)
{
    if (ZKEditWidget3* field = LiveObject<ZKEditWidget3>(self, "LostFocus"))
        field->ReleaseFocus();
    Py_RETURN_NONE;
}

PyMethodDef gMethods[] = {
    {"Reset", ScriptReset, METH_VARARGS, nullptr},
    {"SetTexture", SetTexture, METH_VARARGS, nullptr},
    {"GotFocus", GotFocus, METH_VARARGS, nullptr},
    {"LostFocus", LostFocus, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

ZKPyWrapperType gType("ZKPyEditWidget3", gMethods, true);

// "normal" sets the normal and the stroke layer, "shadow" the shadow layer.
void SetStyles(ZKEditWidget3& field, const ZKPythonObject& styles)
{
    if (styles.GetType() != kPyTypeDict)
        return;
    // One style object serves both reads, so its contents may be used only after the read just
    // before has returned true.
    ZKPyTextStyle style;
    if (ReadTextStyle(styles, "normal", "hcolor", true, style)) {
        // The stroke layer gets the same font and both colours as the normal layer, so the two
        // cannot be styled apart from a script.
        for (int32_t layer : {ZKTextLayers::kNormal, ZKTextLayers::kStroke})
            field.SetTextAttr(layer, GetFont(style.mFont), style.mColor, style.mSecondColor);
    }
    // Read whether or not "normal" was there, so a script can restyle the shadow alone and leave
    // the other layers as they are.
    if (ReadTextStyle(styles, "shadow", "hcolor", true, style))
        field.SetTextAttr(ZKTextLayers::kShadow, GetFont(style.mFont), style.mColor, style.mSecondColor);
}

} // namespace

ZKPyWrapperType& ZKEditWidget3::ScriptType()
{
    return gType;
}

bool ZKEditWidget3::GetAttr(const char* name, ZKPythonObject& out)
{
    if (GetCommonWidgetAttr(*this, *this, out, name))
        return true;
    if (!IsName(name, "text"))
        return false;
    // Built and assigned in one statement, so that a string returned by value would still exist
    // while its characters are read.
    out.Assign(ZKPythonObject(GetText().c_str()));
    return true;
}

PyObject* ZKEditWidget3::FindMethod(PyObject* wrapper, PyObject* name)
{
    return FindScriptMethod(gMethods, wrapper, name);
}

// A known name returns 0 even when its value is ignored, as with a "text" that is not wide or
// "styles" that are not a dictionary; only an unknown name goes to SetNoAttributeError.
int ZKEditWidget3::SetAttr(ZKPythonObject& value, const char* name)
{
    if (IsName(name, "text")) {
        // Only wide text: anything else, bytes included, changes nothing.
        const char16_t* text = value.GetType() == kPyTypeUnicode ? value.AsUnicode() : nullptr;
        if (text != nullptr)
            ReplaceText(text);
    } else if (IsName(name, "hilight_background")) {
        // The colour comes from a list of integers, unlike the candy widget's "color", which is a
        // list of floats.
        mHighlightBackground = Sexy::Color(ColorFromIntList(&value));
    } else if (IsName(name, "styles")) {
        SetStyles(*this, value);
    } else {
        return SetNoAttributeError(GetTypeName(), name);
    }
    return 0;
}

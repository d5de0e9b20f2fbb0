// The script type "ZKPySlider3": a slider's relative value and the descriptions of its track
// and thumb.
#include "game/app/ZKSlider3.h"

#include "game/script/ZKPyCommonWidgetAttr.h"
#include "game/script/ZKPyTextureSpec.h"
#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKScriptText.h"


namespace {

// Connects a script to a slider's position and its two images. Writing "fill_image" or
// "empty_image" parses the value into the slider's stored descriptions, and MakeBar is a separate
// call. The position is the only attribute added to the common ones for reading.
PyObject* MakeBar(PyObject* self, PyObject* args)
{
    if (auto* slider = LiveObject<ZKSlider3>(self, "MakeBar"))
        slider->MakeBar();
    Py_RETURN_NONE;
}

PyMethodDef gMethods[] = {
    {"Reset", ScriptReset, METH_VARARGS, nullptr},
    {"MakeBar", MakeBar, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

ZKPyWrapperType gType("ZKPySlider3", gMethods, true);

} // namespace

ZKPyWrapperType& ZKSlider3::ScriptType()
{
    return gType;
}

bool ZKSlider3::GetAttr(const char* name, ZKPythonObject& out)
{
    if (GetCommonWidgetAttr(*this, *this, out, name))
        return true;
    if (!IsName(name, "value"))
        return false;
    // Widened to double, the precision of a Python float.
    out.Assign(ZKPythonObject(static_cast<double>(GetRelativeValue())));
    return true;
}

PyObject* ZKSlider3::FindMethod(PyObject* wrapper, PyObject* name)
{
    return FindScriptMethod(gMethods, wrapper, name);
}

// A known name returns 0 whatever the parse of a description yields; only an unknown name goes to
// SetNoAttributeError.
int ZKSlider3::SetAttr(ZKPythonObject& value, const char* name)
{
    if (IsName(name, "fill_image"))
        ParseTextureSpec(value, mFillSpec);
    else if (IsName(name, "empty_image"))
        ParseTextureSpec(value, mEmptySpec);
    else if (IsName(name, "value"))
        SetRelativeValue(value.AsFloat());
    else
        return SetNoAttributeError(GetTypeName(), name);
    return 0;
}

// The script type "ZKPySlider3": a slider's relative value and the descriptions of its track
// and thumb.
#include "game/app/ZKSlider3.h"

#include "game/script/ZKPyCommonWidgetAttr.h"
#include "game/script/ZKPyTextureSpec.h"
#include "game/script/ZKPyWrapper.h"

#include <cstring>

namespace {

PyObject* MakeBar(PyObject* self, PyObject* args)
{
    if (auto* slider = static_cast<ZKSlider3*>(LiveObjectOrReport(self, "MakeBar")))
        slider->MakeBar();
    Py_RETURN_NONE;
}

PyMethodDef gMethods[] = {
    {"Reset", ScriptReset, METH_VARARGS, nullptr},
    {"MakeBar", MakeBar, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

ZKPyWrapperType gType("ZKPySlider3", gMethods, true);

bool Is(const char* name, const char* wanted)
{
    return std::strcmp(name, wanted) == 0;
}

} // namespace

ZKPyWrapperType& ZKSlider3::ScriptType()
{
    return gType;
}

bool ZKSlider3::GetAttr(const char* name, ZKPythonObject& out)
{
    if (GetCommonWidgetAttr(*this, *this, out, name))
        return true;
    if (!Is(name, "value"))
        return false;
    out.Assign(ZKPythonObject(static_cast<double>(GetRelativeValue())));
    return true;
}

PyObject* ZKSlider3::FindMethod(PyObject* wrapper, PyObject* name)
{
    return FindScriptMethod(gMethods, wrapper, name);
}

int ZKSlider3::SetAttr(ZKPythonObject& value, const char* name)
{
    if (Is(name, "fill_image"))
        ParseTextureSpec(value, mFillSpec);
    else if (Is(name, "empty_image"))
        ParseTextureSpec(value, mEmptySpec);
    else if (Is(name, "value"))
        SetRelativeValue(value.AsFloat());
    else
        return SetNoAttributeError(GetTypeName(), name);
    return 0;
}

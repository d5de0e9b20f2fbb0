// The script type "ZKPyCheckBox3": the six texture descriptions, the checked state and the
// tint of a script check box.
#include "game/app/ZKCheckBox3.h"

#include "game/script/ZKPyCommonWidgetAttr.h"
#include "game/script/ZKPyTextureSpec.h"
#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKScriptText.h"


namespace {

// Lets scripts describe a check box's textures, build them and read or set its state. Attribute
// writes reach SetAttr, which first looks the name up in kSpecNames and parses the value into the
// matching description, then tries the state and the tint. Such a write only fills the
// description; the script's PrepareTextures call is a separate step.
PyObject* PrepareTextures(PyObject* self, PyObject* args)
{
    if (auto* box = LiveObject<ZKCheckBox3>(self, "PrepareTextures"))
        box->PrepareTextures();
    Py_RETURN_NONE;
}

PyMethodDef gMethods[] = {
    {"Reset", ScriptReset, METH_VARARGS, nullptr},
    {"PrepareTextures", PrepareTextures, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

ZKPyWrapperType gType("ZKPyCheckBox3", gMethods, true);

// Ties a script attribute to the pair of arguments that GetSpec takes to find the description.
struct SpecName {
    const char* name;
    bool checked;
    int32_t look;
};

// For example, a write to "tex_over" finds the pair false and kOver, so the value is parsed into
// GetSpec(false, kOver).
const SpecName kSpecNames[] = {
    {"tex_norm_checked", true, ZKCheckBox::kNormal},
    {"tex_over_checked", true, ZKCheckBox::kOver},
    {"tex_disabled_checked", true, ZKCheckBox::kDisabled},
    {"tex_norm", false, ZKCheckBox::kNormal},
    {"tex_over", false, ZKCheckBox::kOver},
    {"tex_disabled", false, ZKCheckBox::kDisabled},
};

} // namespace

ZKPyWrapperType& ZKCheckBox3::ScriptType()
{
    return gType;
}

// The common widget attributes are asked first, so a name they answer never reaches the check
// below. Only "checked" is added, given as 1 or 0; the textures and the tint cannot be read
// through this method's own code.
bool ZKCheckBox3::GetAttr(const char* name, ZKPythonObject& out)
{
    if (GetCommonWidgetAttr(*this, *this, out, name))
        return true;
    if (!IsName(name, "checked"))
        return false;
    out.Assign(ZKPythonObject(IsChecked() ? 1 : 0));
    return true;
}

PyObject* ZKCheckBox3::FindMethod(PyObject* wrapper, PyObject* name)
{
    return FindScriptMethod(gMethods, wrapper, name);
}

int ZKCheckBox3::SetAttr(ZKPythonObject& value, const char* name)
{
    for (const SpecName& spec : kSpecNames) {
        if (IsName(name, spec.name)) {
            // A value that is no description is reported; the write still succeeds.
            ParseTextureSpec(value, GetSpec(spec.checked, spec.look));
            return 0;
        }
    }
    if (IsName(name, "checked"))
        SetChecked(value.AsInt() != 0);
    else if (IsName(name, "r"))
        mColorR = value.AsFloat();
    else if (IsName(name, "g"))
        mColorG = value.AsFloat();
    else if (IsName(name, "b"))
        mColorB = value.AsFloat();
    else
        return SetNoAttributeError(GetTypeName(), name);
    return 0;
}

// The script type "ZKPyText3": a label's text key, layout and text layers, and the height its
// wrapped text needs.
#include "game/app/ZKText3.h"

#include "engine/core/ZKEngine.h"
#include "game/script/ZKPyCommonWidgetAttr.h"
#include "game/script/ZKPyTextStyle.h"
#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKScriptText.h"


namespace {

PyMethodDef gMethods[] = {
    {"Reset", ScriptReset, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

ZKPyWrapperType gType("ZKPyText3", gMethods, true);

// "normal", "stroke" and "shadow" for the layers 2, 1 and 0; a layer without an entry stays.
void SetStyles(ZKText3& text, const ZKPythonObject& styles)
{
    if (styles.GetType() != kPyTypeDict)
        return;
    const char* names[] = {"normal", "stroke", "shadow"};
    for (int32_t i = 0; i < 3; ++i) {
        ZKPyTextStyle style;
        if (ReadTextStyle(styles, names[i], "dcolor", false, style))
            text.SetTextAttr(2 - i, GetFont(style.mFont), style.mColor, style.mSecondColor);
    }
}

} // namespace

ZKPyWrapperType& ZKText3::ScriptType()
{
    return gType;
}

bool ZKText3::GetAttr(const char* name, ZKPythonObject& out)
{
    if (GetCommonWidgetAttr(*this, *this, out, name))
        return true;
    if (!IsName(name, "text_height"))
        return false;
    out.Assign(ZKPythonObject(static_cast<int>(MeasureHeight())));
    return true;
}

PyObject* ZKText3::FindMethod(PyObject* wrapper, PyObject* name)
{
    return FindScriptMethod(gMethods, wrapper, name);
}

int ZKText3::SetAttr(ZKPythonObject& value, const char* name)
{
    if (IsName(name, "label")) {
        // A label that is no text is not read as one: nothing changes.
        if (const char* key = value.AsString())
            SetLabelKey(key);
    } else if (IsName(name, "line_spacing")) {
        mLineSpacing = value.AsInt();
    } else if (IsName(name, "justify")) {
        mJustify = value.AsInt();
    } else if (IsName(name, "valign")) {
        mValign = value.AsInt();
    } else if (IsName(name, "hoffset")) {
        mHOffset = value.AsInt();
    } else if (IsName(name, "styles")) {
        SetStyles(*this, value);
    } else {
        return SetNoAttributeError(GetTypeName(), name);
    }
    return 0;
}

// The script type "ZKPyList3": a list's lines, selection, paging, fonts, colours, check image
// and scroll-bar textures.
#include "game/app/ZKList3.h"

#include "game/script/ZKPyCommonWidgetAttr.h"
#include "game/script/ZKPyTextureSpec.h"
#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKScriptArgs.h"
#include "game/script/ZKScriptText.h"


namespace {

// Gives scripts a list's lines and look. Methods add or clear lines and build the scroll bar,
// while attribute writes go through SetAttr, which offers the name to one helper per kind of value
// until one returns true. A helper's true means that it knows the name, not that the value was
// usable. GetAttr answers the common widget names first and then the list's own counters.
PyObject* AddLine(PyObject* self, PyObject* args)
{
    const char16_t* line;
    ZKScriptArgs reader(args); // holds the text line points into
    if (!reader.ParseOrPrint("u", &line))
        Py_RETURN_NONE;
    if (ZKList3* list = LiveObject<ZKList3>(self, "AddLine"))
        list->AddLine(line);
    Py_RETURN_NONE;
}

PyObject* Clear(PyObject* self, PyObject* args)
{
    if (ZKList3* list = LiveObject<ZKList3>(self, "Clear"))
        list->Clear();
    Py_RETURN_NONE;
}

PyObject* MakeScrollbar(PyObject* self, PyObject* args)
{
    if (ZKList3* list = LiveObject<ZKList3>(self, "MakeScrollbar"))
        list->MakeScrollbar();
    Py_RETURN_NONE;
}

PyMethodDef gMethods[] = {
    {"Reset", ScriptReset, METH_VARARGS, nullptr},
    {"AddLine", AddLine, METH_VARARGS, nullptr},
    {"Clear", Clear, METH_VARARGS, nullptr},
    {"MakeScrollbar", MakeScrollbar, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

ZKPyWrapperType gType("ZKPyList3", gMethods, true);

// The scroll-bar textures by name, in the list's order: up, down, slider; each normal, over,
// down, disabled.
const char* const kScrollTextureNames[ZKList::kScrollTextureCount] = {
    "btn_up_norm",     "btn_up_over",     "btn_up_down",     "btn_up_gray",
    "btn_down_norm",   "btn_down_over",   "btn_down_down",   "btn_down_gray",
    "btn_scroll_norm", "btn_scroll_over", "btn_scroll_down", "btn_scroll_gray",
};

// The script's integer attributes that are plain fields of the list.
bool SetIntField(ZKList3& list, const char* name, int value)
{
    // Indent and offsets are stored directly, while line height, active item, top line and
    // selection go through the list's setters. False tells SetAttr that the name is unknown here
    // too.
    if (IsName(name, "left_indent"))
        list.mLeftIndent = value;
    else if (IsName(name, "line_spacing"))
        list.SetLineHeight(value);
    else if (IsName(name, "active_item"))
        list.SetActiveItem(value);
    else if (IsName(name, "page_pos"))
        list.SetTopLine(value);
    else if (IsName(name, "selected_item"))
        list.SetSelectedLine(value);
    else if (IsName(name, "img_check_offset"))
        list.mCheckOffset = value;
    else if (IsName(name, "scrollbar_offset"))
        list.mScrollBarOffset = value;
    else
        return false;
    return true;
}

// The font attributes take narrow text only; anything else changes nothing.
bool SetFontField(ZKList3& list, const char* name, ZKPythonObject& value)
{
    const bool text = IsName(name, "font");
    if (!text && !IsName(name, "font_sh"))
        return false;
    // AsString gives null for anything but narrow text. The name still counts as handled, so
    // SetAttr stops there and reports no missing attribute.
    if (const char* font = value.AsString())
        text ? list.SetTextFont(font) : list.SetShadowFont(font);
    return true;
}

bool SetColorField(ZKList3& list, const char* name, ZKPythonObject& value)
{
    if (IsName(name, "sel_color"))
        list.mSelectionColor = Sexy::Color(ColorFromIntList(&value));
    else if (IsName(name, "text_color"))
        list.SetTextColor(Sexy::Color(ColorFromIntList(&value)));
    else if (IsName(name, "text_color_sh"))
        list.SetShadowColor(Sexy::Color(ColorFromIntList(&value)));
    else
        return false;
    return true;
}

bool SetTextureField(ZKList3& list, const char* name, ZKPythonObject& value)
{
    // The index found in the name table is also the index of the description, so both must keep
    // the same order. With four states to a part, "btn_down_norm" is entry 4 and "btn_scroll_over"
    // is 2 * 4 + 1 = 9.
    for (int32_t i = 0; i < ZKList::kScrollTextureCount; ++i) {
        if (IsName(name, kScrollTextureNames[i])) {
            ParseTextureSpec(value, list.mScrollTextures[i]);
            return true;
        }
    }
    if (!IsName(name, "img_check"))
        return false;
    // The check image is parsed into a local description and applied only on success, so a bad
    // value leaves the present check texture alone.
    ZKTextureSpec spec;
    if (ParseTextureSpec(value, spec))
        list.GetCheckTexture().ApplySpec(spec);
    return true;
}

} // namespace

ZKPyWrapperType& ZKList3::ScriptType()
{
    return gType;
}

bool ZKList3::GetAttr(const char* name, ZKPythonObject& out)
{
    if (GetCommonWidgetAttr(*this, *this, out, name))
        return true;
    // Has no value until one of the branches sets it; the last one returns before it could be
    // read.
    int value;
    if (IsName(name, "active_item"))
        value = GetActiveItem();
    else if (IsName(name, "selected_item"))
        value = GetSelectedItem();
    else if (IsName(name, "page_pos"))
        value = GetTopLine();
    else if (IsName(name, "page_max"))
        value = GetPageLines();
    else if (IsName(name, "items_count"))
        value = static_cast<int>(GetLines().size());
    else
        return false;
    out.Assign(ZKPythonObject(value));
    return true;
}

PyObject* ZKList3::FindMethod(PyObject* wrapper, PyObject* name)
{
    return FindScriptMethod(gMethods, wrapper, name);
}

int ZKList3::SetAttr(ZKPythonObject& value, const char* name)
{
    // The order matters: || stops at the first helper that knows the name, so AsInt runs only once
    // the colour, font and texture helpers have refused it. Tried earlier, it would ask a colour
    // list or a font name for an integer. For an unknown name it still runs before the error is
    // set.
    if (SetColorField(*this, name, value) ||
        SetFontField(*this, name, value) || SetTextureField(*this, name, value) ||
        SetIntField(*this, name, value.AsInt()))
        return 0;
    return SetNoAttributeError(GetTypeName(), name);
}

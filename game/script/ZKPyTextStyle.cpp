/*
 * Looks up a style by name in a script dictionary and turns its font and two colours into native
 * values for a text widget.
 */
#include "game/script/ZKPyTextStyle.h"

#include "game/script/ZKPythonObject.h"

namespace {

Sexy::Color ReadColor(const ZKPythonObject& entry, const char* key)
{
    ZKPythonObject value;
    if (!entry.DictGetItem(key, value) || value.GetType() == kPyTypeNone)
        return Sexy::Color(0xFFFFFFFFu);
    return Sexy::Color(ColorFromIntList(&value));
}

} // namespace

bool ReadTextStyle(const ZKPythonObject& styles, const char* name, const char* secondColorKey,
                   bool dictOnly, ZKPyTextStyle& out)
{
    ZKPythonObject entry;
    if (!styles.DictGetItem(name, entry) || entry.GetType() == kPyTypeNone)
        return false;
    // This is checked before `out` is written, so a refused entry leaves the caller's style as it
    // was.
    if (dictOnly && entry.GetType() != kPyTypeDict)
        return false;
    out.mColor = ReadColor(entry, "color");
    out.mSecondColor = ReadColor(entry, secondColorKey);
    ZKPythonObject font;
    const char* text = entry.DictGetItem("font", font) ? font.AsString() : nullptr;
    out.mFont = text != nullptr ? text : "";
    return true;
}

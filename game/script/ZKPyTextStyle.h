#pragma once
// One entry of the "styles" dictionaries that scripts write to their text widgets:
// {"font": name, "color": [a, r, g, b], and a second colour}. A missing or None colour is
// opaque white; a missing font, or one that is no text, is the empty name (no font).
#include "platform/framework/Color.h"

#include <string>

class ZKPythonObject;

struct ZKPyTextStyle {
    std::string mFont;
    Sexy::Color mColor;
    Sexy::Color mSecondColor;
};

// Reads the entry `name` of `styles` with its second colour under `secondColorKey`. False when
// the entry is missing or None, and, with `dictOnly`, when it is no dictionary.
bool ReadTextStyle(const ZKPythonObject& styles, const char* name, const char* secondColorKey,
                   bool dictOnly, ZKPyTextStyle& out);

/*
 * Turns a virtual-key code into text: a linear search of a constant table comes first, then two
 * code ranges answer with the code itself as a one-byte string, and any other code gets a shared
 * fallback name.
 */
#include "engine/core/KeyNames.h"

namespace {

struct KeyNameEntry {
    int code;
    const char* name;
};

// No code here lies in 48 to 90 or 179 to 224, the ranges GetKeyName answers without the table; an
// entry added inside them would take precedence, because the table is searched first. The number
// pad's digits have names of their own, so 0x61 gives "NUMPAD1" while 49 gives "1".
constexpr KeyNameEntry kKeyNames[] = {
    {0x00, "UNKNOWN"},   {0x01, "LBUTTON"},    {0x02, "RBUTTON"},   {0x03, "CANCEL"},
    {0x04, "MBUTTON"},   {0x08, "BACK"},       {0x09, "TAB"},       {0x0C, "CLEAR"},
    {0x0D, "RETURN"},    {0x10, "SHIFT"},      {0x11, "CONTROL"},   {0x12, "MENU"},
    {0x13, "PAUSE"},     {0x14, "CAPITAL"},    {0x15, "KANA"},      {0x17, "JUNJA"},
    {0x18, "FINAL"},     {0x19, "HANJA"},      {0x1B, "ESCAPE"},    {0x1C, "CONVERT"},
    {0x1D, "NONCONVERT"}, {0x1E, "ACCEPT"},    {0x1F, "MODECHANGE"}, {0x20, "SPACE"},
    {0x21, "PRIOR"},     {0x22, "NEXT"},       {0x23, "END"},       {0x24, "HOME"},
    {0x25, "LEFT"},      {0x26, "UP"},         {0x27, "RIGHT"},     {0x28, "DOWN"},
    {0x29, "SELECT"},    {0x2A, "PRINT"},      {0x2B, "EXECUTE"},   {0x2C, "SNAPSHOT"},
    {0x2D, "INSERT"},    {0x2E, "DELETE"},     {0x2F, "HELP"},      {0x5B, "LWIN"},
    {0x5C, "RWIN"},      {0x5D, "APPS"},       {0x60, "NUMPAD0"},   {0x61, "NUMPAD1"},
    {0x62, "NUMPAD2"},   {0x63, "NUMPAD3"},    {0x64, "NUMPAD4"},   {0x65, "NUMPAD5"},
    {0x66, "NUMPAD6"},   {0x67, "NUMPAD7"},    {0x68, "NUMPAD8"},   {0x69, "NUMPAD9"},
    {0x6A, "MULTIPLY"},  {0x6B, "ADD"},        {0x6C, "SEPARATOR"}, {0x6D, "SUBTRACT"},
    {0x6E, "DECIMAL"},   {0x6F, "DIVIDE"},     {0x70, "F1"},        {0x71, "F2"},
    {0x72, "F3"},        {0x73, "F4"},         {0x74, "F5"},        {0x75, "F6"},
    {0x76, "F7"},        {0x77, "F8"},         {0x78, "F9"},        {0x79, "F10"},
    {0x7A, "F11"},       {0x7B, "F12"},        {0x90, "NUMLOCK"},   {0x91, "SCROLL"},
};

} // namespace

// For example, 13 gives "RETURN" from the table, 65 gives "A" from its byte, and 7 gives
// "unknown".
std::string GetKeyName(int code)
{
    for (const KeyNameEntry& entry : kKeyNames) {
        if (entry.code == code)
            return entry.name;
    }
    // Digits, the punctuation after them, letters, and the layout's punctuation keys are named
    // by the one byte of their code.
    if ((code >= 48 && code <= 90) || (code >= 179 && code <= 224))
        return std::string(1, static_cast<char>(code));
    // Lower case, unlike the table's "UNKNOWN" for code 0.
    return "unknown";
}

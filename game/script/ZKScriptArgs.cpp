/*
 * Turns the argument tuple of a script call into C values, one format letter per item. Parse and
 * ParseOrPrint open the variadic list for ParseList, which compares the counts and then has
 * ReadItem fetch one output pointer per letter and pass the item to the matching reader. Each
 * refusal leaves an interpreter error set and stops the parse. Outputs written before that point
 * stay written, so callers use them only after a true result.
 */
#include "game/script/ZKScriptArgs.h"

#include "game/script/ZKPythonObject.h"
#include "game/script/ZKScriptText.h"

#include <climits>
#include <cmath>
#include <cstring>

ZKScriptArgs::ZKScriptArgs(PyObject* args) : mArgs(args) {}

bool ZKScriptArgs::Parse(const char* format, ...) &
{
    va_list outputs;
    va_start(outputs, format);
    const bool parsed = ParseList(format, outputs);
    va_end(outputs);
    return parsed;
}

bool ZKScriptArgs::ParseOrPrint(const char* format, ...) &
{
    va_list outputs;
    va_start(outputs, format);
    const bool parsed = ParseList(format, outputs);
    va_end(outputs);
    if (!parsed)
        PrintPythonError(true);
    return parsed;
}

// The plural follows the expected count: 1 and 0 give "function takes exactly 1 argument (0
// given)".
static std::string CountMessage(Py_ssize_t expected, Py_ssize_t given)
{
    return "function takes exactly " + std::to_string(expected) +
           (expected == 1 ? " argument (" : " arguments (") + std::to_string(given) + " given)";
}

// The name a refusal gives the value it got: its type's, None by its own name.
static const char* GivenName(PyObject* item)
{
    return item == Py_None ? "None" : Py_TYPE(item)->tp_name;
}

// The list goes by reference because each va_arg in ReadItem must move the same list on; a
// by-value list could not be used again after the callee had read from it.
bool ZKScriptArgs::ParseList(const char* format, va_list& outputs)
{
    if (!mArgs || !PyTuple_Check(mArgs)) {
        PyErr_SetString(PyExc_SystemError, "new style getargs format but argument is not a tuple");
        return false;
    }
    // One character stands for one argument, so a format has no room for spaces or modifiers, and
    // an empty one accepts only an empty tuple.
    const Py_ssize_t count = static_cast<Py_ssize_t>(std::strlen(format));
    const Py_ssize_t given = PyTuple_GET_SIZE(mArgs);
    if (given != count) {
        PyErr_SetString(PyExc_TypeError, CountMessage(count, given).c_str());
        return false;
    }
    for (Py_ssize_t i = 0; i < count; ++i)
        if (!ReadItem(format[i], PyTuple_GET_ITEM(mArgs, i), static_cast<int>(i) + 1, outputs))
            return false;
    return true;
}

bool ZKScriptArgs::ReadItem(char letter, PyObject* item, int position, va_list& outputs)
{
    std::string reason;
    bool read = false;
    switch (letter) {
    case 'i':
        // ReadInt sets its complete error itself, so it bypasses the wording with a position
        // further down.
        return ReadInt(item, va_arg(outputs, int*));
    case 's':
        read = ReadNarrow(item, va_arg(outputs, const char**), reason);
        break;
    case 'u':
        read = ReadWide(item, va_arg(outputs, const char16_t**), reason);
        break;
    // Nothing is tested, so None passes too, and the item lasts only as long as something else
    // holds it, such as the tuple.
    case 'O':
        *va_arg(outputs, PyObject**) = item;
        return true;
    default:
        PyErr_SetString(PyExc_SystemError, "bad format char passed to the argument reader");
        return false;
    }
    if (read)
        return true;
    // An error the conversion raised itself (a str that cannot be encoded) is the one shown.
    if (PyErr_Occurred())
        return false;
    PyErr_SetString(PyExc_TypeError, ("argument " + std::to_string(position) + " " + reason).c_str());
    return false;
}

bool ZKScriptArgs::ReadInt(PyObject* item, int* out)
{
    long value = 0;
    if (PyFloat_Check(item)) {
        const double number = PyFloat_AS_DOUBLE(item);
        // NaN would fail both comparisons below and reach the cast, so it is refused before them.
        if (std::isnan(number)) {
            PyErr_SetString(PyExc_ValueError, "cannot convert float NaN to integer");
            return false;
        }
        if (std::isinf(number)) {
            PyErr_SetString(PyExc_OverflowError, "cannot convert float infinity to integer");
            return false;
        }
        // Rounds toward zero: 2.9 gives 2 and -2.9 gives -2.
        const double truncated = std::trunc(number);
        value = truncated > static_cast<double>(LONG_MAX) ? LONG_MAX
              : truncated < static_cast<double>(LONG_MIN) ? LONG_MIN
                                                          : static_cast<long>(truncated);
    } else if (PyLong_Check(item) || PyIndex_Check(item)) {
        int overflow = 0;
        // Gives a new reference, either to an int or to what the object's __index__ returned, so
        // it is released as soon as the number is read. An error raised by __index__ is passed on
        // unchanged.
        PyObject* index = PyNumber_Index(item);
        if (!index)
            return false;
        value = PyLong_AsLongAndOverflow(index, &overflow);
        Py_DECREF(index);
        if (value == -1 && PyErr_Occurred())
            return false;
        if (overflow)
            value = overflow > 0 ? LONG_MAX : LONG_MIN;
    } else {
        PyErr_SetString(PyExc_TypeError, "an integer is required");
        return false;
    }
    // Where long has 64 bits, 3000000000 gets this far and is refused here instead of being cut to
    // 32 bits.
    if (value > INT_MAX) {
        PyErr_SetString(PyExc_OverflowError, "signed integer is greater than maximum");
        return false;
    }
    if (value < INT_MIN) {
        PyErr_SetString(PyExc_OverflowError, "signed integer is less than minimum");
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

bool ZKScriptArgs::ReadNarrow(PyObject* item, const char** out, std::string& reason)
{
    const char* text = nullptr;
    size_t length = 0;
    if (PyBytes_Check(item)) {
        // Bytes are handed out without a copy, so this pointer lasts only while the item does; a
        // str is encoded into a copy that the reader keeps.
        text = PyBytes_AS_STRING(item);
        length = static_cast<size_t>(PyBytes_GET_SIZE(item));
    } else if (PyUnicode_Check(item)) {
        // UTF-8 with escaped bytes restored; the encoder's own error when even that fails.
        PyObject* bytes = PyUnicode_AsEncodedString(item, "utf-8", "surrogateescape");
        if (bytes == nullptr)
            return false;
        // With "ss" the second copy must not move the first, whose pointer is already given out; a
        // deque guarantees that.
        mNarrow.emplace_back(PyBytes_AS_STRING(bytes), static_cast<size_t>(PyBytes_GET_SIZE(bytes)));
        Py_DECREF(bytes);
        text = mNarrow.back().c_str();
        length = mNarrow.back().size();
    } else {
        reason = std::string("must be string, not ") + GivenName(item);
        return false;
    }
    // A C string ends at its first zero byte, so b"ab\0c" measures 2 against a length of 4 and is
    // refused rather than cut short.
    if (std::strlen(text) != length) {
        reason = std::string("must be string without null bytes, not ") + GivenName(item);
        return false;
    }
    *out = text;
    return true;
}

bool ZKScriptArgs::ReadWide(PyObject* item, const char16_t** out, std::string& reason)
{
    std::u16string wide;
    if (!ScriptWideText(item, wide)) {
        reason = std::string("must be unicode, not ") + GivenName(item);
        return false;
    }
    // Moved into the reader before its pointer is taken: short text can sit inside the string
    // object, and a pointer into the local would die with it.
    mWide.push_back(std::move(wide));
    *out = mWide.back().c_str();
    return true;
}

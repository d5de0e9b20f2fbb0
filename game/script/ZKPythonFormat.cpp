// The free functions on holders: argument tuples and lists, the engine's own argument reader,
// colour lists, and error printing.
#include "game/script/ZKPythonObject.h"

#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKScriptGil.h"
#include "game/script/ZKScriptText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

// One item for BuildTuple/BuildList. Unknown letters and empty holders give None, so that no
// slot of a tuple a script receives is ever left unset.
static PyObject* NewFormatItem(char letter, va_list& args)
{
    PyObject* item = nullptr;
    switch (letter) {
    case 'i':
        item = PyLong_FromLong(va_arg(args, int));
        break;
    case 'f':
        item = PyFloat_FromDouble(va_arg(args, double));
        break;
    case 's': {
        const char* text = va_arg(args, const char*);
        item = text ? NewScriptStr(text) : nullptr;
        break;
    }
    case 'O': {
        const ZKPythonObject* holder = va_arg(args, const ZKPythonObject*);
        item = holder ? holder->Get() : nullptr;
        Py_XINCREF(item);
        break;
    }
    default:
        break;
    }
    if (!item) {
        PyErr_Clear();
        Py_INCREF(Py_None);
        item = Py_None;
    }
    return item;
}

// Fills the holder with a new tuple or list of one item per letter.
static void BuildSequence(ZKPythonObject* holder, bool asList, const char* format, va_list& args)
{
    ZKScriptGil gil;
    holder->Clear();
    if (!gil.IsHeld())
        return;
    const Py_ssize_t count = static_cast<Py_ssize_t>(std::strlen(format));
    PyObject* sequence = asList ? PyList_New(count) : PyTuple_New(count);
    if (!sequence) {
        PyErr_Clear();
        return;
    }
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject* item = NewFormatItem(format[i], args);
        if (asList)
            PyList_SET_ITEM(sequence, i, item);
        else
            PyTuple_SET_ITEM(sequence, i, item);
    }
    holder->Take(sequence, true);
}

void BuildTuple(ZKPythonObject* holder, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    BuildSequence(holder, false, format, args);
    va_end(args);
}

void BuildList(ZKPythonObject* holder, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    BuildSequence(holder, true, format, args);
    va_end(args);
}

// Writes one value for a letter when the item's type code matches; false otherwise. Text is kept
// alive by `keeper`, the holder being read. Letters outside i, f, s, u, O never get here.
static bool ReadOneArg(char letter, PyObject* item, int type, ZKPythonObject* keeper, va_list& args)
{
    switch (letter) {
    case 'i': {
        if (type != kPyTypeInt && type != kPyTypeFloat)
            return false;
        ZKPythonObject value(item);
        *va_arg(args, int*) = value.AsInt();
        return true;
    }
    case 'f':
        if (type != kPyTypeInt && type != kPyTypeFloat)
            return false;
        *va_arg(args, double*) = type == kPyTypeInt ? static_cast<double>(PyLong_AsLong(item))
                                                    : PyFloat_AsDouble(item);
        return true;
    case 's': {
        if (type != kPyTypeString && type != kPyTypeUnicode)
            return false;
        std::deque<std::string> escaped;
        const char* text = ScriptNarrowText(item, escaped);
        if (!text)
            return false;
        *va_arg(args, const char**) = escaped.empty() ? text : keeper->KeepText(escaped.back());
        return true;
    }
    case 'u': {
        std::u16string wide;
        if (type != kPyTypeUnicode || !ScriptWideText(item, wide))
            return false;
        *va_arg(args, const char16_t**) = keeper->KeepText(std::move(wide));
        return true;
    }
    case 'O':
        va_arg(args, ZKPythonObject*)->Assign(ZKPythonObject(item));
        return true;
    default:
        return false;
    }
}

static bool IsArgLetter(char letter)
{
    return std::strchr("ifsuO", letter) != nullptr;
}

static bool ParseTupleArgs(ZKPythonObject* holder, const char* format, va_list& args)
{
    PyObject* tuple = holder->Get();
    if (holder->GetType() != kPyTypeTuple || !tuple)
        return false;
    const Py_ssize_t count = static_cast<Py_ssize_t>(std::strlen(format));
    if (PyTuple_Size(tuple) < count)
        return false;
    for (Py_ssize_t i = 0; i < count; ++i) {
        if (!IsArgLetter(format[i]))
            continue; // matches nothing and takes no output
        PyObject* item = PyTuple_GET_ITEM(tuple, i);
        if (!ReadOneArg(format[i], item, ClassifyPythonObject(item), holder, args))
            return false;
    }
    return true;
}

bool ParseArgs(ZKPythonObject* holder, const char* format, ...)
{
    if (!holder || !format)
        return false;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return false;
    va_list args;
    va_start(args, format);
    bool matched;
    if (holder->GetType() == kPyTypeTuple || std::strlen(format) != 1) {
        matched = ParseTupleArgs(holder, format, args);
    } else if (format[0] == 'O') {
        va_arg(args, ZKPythonObject*)->Assign(*holder);
        matched = true;
    } else {
        matched = holder->Get() && IsArgLetter(format[0]) &&
                  ReadOneArg(format[0], holder->Get(), holder->GetType(), holder, args);
    }
    va_end(args);
    return matched;
}

// Packs four channels as the framework's 0xAARRGGBB, on unsigned words so that channels outside
// 0..255 run into their neighbours the same way on every compiler.
static unsigned int PackChannels(const int channels[4])
{
    const unsigned int a = static_cast<unsigned int>(channels[0]);
    const unsigned int r = static_cast<unsigned int>(channels[1]);
    const unsigned int g = static_cast<unsigned int>(channels[2]);
    const unsigned int b = static_cast<unsigned int>(channels[3]);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

template <typename Convert>
static unsigned int ColorFromList(const ZKPythonObject* holder, Convert convert, float missing)
{
    int channels[4];
    for (int k = 0; k < 4; ++k) {
        ZKPythonObject item;
        const bool present = holder && holder->ListGetItem(k, item);
        channels[k] = convert(item, present, missing);
    }
    return PackChannels(channels);
}

unsigned int ColorFromIntList(const ZKPythonObject* holder)
{
    return ColorFromList(holder, [](const ZKPythonObject& item, bool present, float missing) {
        return present ? item.AsInt() : static_cast<int>(missing);
    }, static_cast<float>(kPyNotANumber));
}

unsigned int ColorFromFloatList(const ZKPythonObject* holder)
{
    return ColorFromList(holder, [](const ZKPythonObject& item, bool present, float missing) {
        return TruncatePythonFloat((present ? item.AsFloat() : missing) * 255.0);
    }, static_cast<float>(kPyNotANumber));
}

// Python's own printer would end the process on a SystemExit; a script asking to exit ends the
// frame loop instead, so the normal tear-down (profiles, the script's farewell) runs.
static bool TakeSystemExit()
{
    if (!PyErr_ExceptionMatches(PyExc_SystemExit))
        return false;
    PyErr_Clear();
    ScriptExitRequest();
    return true;
}

static void FlushScriptStderr()
{
    PyObject* stream = PySys_GetObject("stderr"); // borrowed
    if (stream && stream != Py_None) {
        PyObject* result = PyObject_CallMethod(stream, "flush", nullptr);
        Py_XDECREF(result);
    }
    PyErr_Clear();
}

bool PrintPythonError(bool print)
{
    ZKScriptGil gil;
    if (!gil.IsHeld() || !PyErr_Occurred())
        return false;
    if (TakeSystemExit())
        return true;
    if (print) {
        PyErr_Print();
        FlushScriptStderr();
    }
    std::fflush(nullptr);
    PyErr_Clear();
    return true;
}

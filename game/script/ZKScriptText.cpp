/*
 * Runs conversions through the interpreter's codecs and clears the error when one fails, so
 * callers see only null or false. ScriptNarrowText lends a pointer, while ScriptNarrowCopy and
 * ScriptWideText fill the caller's string. EncodeEscaped serves both narrow readers, undoing
 * NewScriptStr's escaping.
 */
#include "game/script/ZKScriptText.h"

#include <cstring>

PyObject* NewScriptStr(const char* text, size_t length)
{
    PyObject* str = PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(length), "surrogateescape");
    if (!str)
        PyErr_Clear();
    return str;
}

PyObject* NewScriptStr(const char* text)
{
    return NewScriptStr(text ? text : "", text ? std::strlen(text) : 0);
}

PyObject* NewScriptWideStr(const char16_t* text)
{
    size_t length = 0;
    if (text)
        while (text[length])
            ++length;
    int byteOrder = -1; // little-endian, the layout of char16_t on this machine
    // With the order given, a leading U+FEFF stays in the text instead of being taken as a byte
    // order mark.
    PyObject* str = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(text ? text : u""),
                                          static_cast<Py_ssize_t>(length * 2), "surrogatepass",
                                          &byteOrder);
    if (!str)
        PyErr_Clear();
    return str;
}

// UTF-8 bytes of a str, escaped bytes restored; null with the error cleared when impossible.
static PyObject* EncodeEscaped(PyObject* str)
{
    // Byte 0xFF, held in the str as U+DCFF, comes out as 0xFF again; a surrogate outside U+DC80 to
    // U+DCFF, such as U+D800, still fails.
    PyObject* bytes = PyUnicode_AsEncodedString(str, "utf-8", "surrogateescape");
    if (!bytes)
        PyErr_Clear();
    return bytes;
}

const char* ScriptNarrowText(PyObject* object, std::deque<std::string>& scratch)
{
    if (!object)
        return nullptr;
    if (PyBytes_Check(object))
        return PyBytes_AS_STRING(object);
    if (!PyUnicode_Check(object))
        return nullptr;
    const char* utf8 = PyUnicode_AsUTF8AndSize(object, nullptr);
    if (utf8)
        return utf8;
    PyErr_Clear();
    PyObject* bytes = EncodeEscaped(object);
    if (!bytes)
        return nullptr;
    // A deque does not move its elements when one is added at the end, so pointers returned
    // earlier from the same scratch stay valid.
    scratch.emplace_back(PyBytes_AS_STRING(bytes), static_cast<size_t>(PyBytes_GET_SIZE(bytes)));
    Py_DECREF(bytes);
    return scratch.back().c_str();
}

bool ScriptWideText(PyObject* object, std::u16string& out)
{
    if (!object || !PyUnicode_Check(object))
        return false;
    PyObject* bytes = PyUnicode_AsEncodedString(object, "utf-16-le", "surrogatepass");
    if (!bytes) {
        PyErr_Clear();
        return false;
    }
    const Py_ssize_t size = PyBytes_GET_SIZE(bytes);
    // Counts UTF-16 units, not characters: a character above U+FFFF takes 4 bytes and so 2 units.
    out.resize(static_cast<size_t>(size / 2));
    std::memcpy(out.data(), PyBytes_AS_STRING(bytes), out.size() * 2);
    Py_DECREF(bytes);
    return true;
}

bool ScriptNarrowCopy(PyObject* object, std::string& out)
{
    if (!object)
        return false;
    if (PyBytes_Check(object)) {
        // Passing the size keeps zero bytes inside the text.
        out.assign(PyBytes_AS_STRING(object), static_cast<size_t>(PyBytes_GET_SIZE(object)));
        return true;
    }
    if (!PyUnicode_Check(object))
        return false;
    PyObject* bytes = EncodeEscaped(object);
    if (!bytes)
        return false;
    out.assign(PyBytes_AS_STRING(bytes), static_cast<size_t>(PyBytes_GET_SIZE(bytes)));
    Py_DECREF(bytes);
    return true;
}

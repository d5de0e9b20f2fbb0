#pragma once
// The argument reader of every function a script calls on the engine. It follows the rules the
// game's scripts were written against: "i" takes an int or a float (truncated), "s" takes str or
// bytes (no zero byte inside), "u" takes str, "O" takes anything. On refusal it raises the
// interpreter's error with the old tuple parser's wording ("argument 1 must be string, not int",
// "argument 2 must be unicode, not None", "function takes exactly 2 arguments (1 given)"; a
// refused "i" says "an integer is required", without a position); callers print it with
// PrintPythonError and answer None, so a bad argument never reaches the script as an exception.
// Outputs: "i" int*, "s" const char**, "u" const char16_t**, "O" PyObject** (borrowed). Text
// stays valid while this reader lives. The caller holds the interpreter's lock.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdarg>
#include <deque>
#include <string>

class ZKScriptArgs {
public:
    explicit ZKScriptArgs(PyObject* args);

    // True when every letter matched; otherwise the interpreter's error is set. Only a named
    // reader parses: text it hands out lives in the reader, and a temporary would take it along.
    bool Parse(const char* format, ...) &;
    bool Parse(const char* format, ...) && = delete;
    // As Parse, but a refusal is printed and cleared at once.
    bool ParseOrPrint(const char* format, ...) &;
    bool ParseOrPrint(const char* format, ...) && = delete;

private:
    bool ParseList(const char* format, va_list& outputs);
    // Reads one item into the next output; on refusal sets the error and returns false.
    bool ReadItem(char letter, PyObject* item, int position, va_list& outputs);
    bool ReadInt(PyObject* item, int* out);
    bool ReadNarrow(PyObject* item, const char** out, std::string& reason);
    bool ReadWide(PyObject* item, const char16_t** out, std::string& reason);

    PyObject* mArgs;
    std::deque<std::string> mNarrow;
    std::deque<std::u16string> mWide;
};

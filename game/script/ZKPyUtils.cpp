/*
 * Gives scripts a table of small functions that log, set the title, read packed files, report
 * switches and request the exit. The switches come from the global debug settings through one
 * accessor. Log, Break and SetTitle do nothing while debugging is off. LogUpdate, SurveyFinish and
 * MarkTime keep their state in globals that code outside the module can also reach.
 */
#include "game/script/ZKPyUtils.h"

#include "engine/core/DebugLog.h"
#include "engine/core/GameSeam.h"
#include "engine/core/ZKEngine.h"
#include "engine/core/ZKDebugSettings.h"
#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKScriptArgs.h"
#include "game/script/ZKScriptDriver.h"
#include "game/script/ZKScriptText.h"
#include "platform/framework/PakInterface.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"

#include <cstdio>
#include <cstring>
#include <vector>

std::atomic<bool> gQuietExit{false};
std::atomic<int> gLogUpdateCount{0};
long gLastMarkTime = 0;

namespace {

// Looks at the global pointer on each call, so settings installed later take effect; until then
// the default-built copy answers.
const ZKDebugSettings& Settings()
{
    static const ZKDebugSettings defaults;
    return gDebugSettings ? *gDebugSettings : defaults;
}

PyObject* ReturnNone()
{
    Py_RETURN_NONE;
}

PyObject* Log(PyObject*, PyObject* args)
{
    if (!Settings().DbgEnabled)
        return ReturnNone();
    const std::string text = ScriptArgsText(args);
    if (FILE* file = gExtPythonManager ? gExtPythonManager->DebugLogFile() : nullptr) {
        std::fprintf(file, "%s\n", text.c_str());
        // A null stream flushes every open output stream, so the line has left the process's
        // buffers even if the script crashes next.
        std::fflush(nullptr);
    }
    zk::os::DebugOutput(text);
    zk::os::DebugOutput("\n");
    return ReturnNone();
}

PyObject* Break(PyObject*, PyObject*)
{
    if (Settings().DbgEnabled)
        ScriptFullTraceback();
    return ReturnNone();
}

PyObject* SetTitle(PyObject*, PyObject* args)
{
    if (!Settings().DbgEnabled)
        return ReturnNone();
    if (ZKEngine* engine = GetEngine())
        engine->SetTitle(ScriptArgsText(args));
    return ReturnNone();
}

PyObject* ReadFilePak(PyObject*, PyObject* args)
{
    const char* path = nullptr;
    ZKScriptArgs reader(args);
    if (!reader.ParseOrPrint("s", &path))
        return ReturnNone();
    std::vector<uint8_t> bytes;
    if (!Sexy::gPakInterface || !Sexy::gPakInterface->ReadWholeFile(path, bytes))
        return ReturnNone();
    // The scripts read text files and have always been given the text up to the first zero.
    const void* zero = bytes.empty() ? nullptr : std::memchr(bytes.data(), 0, bytes.size());
    // The bytes 'a', 'b', 0, 'c' give length 2; without a zero the full size counts. An empty file
    // gives an empty bytes object, while a failed read gives None.
    const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes.data()) : bytes.size();
    return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(bytes.data()), static_cast<Py_ssize_t>(length));
}

PyObject* LogUpdate(PyObject*, PyObject*)
{
    ++gLogUpdateCount;
    return ReturnNone();
}

PyObject* Flag(bool value)
{
    return PyBool_FromLong(value ? 1 : 0);
}

PyObject* DbgEnabled(PyObject*, PyObject*) { return Flag(Settings().DbgEnabled); }
PyObject* CheatsEnabled(PyObject*, PyObject*) { return Flag(Settings().CheatsEnabled); }
PyObject* IsWPXSurvey(PyObject*, PyObject*) { return Flag(Settings().SurveyEdition); }
PyObject* CheatNeedCollectAll(PyObject*, PyObject*) { return Flag(Settings().CheatNeedCollectAll); }
PyObject* SkipChargeOFF(PyObject*, PyObject*) { return Flag(Settings().SkipChargeOFF); }
PyObject* QuietExit(PyObject*, PyObject*) { return Flag(gQuietExit.load()); }

PyObject* SurveyFinish(PyObject*, PyObject*)
{
    // Set before the request, so script code that runs during the shutdown already gets True from
    // QuietExit.
    gQuietExit = true;
    // The same close request as the window's: the game module's "Shutdown" decides.
    if (ZKEngine* engine = GetEngine())
        engine->Shutdown();
    return ReturnNone();
}

PyObject* MarkTime(PyObject*, PyObject* args)
{
    const char* text = nullptr;
    ZKScriptArgs reader(args);
    if (!reader.ParseOrPrint("s", &text))
        return ReturnNone();
    const long now = zk::os::ClockMs();
    // Marks at 2000 and 3500 ms print 1.500s. The first mark has no predecessor and is measured
    // from zero.
    LogTimed("%.3fs - %s", static_cast<double>(now - gLastMarkTime) / 1000.0, text);
    gLastMarkTime = now;
    return ReturnNone();
}

// The interpreter reads entries until the all-null one, so new functions go above it. METH_VARARGS
// passes the arguments as a tuple, and functions that need none ignore it.
PyMethodDef gPyUtilsMethods[] = {
    {"Log", Log, METH_VARARGS, nullptr},
    {"Break", Break, METH_VARARGS, nullptr},
    {"SetTitle", SetTitle, METH_VARARGS, nullptr},
    {"ReadFilePak", ReadFilePak, METH_VARARGS, nullptr},
    {"LogUpdate", LogUpdate, METH_VARARGS, nullptr},
    {"DbgEnabled", DbgEnabled, METH_VARARGS, nullptr},
    {"CheatsEnabled", CheatsEnabled, METH_VARARGS, nullptr},
    {"IsWPXSurvey", IsWPXSurvey, METH_VARARGS, nullptr},
    {"SurveyFinish", SurveyFinish, METH_VARARGS, nullptr},
    {"QuietExit", QuietExit, METH_VARARGS, nullptr},
    {"CheatNeedCollectAll", CheatNeedCollectAll, METH_VARARGS, nullptr},
    {"SkipChargeOFF", SkipChargeOFF, METH_VARARGS, nullptr},
    {"MarkTime", MarkTime, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// The -1 declares that the module keeps its state in globals, with no memory of its own per module
// object.
PyModuleDef gPyUtilsModule = {
    PyModuleDef_HEAD_INIT, "py_utils", nullptr, -1, gPyUtilsMethods, nullptr, nullptr, nullptr, nullptr,
};

} // namespace

PyObject* PyInit_py_utils()
{
    return PyModule_Create(&gPyUtilsModule);
}

std::string ScriptArgsText(PyObject* args)
{
    // A lone text "hi" comes out as hi. Two arguments, or one that ScriptNarrowCopy refuses, fall
    // through and are shown as the whole tuple.
    if (args && PyTuple_Check(args) && PyTuple_GET_SIZE(args) == 1) {
        std::string text;
        if (ScriptNarrowCopy(PyTuple_GET_ITEM(args, 0), text))
            return text;
    }
    return ScriptObjectRepr(args);
}

#include "game/script/ZKExtPythonManager.h"

#include "engine/core/DebugLog.h"
#include "engine/core/ZKDebugSettings.h"
#include "game/app/ZKEngine3.h"
#include "game/script/ZKPyEngineObject.h"
#include "game/script/ZKPyUtils.h"
#include "game/script/ZKPyWidgetBrotherInterface.h"
#include "game/script/ZKScriptGil.h"
#include "game/script/ZKScriptOutput.h"
#include "platform/os/Paths.h"

#include <cstring>

ZKExtPythonManager* gExtPythonManager = nullptr;

namespace {

// Debian's interpreter lives under /usr. Naming its home outright means neither the environment
// nor files placed beside the executable can swap in another standard library.
const wchar_t kPythonHome[] = L"/usr";

// Set once this process has started an interpreter: a stopped one cannot be started again
// (the engine's static script types belong to the first one).
bool gInterpreterStarted = false;

// The library must be the one the engine was compiled against: same major and minor version.
bool LibraryMatchesHeaders()
{
    const char* running = Py_GetVersion();
    const std::string wanted = std::to_string(PY_MAJOR_VERSION) + "." + std::to_string(PY_MINOR_VERSION) + ".";
    if (std::strncmp(running, wanted.c_str(), wanted.size()) == 0)
        return true;
    LogDebug("Script interpreter %s does not match the engine's %s\n", running, PY_VERSION);
    return false;
}

bool StatusFailed(PyStatus status, const char* step)
{
    if (!PyStatus_Exception(status))
        return false;
    LogDebug("Script interpreter not started (%s): %s\n", step, status.err_msg ? status.err_msg : "error");
    return true;
}

bool DebugEnabled()
{
    return gDebugSettings && gDebugSettings->DbgEnabled;
}

} // namespace

ZKExtPythonManager::ZKExtPythonManager(ZKEngine3* engine)
    : mReady(false), mPythonLogFile(nullptr), mSavedStderr(nullptr), mMainModule(nullptr),
      mEngine(engine), mDebugLogFile(nullptr), mEngineObject(nullptr), mMainThreadState(nullptr),
      mStartedInterpreter(false)
{
    if (engine)
        mExitHandler = [engine] { engine->Sexy::SexyAppBase::Shutdown(); };
}

ZKExtPythonManager::~ZKExtPythonManager()
{
    if (mEngineObject)
        mEngineObject->Release();
}

bool ZKExtPythonManager::StartInterpreter()
{
    PyPreConfig preConfig;
    PyPreConfig_InitIsolatedConfig(&preConfig);
    preConfig.utf8_mode = 1;
#ifdef ZK_PYTHON_USES_MALLOC
    // Under the address sanitizer the interpreter's objects come from malloc, not from its own
    // arenas, so that the leak checker sees the pointers they hold into our memory.
    preConfig.allocator = PYMEM_ALLOCATOR_MALLOC;
#endif
    if (StatusFailed(Py_PreInitialize(&preConfig), "pre-initialisation"))
        return false;
    if (!LibraryMatchesHeaders())
        return false;
    if (PyImport_AppendInittab("py_utils", PyInit_py_utils) != 0)
        return false;

    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.site_import = 0;
    config.write_bytecode = 0;
    config.install_signal_handlers = 0;
    const std::string executable = zk::os::ExecutableFolder() + "/OrvelleJUX";
    bool failed = StatusFailed(PyConfig_SetBytesString(&config, &config.program_name, executable.c_str()), "program name") ||
                  StatusFailed(PyConfig_SetString(&config, &config.home, kPythonHome), "home") ||
                  StatusFailed(Py_InitializeFromConfig(&config), "start");
    PyConfig_Clear(&config);
    if (failed)
        return false;
    gInterpreterStarted = true;
    mStartedInterpreter = true;
    gPythonAlive = true;
    if (!ReadyEngineObjectType() || !ReadyScriptOutputType()) {
        PyErr_Print();
        return false;
    }
    return true;
}

bool ZKExtPythonManager::Init()
{
    if (!Py_IsInitialized()) {
        if (gInterpreterStarted || !StartInterpreter()) {
            mReady = false;
            return false;
        }
    } else if (!gPythonAlive) {
        mReady = false;
        return false;
    }
    {
        ZKScriptGil gil;
        if (DebugEnabled()) {
            OpenDebugFiles();
            // After the log file: the writer on stderr still passes everything on to it.
            InstallScriptOutput(this);
        }
        mReady = true;
        if (!gPyNone)
            gPyNone = NewPythonObjectFrom(Py_None);
        mMainModule = NewPythonObject();
        mMainModule->AddModule("__main__");
        PyObject* utils = PyImport_ImportModule("py_utils");
        if (!utils)
            PrintPythonError(true);
        Py_XDECREF(utils);
        AppendScriptFolders();
    }
    // From here on the main thread takes the interpreter's lock only for its own script calls,
    // so that the init and level threads can run scripts while it runs the frame loop.
    if (mStartedInterpreter)
        mMainThreadState = PyEval_SaveThread();
    return true;
}

void ZKExtPythonManager::AppendScriptFolders()
{
    PyObject* path = PySys_GetObject("path"); // borrowed
    if (!path || !PyList_Check(path))
        return;
    const std::string folder = zk::os::ExecutableFolder();
    for (const std::string& entry : {folder + "/prog.dat", folder + "/prog.dat/lib"}) {
        PyObject* item = PyUnicode_DecodeFSDefault(entry.c_str());
        // A second host in the same process finds them there already.
        if (item && PySequence_Contains(path, item) == 0)
            PyList_Append(path, item);
        Py_XDECREF(item);
        PyErr_Clear();
    }
}

std::string ZKExtPythonManager::DebugFolder()
{
    return zk::os::DataFolder("Tarnwick Games/Orvelle JUX");
}

// Opens the text stream that stands in for the interpreter's standard error while debugging:
// written through at once, so a crash loses no traceback.
static PyObject* OpenScriptLogFile(const std::string& path)
{
    PyObject* io = PyImport_ImportModule("io");
    PyObject* raw = io ? PyObject_CallMethod(io, "FileIO", "ss", path.c_str(), "w") : nullptr;
    PyObject* wrapper = io ? PyObject_GetAttrString(io, "TextIOWrapper") : nullptr;
    PyObject* args = raw ? PyTuple_Pack(1, raw) : nullptr;
    PyObject* options = Py_BuildValue("{s:s,s:s,s:O}", "encoding", "utf-8", "errors", "backslashreplace",
                                      "write_through", Py_True);
    PyObject* file = wrapper && args && options ? PyObject_Call(wrapper, args, options) : nullptr;
    Py_XDECREF(options);
    Py_XDECREF(args);
    Py_XDECREF(wrapper);
    Py_XDECREF(raw);
    Py_XDECREF(io);
    if (!file)
        PyErr_Clear();
    return file;
}

void ZKExtPythonManager::OpenDebugFiles()
{
    const std::string folder = DebugFolder();
    if (folder.empty())
        return;
    mDebugLogFile = std::fopen((folder + "/DebugLog.txt").c_str(), "w");
    mPythonLogFile = OpenScriptLogFile(folder + "/PythonLogFile.txt");
    if (!mPythonLogFile)
        return;
    mSavedStderr = PySys_GetObject("stderr");
    Py_XINCREF(mSavedStderr);
    PySys_SetObject("stderr", mPythonLogFile);
}

void ZKExtPythonManager::CloseDebugFiles()
{
    if (mSavedStderr) {
        PySys_SetObject("stderr", mSavedStderr);
        Py_CLEAR(mSavedStderr);
    }
    if (mPythonLogFile) {
        PyObject* result = PyObject_CallMethod(mPythonLogFile, "close", nullptr);
        Py_XDECREF(result);
        PyErr_Clear();
        Py_CLEAR(mPythonLogFile);
    }
    if (mDebugLogFile) {
        std::fclose(mDebugLogFile);
        mDebugLogFile = nullptr;
    }
}

bool ZKExtPythonManager::Finalize()
{
    if (!mReady)
        return true;
    // Widgets that scripts reset inside a callback of the last frame go while the interpreter
    // still runs.
    ZKPyWidgetBrotherInterface::DestroyPending();
    {
        ZKScriptGil gil;
        ZKPyWidgetBrotherInterface::ReleaseCallbackValues();
        RemoveScriptOutput(this);
        CloseDebugFiles();
        if (mMainModule) {
            mMainModule->Release();
            mMainModule = nullptr;
        }
        // The "engine" object goes while the interpreter can still free it.
        if (mEngineObject) {
            mEngineObject->Release();
            mEngineObject = nullptr;
        }
        if (mStartedInterpreter && gPyNone) {
            gPyNone->Release();
            gPyNone = nullptr;
        }
    }
    mReady = false;
    if (!mStartedInterpreter)
        return true;
    PyEval_RestoreThread(static_cast<PyThreadState*>(mMainThreadState));
    mMainThreadState = nullptr;
    // Holders still released while the interpreter winds down only forget their objects.
    gPythonAlive = false;
    Py_FinalizeEx();
    return true;
}

ZKPythonObject* ZKExtPythonManager::ImportModule(const char* name)
{
    if (!mReady)
        return nullptr;
    ZKPythonObject* module = NewPythonObject();
    if (module->ImportModule(name))
        return module;
    module->Release();
    return nullptr;
}

bool ZKExtPythonManager::ReloadModule(ZKPythonObject* module)
{
    if (!module || module->GetType() != kPyTypeModule)
        return false;
    ZKScriptGil gil;
    module->Reload();
    // The reload's own error is left for us: printed here as every script error is, it can
    // no longer fail the next script call.
    PrintPythonError(true);
    return false;
}

void ZKExtPythonManager::CallModuleAttribute(ZKPythonObject* module, const char* name)
{
    if (!module || !module->Get())
        return;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return;
    PyObject* result = PyObject_CallMethod(module->Get(), name, nullptr);
    if (result == nullptr)
        PrintPythonError(true);
    Py_XDECREF(result);
}

ZKPythonObject* ZKExtPythonManager::GetFunction(ZKPythonObject* module, const char* name)
{
    if (!module)
        return nullptr;
    ZKPythonObject* function = module->GetAttr(name);
    if (!function)
        return nullptr;
    if (function->GetType() != kPyTypeCallable) {
        function->Release();
        return nullptr;
    }
    function->SetName(name);
    module->RegisterChild(function);
    function->SetOwner(module);
    return function;
}

ZKPythonObject* ZKExtPythonManager::GetEngineObject()
{
    if (mEngineObject || !mReady)
        return mEngineObject;
    ZKScriptGil gil;
    PyObject* object = NewEngineObject(this);
    if (!object) {
        PrintPythonError(true);
        return nullptr;
    }
    mEngineObject = NewPythonObjectFrom(object);
    Py_DECREF(object);
    return mEngineObject;
}

void ZKExtPythonManager::SetScriptExitHandler(std::function<void()> handler)
{
    mExitHandler = std::move(handler);
}

void ZKExtPythonManager::RequestExit()
{
    if (mExitHandler)
        mExitHandler();
}

void ScriptExitRequest()
{
    if (gExtPythonManager)
        gExtPythonManager->RequestExit();
}

#pragma once
// The host of the embedded interpreter: starts and stops it, registers "py_utils", puts the
// game's script folders on the module path, imports modules and fetches their functions for the
// script driver, and makes the one engine object the scripts receive.
// The interpreter is started once per process, by the first host that starts; a later host in
// the same process (test programs build several applications) joins it and leaves stopping it
// to the host that started it.
#include "engine/core/ZKSpinLock.h"
#include "game/script/ZKPythonObject.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>

class ZKEngine3;

class ZKExtPythonManager {
public:
    explicit ZKExtPythonManager(ZKEngine3* engine);
    virtual ~ZKExtPythonManager();

    ZKExtPythonManager(const ZKExtPythonManager&) = delete;
    ZKExtPythonManager& operator=(const ZKExtPythonManager&) = delete;

    // Starts (or joins) the interpreter on the main thread; the result is the ready flag.
    virtual bool Init();
    // Stops the interpreter after every script value of the game has been released.
    virtual bool Finalize();
    // A new holder of the imported module, owned by the caller; null (error printed) on failure.
    virtual ZKPythonObject* ImportModule(const char* name);
    // Reloads the module and rebinds the functions fetched from it; a failed reload is printed
    // and cleared. Always false.
    virtual bool ReloadModule(ZKPythonObject* module);
    // Calls the module's attribute of that name without arguments; a missing attribute, one
    // that cannot be called and an error of the call are printed and cleared.
    void CallModuleAttribute(ZKPythonObject* module, const char* name);
    // A new holder of the module's callable of that name, registered with the module so that a
    // reload rebinds it; null for no module, a missing name or a value that cannot be called.
    virtual ZKPythonObject* GetFunction(ZKPythonObject* module, const char* name);
    // The holder of the engine object, made on first use; owned by the host.
    virtual ZKPythonObject* GetEngineObject();

    bool IsReady() const { return mReady; }
    ZKEngine3* GetEngine() const { return mEngine; }
    // The lock that keeps the level thread, the splash's hand-over and the board's update apart.
    ZKSpinLock& ScriptLock() { return mScriptLock; }

    // What a script's SystemExit runs: by default the framework's own shutdown, which ends the
    // frame loop so that the normal tear-down follows (the process is never ended on the spot).
    // Safe from any thread.
    void SetScriptExitHandler(std::function<void()> handler);
    void RequestExit();

    // Where the host writes its debug files (the per-user data folder).
    static std::string DebugFolder();
    FILE* DebugLogFile() const { return mDebugLogFile; }

private:
    bool StartInterpreter();
    void OpenDebugFiles();
    void CloseDebugFiles();
    void AppendScriptFolders();

    bool mReady;
    PyObject* mPythonLogFile;
    PyObject* mSavedStderr;
    ZKSpinLock mScriptLock;
    ZKPythonObject* mMainModule;
    ZKEngine3* mEngine;
    FILE* mDebugLogFile;
    ZKPythonObject* mEngineObject;
    // The main thread's interpreter state, parked while the main thread runs engine code.
    void* mMainThreadState;
    bool mStartedInterpreter;
    std::function<void()> mExitHandler;
};

// The one host; set by the application right after making it, cleared after deleting it.
extern ZKExtPythonManager* gExtPythonManager;

// A script raised SystemExit (see RequestExit); without a host nothing happens.
void ScriptExitRequest();

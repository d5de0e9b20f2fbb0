#pragma once
// The only way the engine calls the game's script module "OrvelleJUX": one operation per entry
// function, each with its fixed arguments. Most entries run under the call lock, which keeps the
// main, init and level threads from running script code at the same time; the lock is not
// re-entrant, so nothing called from inside a script may make a locked entry.
// A missing entry function is skipped; one that raises prints its traceback and the engine goes
// on as if it had returned nothing.
#include "engine/core/ZKSpinLock.h"

#include <string>

typedef struct _object PyObject;
class ZKPythonObject;

class ZKScriptDriver {
public:
    // How an entry call went.
    enum class EntryResult {
        kSkipped,  // no module, or the module has no such function
        kRaised,   // the function raised (its traceback was printed)
        kReturned,
    };

    ZKScriptDriver();
    ~ZKScriptDriver();

    ZKScriptDriver(const ZKScriptDriver&) = delete;
    ZKScriptDriver& operator=(const ZKScriptDriver&) = delete;

    // Imports the game module (main thread, once loading has finished).
    void LoadGameModule();
    bool HasModule() const { return mModule != nullptr; }

    void InitGame();
    void LoadLevel(const char* levelName);
    void LevelFree();
    // The per-frame step with the board's fixed step in seconds.
    void LevelUpdate(float seconds);
    void MouseDown(int x, int y, int button, int clicks);
    void MouseUp(int x, int y, int button);
    void MouseMove(int x, int y);
    // Debug runs only: the key's name goes to the script.
    void KeyUp(int virtualKey);
    // The script's farewell; afterwards the module is gone and every entry is skipped.
    void DeinitGame();
    // The close request, passed on without a lock (the caller checks that no worker runs).
    EntryResult Shutdown();

    // Diagnostics asked for from inside engine operations; no lock.
    void FullTraceback();
    // The script's text for an argument tuple (copied); empty when it gives none.
    std::string GetObjectRepr(PyObject* object);
    void DbgWrite(const std::string& text);

    ZKSpinLock& CallLock() { return mCallLock; }

private:
    // Fetches and calls one entry function with the argument tuple (or none); skipped when
    // the module lacks it. The caller holds the interpreter's lock.
    EntryResult CallEntry(const char* name, const ZKPythonObject* args);
    // The same for the entries the engine calls as it runs: under the call lock and the
    // interpreter's lock, with the argument tuple that build(args) fills under both.
    template <class Build>
    void CallLockedEntry(const char* name, Build build);
    void ReportTiming(unsigned int callMilliseconds);

    ZKPythonObject* mUpdateProc;
    ZKSpinLock mCallLock;
    ZKPythonObject* mModule;
};

// The one driver; set by its constructor, cleared by its destructor.
extern ZKScriptDriver* gScriptDriver;

// The game module's representation of an argument tuple ("get_object_repr"); empty without one.
std::string ScriptObjectRepr(PyObject* object);

// Frame-timing counters of debug runs (main thread only), reported every 100 level updates.
extern unsigned int gUpdateTime;
extern int gUpdateCount;
extern unsigned int gMouseMoveTime;
extern unsigned int gDrawTime;
extern int gDrawCount;
extern long long gDrawPixels;
extern unsigned int gLastTimingReport;

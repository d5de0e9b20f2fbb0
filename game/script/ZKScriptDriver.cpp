/*
 * Passes engine events to functions of the game's script module. LoadGameModule imports the module
 * and caches LevelUpdate, while the other entries are looked up by name at each call.
 * CallLockedEntry, LevelUpdate and DeinitGame take the call lock first and the interpreter's lock
 * second; Shutdown and the diagnostic calls take only the interpreter's lock, so a diagnostic can
 * be asked for while a locked entry is running. On debug runs the time spent in LevelUpdate and
 * MouseMove collects in global counters, which ReportTiming turns into a window title.
 */
#include "game/script/ZKScriptDriver.h"

#include "engine/core/DebugLog.h"
#include "engine/core/GameSeam.h"
#include "engine/core/KeyNames.h"
#include "engine/core/ZKEngine.h"
#include "engine/core/ZKDebugSettings.h"
#include "engine/core/ZKSpinLockGuard.h"
#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKPyUtils.h"
#include "game/script/ZKPythonObject.h"
#include "game/script/ZKScriptGil.h"
#include "platform/os/Clock.h"

#include <cstdio>

ZKScriptDriver* gScriptDriver = nullptr;

unsigned int gUpdateTime = 0;
int gUpdateCount = 0;
unsigned int gMouseMoveTime = 0;
unsigned int gDrawTime = 0;
int gDrawCount = 0;
long long gDrawPixels = 0;
unsigned int gLastTimingReport = 0;

namespace {

const char kGameModule[] = "OrvelleJUX";

// False without settings, which is also what lets ReportTiming read gDebugSettings without a test
// of its own.
bool DebugEnabled()
{
    return gDebugSettings && gDebugSettings->DbgEnabled;
}

// The engine object the entries that set up and free the game are handed; made on first use.
ZKPythonObject* EngineObject()
{
    return gExtPythonManager ? gExtPythonManager->GetEngineObject() : nullptr;
}

} // namespace

ZKScriptDriver::ZKScriptDriver() : mUpdateProc(nullptr), mModule(nullptr)
{
    gScriptDriver = this;
}

ZKScriptDriver::~ZKScriptDriver()
{
    gScriptDriver = nullptr;
}

void ZKScriptDriver::LoadGameModule()
{
    if (!gExtPythonManager)
        return;
    ZKScriptGil gil;
    mModule = gExtPythonManager->ImportModule(kGameModule);
    // Prints a failed import and clears its error, so that it does not surface in a later
    // interpreter call.
    PrintPythonError(true);
    mUpdateProc = gExtPythonManager->GetFunction(mModule, "LevelUpdate");
}

ZKScriptDriver::EntryResult ZKScriptDriver::CallEntry(const char* name, const ZKPythonObject* args)
{
    if (!mModule || !gExtPythonManager)
        return EntryResult::kSkipped;
    ZKPythonObject* function = gExtPythonManager->GetFunction(mModule, name);
    if (!function)
        return EntryResult::kSkipped;
    // A call that raised hands back no value at all, not even None.
    const bool returned = function->CallFunction(args).Get() != nullptr;
    // The lookup gave a holder of its own for this call, released whether or not the function
    // raised.
    function->Release();
    return returned ? EntryResult::kReturned : EntryResult::kRaised;
}

template <class Build>
void ZKScriptDriver::CallLockedEntry(const char* name, Build build)
{
    // The call lock comes first: a thread that waited for it while holding the interpreter's lock
    // would block the script call it is waiting for. args is declared last and so destroyed first,
    // while both locks are still held.
    ZKSpinLockGuard guard(mCallLock);
    ZKScriptGil gil;
    ZKPythonObject args;
    build(args);
    CallEntry(name, &args);
}

void ZKScriptDriver::InitGame()
{
    CallLockedEntry("InitGame", [](ZKPythonObject& args) { BuildTuple(&args, "O", EngineObject()); });
}

void ZKScriptDriver::LoadLevel(const char* levelName)
{
    CallLockedEntry("LoadLevel", [levelName](ZKPythonObject& args) { BuildTuple(&args, "s", levelName); });
}

void ZKScriptDriver::LevelFree()
{
    CallLockedEntry("LevelFree", [](ZKPythonObject& args) { BuildTuple(&args, "O", EngineObject()); });
}

void ZKScriptDriver::LevelUpdate(float seconds)
{
    ZKSpinLockGuard guard(mCallLock);
    ZKScriptGil gil;
    ZKPythonObject args;
    BuildTuple(&args, "f", static_cast<double>(seconds));
    // Read once both locks are held, so time spent waiting for them does not count as update time.
    const unsigned int start = zk::os::TimeGetTime();
    if (mUpdateProc)
        mUpdateProc->CallFunction(&args);
    if (DebugEnabled())
        ReportTiming(zk::os::TimeGetTime() - start);
}

void ZKScriptDriver::ReportTiming(unsigned int callMilliseconds)
{
    gUpdateTime += callMilliseconds;
    // The first 99 calls only add up; the hundredth goes on to report.
    if (++gUpdateCount < 100)
        return;
    const unsigned int now = zk::os::TimeGetTime();
    // Unsigned subtraction gives the right span even if the counter wrapped: 5 minus 4294967290 is
    // 11.
    const double elapsed = static_cast<double>(now - gLastTimingReport);
    if (gDebugSettings->PerfomanceShow && elapsed > 0.0) {
        char title[256];
        // With 250 ms of updates in 2000 ms the first figure is 250 * 100 / 2000, shown as
        // 12.50000%. 2097152 pixels show as 2.00 MP.
        std::snprintf(title, sizeof(title),
                      "Update - %.5f%% || MouseMove - %.5f%% || Draw - %.5f%% || NDraws = %d(%.2f MP)",
                      gUpdateTime * 100.0 / elapsed, gMouseMoveTime * 100.0 / elapsed,
                      gDrawTime * 100.0 / elapsed, gDrawCount,
                      static_cast<double>(gDrawPixels) / 1024.0 / 1024.0);
        if (ZKEngine* engine = GetEngine())
            engine->SetTitle(title);
    }
    // The window starts afresh even when no title was set, so switching the display on later shows
    // only recent times.
    gUpdateCount = 0;
    gLastTimingReport = now;
    gUpdateTime = 0;
    gMouseMoveTime = 0;
    gDrawTime = 0;
    gLogUpdateCount = 0;
}

void ZKScriptDriver::MouseDown(int x, int y, int button, int clicks)
{
    CallLockedEntry("MouseDown", [=](ZKPythonObject& args) { BuildTuple(&args, "iiii", x, y, button, clicks); });
}

void ZKScriptDriver::MouseUp(int x, int y, int button)
{
    CallLockedEntry("MouseUp", [=](ZKPythonObject& args) { BuildTuple(&args, "iii", x, y, button); });
}

void ZKScriptDriver::MouseMove(int x, int y)
{
    // Read before the locks are taken, so unlike the update time this includes waiting for them
    // and looking up the function.
    const unsigned int start = zk::os::TimeGetTime();
    CallLockedEntry("MouseMove", [=](ZKPythonObject& args) { BuildTuple(&args, "ii", x, y); });
    if (DebugEnabled())
        gMouseMoveTime += zk::os::TimeGetTime() - start;
}

void ZKScriptDriver::KeyUp(int virtualKey)
{
    CallLockedEntry("KeyUp", [virtualKey](ZKPythonObject& args) {
        // Kept in a named string because the pointer from c_str must last until BuildTuple has
        // read it.
        const std::string name = GetKeyName(virtualKey);
        BuildTuple(&args, "s", name.c_str());
    });
}

void ZKScriptDriver::DeinitGame()
{
    ZKSpinLockGuard guard(mCallLock);
    ZKScriptGil gil;
    // The script's own function runs while the module is still held. Both locks stay held through
    // the releases, so no locked entry can be using the holders, and the null pointers then make
    // later calls skip.
    CallEntry("DeinitGame", nullptr);
    // The cached function is registered with the module: it goes first.
    if (mUpdateProc)
        mUpdateProc->Release();
    mUpdateProc = nullptr;
    if (mModule)
        mModule->Release();
    mModule = nullptr;
}

ZKScriptDriver::EntryResult ZKScriptDriver::Shutdown()
{
    ZKScriptGil gil;
    return CallEntry("Shutdown", nullptr);
}

void ZKScriptDriver::FullTraceback()
{
    ZKScriptGil gil;
    CallEntry("full_traceback", nullptr);
}

std::string ZKScriptDriver::GetObjectRepr(PyObject* object)
{
    ZKScriptGil gil;
    if (!mModule || !gExtPythonManager || !gil.IsHeld())
        return std::string();
    ZKPythonObject* function = gExtPythonManager->GetFunction(mModule, "get_object_repr");
    if (!function)
        return std::string();
    // The object is passed as the argument tuple itself, not wrapped in another one; a null object
    // means a call without arguments.
    ZKPythonObject args(object);
    ZKPythonObject result = function->CallFunction(&args);
    function->Release();
    // Copied before the result goes: the text lives in the result object.
    const char* text = result.AsString();
    return text ? std::string(text) : std::string();
}

void ZKScriptDriver::DbgWrite(const std::string& text)
{
    // Without a module CallEntry would skip the call and the text would be lost, so it goes to the
    // log. That holds again after DeinitGame.
    if (!gExtPythonManager || !GetEngine() || !mModule) {
        LogDebug("EARLY LOG: %s\n", text.c_str());
        return;
    }
    ZKScriptGil gil;
    ZKPythonObject args;
    BuildTuple(&args, "s", text.c_str());
    CallEntry("DbgWriteCallback", &args);
}

void ScriptFullTraceback()
{
    if (gScriptDriver)
        gScriptDriver->FullTraceback();
}

// Can be called before the driver exists and after it is gone; the text then goes to the log.
void ScriptDbgWrite(const std::string& text)
{
    if (gScriptDriver)
        gScriptDriver->DbgWrite(text);
    else
        LogDebug("EARLY LOG: %s\n", text.c_str());
}

std::string ScriptObjectRepr(PyObject* object)
{
    return gScriptDriver ? gScriptDriver->GetObjectRepr(object) : std::string();
}

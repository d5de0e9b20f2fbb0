// The engine object "ExtPythonManager": everything the game's scripts ask of the engine. Each
// method parses its arguments, calls the engine part that does the work and returns None or the
// value; arguments that do not parse are printed and answered with None.
#include "game/script/EngineObject.h"
#include "game/script/EngineObjectPlayer.h"

#include "engine/core/DebugLog.h"
#include "engine/core/GameSeam.h"
#include "engine/core/ZKDebugSettings.h"
#include "engine/core/ZKEngine.h"
#include "engine/core/ZKTextTable.h"
#include "engine/media/ZKCursorManager.h"
#include "engine/media/ZKImageCache.h"
#include "engine/level/ZKBoard_Game.h"
#include "game/app/ZKBoard_Game3.h"
#include "game/app/ZKCandyWidget3.h"
#include "game/app/ZKCheckBox3.h"
#include "game/app/ZKEditWidget3.h"
#include "game/app/ZKEngine3.h"
#include "game/app/ZKList3.h"
#include "game/app/ZKSlider3.h"
#include "game/app/ZKText3.h"
#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKPyEngineObject.h"
#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKScriptArgs.h"
#include "game/script/ZKScriptText.h"
#include "game/script/ZKSurveyLink.h"
#include "platform/framework/WidgetManager.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

std::atomic<int> gWriteLogCount{0};

// The game application, whichever host made the engine object.
ZKEngine3* GameEngine()
{
    return dynamic_cast<ZKEngine3*>(GetEngine());
}

ZKEngine3* EngineOf(PyObject* self)
{
    ZKExtPythonManager* host = EngineObjectHost(self);
    ZKEngine3* engine = host != nullptr ? host->GetEngine() : nullptr;
    return engine != nullptr ? engine : GameEngine();
}

// The factories' parent: None, or a live script widget.
bool ParentArgument(PyObject* object, ZKCandyWidget*& parent, const char* factory)
{
    parent = nullptr;
    if (object == Py_None)
        return true;
    ZKPyWidgetBrotherInterface* owner = WidgetArgument(object, factory);
    if (owner == nullptr)
        return false;
    parent = owner->AsWidget();
    return true;
}

// The factories' shape: (brother, parent) makes a native widget of the class, bound to a new
// wrapper of its type.
template <class Widget>
PyObject* CreateScriptWidget(PyObject* args, const char* factory)
{
    PyObject* brother;
    PyObject* parentObject;
    ZKCandyWidget* parent;
    ZKScriptArgs reader(args);
    if (!reader.ParseOrPrint("OO", &brother, &parentObject) ||
        !ParentArgument(parentObject, parent, factory))
        Py_RETURN_NONE;
    return BindNewScriptObject(new Widget(brother, parent), Widget::ScriptType());
}

PyObject* CreateWidget(PyObject* self, PyObject* args)
{
    return CreateScriptWidget<ZKCandyWidget3>(args, "CreateWidget");
}

PyObject* CreateText(PyObject* self, PyObject* args)
{
    return CreateScriptWidget<ZKText3>(args, "CreateText");
}

PyObject* CreateEdit(PyObject* self, PyObject* args)
{
    return CreateScriptWidget<ZKEditWidget3>(args, "CreateEdit");
}

PyObject* CreateListbox(PyObject* self, PyObject* args)
{
    return CreateScriptWidget<ZKList3>(args, "CreateListbox");
}

PyObject* CreateCheckbox(PyObject* self, PyObject* args)
{
    return CreateScriptWidget<ZKCheckBox3>(args, "CreateCheckbox");
}

PyObject* CreateSlider(PyObject* self, PyObject* args)
{
    return CreateScriptWidget<ZKSlider3>(args, "CreateSlider");
}

PyObject* AddWidget(PyObject* self, PyObject* args)
{
    return AddWidgetMethod(gGameBoard, args);
}

PyObject* RemoveWidget(PyObject* self, PyObject* args)
{
    return RemoveWidgetMethod(gGameBoard, args);
}

// Starts the load and returns at once; the level thread runs the script's "LevelFree" and
// "LoadLevel" once the calling script has returned.
PyObject* LoadLevel(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* name;
    if (!reader.ParseOrPrint("s", &name))
        Py_RETURN_NONE;
    if (ZKBoard_Game3* board = GetBoardGame3())
        board->LoadLevel(name);
    Py_RETURN_NONE;
}

PyObject* SetLoadingSkin(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* page;
    if (!reader.ParseOrPrint("s", &page))
        Py_RETURN_NONE;
    if (ZKEngine3* engine = EngineOf(self))
        engine->SetLoadingSkin(page);
    Py_RETURN_NONE;
}

PyObject* SetCursor(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* mode;
    if (!reader.ParseOrPrint("s", &mode))
        Py_RETURN_NONE;
    // The pointer belongs to the window: a script on a worker thread has it changed on the
    // main thread, at the start of its next loop pass.
    ZKEngine3* engine = EngineOf(self);
    if (engine != nullptr && ZKEngine::GetCursorManager() != nullptr)
        engine->RunOnMainThread([cursorMode = std::string(mode)] {
            if (ZKCursorManager* cursors = ZKEngine::GetCursorManager())
                cursors->SetCursor(cursorMode);
        });
    Py_RETURN_NONE;
}

PyObject* SetKeyInt(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* key;
    int value;
    if (!reader.ParseOrPrint("si", &key, &value))
        Py_RETURN_NONE;
    if (ZKTextTable* keys = ZKEngine::GetKeyTable())
        keys->SetInt(key, value);
    Py_RETURN_NONE;
}

// The localised text of an id; empty for an id the table does not hold.
std::u16string LocText(const char* id)
{
    ZKTextTable* loc = ZKEngine::GetLocTable();
    return loc != nullptr ? loc->GetText(id) : gEmptyText;
}

PyObject* SetKeyLoc(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* key;
    const char* id;
    if (!reader.ParseOrPrint("ss", &key, &id))
        Py_RETURN_NONE;
    if (ZKTextTable* keys = ZKEngine::GetKeyTable())
        keys->SetText(key, LocText(id));
    Py_RETURN_NONE;
}

PyObject* CompareLoc(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* first;
    const char* second;
    if (!reader.ParseOrPrint("ss", &first, &second))
        Py_RETURN_NONE;
    return PyBool_FromLong(LocText(first) == LocText(second));
}

PyObject* SetKeyText(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* key;
    const char16_t* text;
    if (!reader.ParseOrPrint("su", &key, &text))
        Py_RETURN_NONE;
    if (ZKTextTable* keys = ZKEngine::GetKeyTable())
        keys->SetText(key, text);
    Py_RETURN_NONE;
}

PyObject* ClearKey(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* key;
    if (!reader.ParseOrPrint("s", &key))
        Py_RETURN_NONE;
    if (ZKTextTable* keys = ZKEngine::GetKeyTable())
        keys->SetText(key, std::u16string());
    Py_RETURN_NONE;
}

PyObject* ImgCachePush(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* group;
    const char* id;
    if (!reader.ParseOrPrint("ss", &group, &id))
        Py_RETURN_NONE;
    if (ZKImageRegistry* registry = ZKEngine::GetImageRegistry())
        ZKImageCache::Push(*registry, group, id);
    Py_RETURN_NONE;
}

PyObject* ImgCachePop(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* group;
    const char* id;
    if (!reader.ParseOrPrint("ss", &group, &id))
        Py_RETURN_NONE;
    ZKImageCache::Pop(group, id);
    Py_RETURN_NONE;
}

PyObject* ImgCacheReset(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* group;
    if (!reader.ParseOrPrint("s", &group))
        Py_RETURN_NONE;
    ZKImageCache::Reset(group);
    Py_RETURN_NONE;
}

PyObject* WriteLog(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* text;
    if (!reader.ParseOrPrint("s", &text))
        Py_RETURN_NONE;
    char line[1024];
    std::snprintf(line, sizeof(line), "%4d. WriteLog: %s\n", ++gWriteLogCount, text);
    LogDebug("%s", line);
    Py_RETURN_NONE;
}

// Ends the program: the framework's own shutdown, not the close request that would hand the
// matter back to the script's "Shutdown". The survey edition first sends the player to its survey.
PyObject* Shutdown(PyObject* self, PyObject* args)
{
    OpenSurveyLink();
    if (ZKEngine3* engine = EngineOf(self))
        engine->Sexy::SexyAppBase::Shutdown();
    Py_RETURN_NONE;
}

// In the order of the original table.
PyMethodDef gMethods[] = {
    {"CreateWidget", CreateWidget, METH_VARARGS, nullptr},
    {"CreateText", CreateText, METH_VARARGS, nullptr},
    {"CreateEdit", CreateEdit, METH_VARARGS, nullptr},
    {"CreateListbox", CreateListbox, METH_VARARGS, nullptr},
    {"CreateCheckbox", CreateCheckbox, METH_VARARGS, nullptr},
    {"CreateSlider", CreateSlider, METH_VARARGS, nullptr},
    {"AddWidget", AddWidget, METH_VARARGS, nullptr},
    {"RemoveWidget", RemoveWidget, METH_VARARGS, nullptr},
    {"LoadLevel", LoadLevel, METH_VARARGS, nullptr},
    {"SetCursor", SetCursor, METH_VARARGS, nullptr},
    {"SetKeyInt", SetKeyInt, METH_VARARGS, nullptr},
    {"SetKeyLoc", SetKeyLoc, METH_VARARGS, nullptr},
    {"CompareLoc", CompareLoc, METH_VARARGS, nullptr},
    {"SetKeyText", SetKeyText, METH_VARARGS, nullptr},
    {"MusicChange", EngineMusicChange, METH_VARARGS, nullptr},
    {"MusicPause", EngineMusicPause, METH_VARARGS, nullptr},
    {"MusicResume", EngineMusicResume, METH_VARARGS, nullptr},
    {"ClearKey", ClearKey, METH_VARARGS, nullptr},
    {"SoundPlay", EngineSoundPlay, METH_VARARGS, nullptr},
    {"SetGroupVolume", EngineSetGroupVolume, METH_VARARGS, nullptr},
    {"SetMasterVolume", EngineSetMasterVolume, METH_VARARGS, nullptr},
    {"CreateSound", EngineCreateSound, METH_VARARGS, nullptr},
    {"WriteLog", WriteLog, METH_VARARGS, nullptr},
    {"Shutdown", Shutdown, METH_VARARGS, nullptr},
    {"SetLoadingSkin", SetLoadingSkin, METH_VARARGS, nullptr},
    {"SetFullscreenMode", EngineSetFullscreenMode, METH_VARARGS, nullptr},
    {"ProfileCreate", EngineProfileCreate, METH_VARARGS, nullptr},
    {"ProfileDelete", EngineProfileDelete, METH_VARARGS, nullptr},
    {"ProfileSelect", EngineProfileSelect, METH_VARARGS, nullptr},
    // The engine object's particle-system calls are kept for old scripts and do nothing.
    {"CreatePS", ScriptDoNothing, METH_VARARGS, nullptr},
    {"RemovePS", ScriptDoNothing, METH_VARARGS, nullptr},
    {"ImgCachePush", ImgCachePush, METH_VARARGS, nullptr},
    {"ImgCachePop", ImgCachePop, METH_VARARGS, nullptr},
    {"ImgCacheReset", ImgCacheReset, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// The brother object of the script widget under the mouse, or None. The main thread asks the
// widget manager; a script on another thread gets what the main thread saw last.
PyObject* MouseWidget(ZKEngine3* engine)
{
    PyObject* brother = nullptr;
    if (engine != nullptr && engine->IsMainThread()) {
        Sexy::WidgetManager* manager = engine->mWidgetManager;
        Sexy::Widget* over = manager != nullptr ? manager->GetOverWidget() : nullptr;
        auto* scripted = dynamic_cast<ZKPyWidgetBrotherInterface*>(over);
        brother = scripted != nullptr ? scripted->GetBrother() : nullptr;
        Py_XINCREF(brother);
    } else if (engine != nullptr) {
        brother = ZKPyWidgetBrotherInterface::NewHoveredBrother();
    }
    if (brother == nullptr)
        Py_RETURN_NONE;
    return brother;
}

PyObject* HiddensColor()
{
    PyObject* list = PyList_New(4);
    if (list == nullptr)
        return nullptr;
    for (Py_ssize_t i = 0; i < 4; ++i)
        PyList_SET_ITEM(list, i, PyFloat_FromDouble(gDebugSettings->HiddensColor[i]));
    return list;
}

// The attributes; null (no error set) for a name that is none of them.
PyObject* ReadAttribute(ZKEngine3* engine, const char* name)
{
    if (IsName(name, "mouse_widget"))
        return MouseWidget(engine);
    if (IsName(name, "is_fullscreen"))
        return PyLong_FromLong(engine != nullptr && !engine->mIsWindowed ? 1 : 0);
    if (IsName(name, "windowmode_allowed"))
        return PyLong_FromLong(engine != nullptr && engine->mForceFullscreen ? 0 : 1);
    if (IsName(name, "esc_menu_active"))
        return PyLong_FromLong(engine != nullptr && engine->mEscMenuActive ? 1 : 0);
    if (IsName(name, "dbg_scene"))
        return PyUnicode_FromString(gDebugSettings->DbgScene.c_str());
    if (IsName(name, "dbg_menu"))
        return PyLong_FromLong(gDebugSettings->DbgMenu ? 1 : 0);
    if (IsName(name, "show_hiddens"))
        return PyLong_FromLong(gDebugSettings->ShowHiddens ? 1 : 0);
    if (IsName(name, "hiddens_color"))
        return HiddensColor();
    return ReadPlayerAttribute(engine, name);
}

} // namespace

ZKEngine3* EngineObjectApp(PyObject* self)
{
    return EngineOf(self);
}

PyMethodDef* GetExtPythonManagerMethods()
{
    return gMethods;
}

PyObject* ExtPythonManagerGetAttr(PyObject* self, PyObject* name)
{
    const char* text = PyUnicode_AsUTF8(name);
    if (text == nullptr)
        return nullptr;
    if (PyObject* value = ReadAttribute(EngineOf(self), text))
        return value;
    if (PyErr_Occurred())
        return nullptr;
    return FindScriptMethod(gMethods, self, name);
}

int ExtPythonManagerSetAttr(PyObject* self, PyObject* name, PyObject* value)
{
    const char* text = PyUnicode_AsUTF8(name);
    if (text == nullptr)
        return -1;
    ZKEngine3* engine = EngineOf(self);
    if (IsName(text, "esc_menu_active") && engine != nullptr) {
        // Any value that is no number (None, a string, a deletion) counts as -10000: set.
        engine->mEscMenuActive = ZKPythonObject(value).AsInt() != 0 ? 1 : 0;
        return 0;
    }
    if (WritePlayerAttribute(engine, text, value))
        return 0;
    return SetNoAttributeError(Py_TYPE(self)->tp_name, text);
}

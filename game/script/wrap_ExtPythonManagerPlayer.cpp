// The engine object's sounds, music, volumes, screen mode and profiles. Each method parses its
// arguments, calls the sound manager, the music manager or the profile store and returns None
// or the value; arguments that do not parse are printed and answered with None.
#include "game/script/EngineObjectPlayer.h"

#include "engine/core/GameSeam.h"
#include "engine/core/ZKEngine.h"
#include "engine/media/ZKMusicManager.h"
#include "engine/media/ZKSoundManager.h"
#include "game/app/ZKEngine3.h"
#include "game/app/ZKProfileManager.h"
#include "game/script/ZKPythonObject.h"
#include "game/script/ZKScriptArgs.h"
#include "game/script/ZKScriptText.h"
#include "game/script/ZKSoundItem.h"

#include <string>

namespace {

ZKProfileManager* ProfilesOf(PyObject* self)
{
    ZKEngine3* engine = EngineObjectApp(self);
    return engine != nullptr ? &engine->mProfileManager : nullptr;
}

// Parses one narrow text argument; null (printed) when it does not parse.
const char* NameArgument(ZKScriptArgs& reader)
{
    const char* name;
    return reader.ParseOrPrint("s", &name) ? name : nullptr;
}

bool IntArgument(PyObject* args, int& value)
{
    ZKScriptArgs reader(args);
    return reader.ParseOrPrint("i", &value);
}

int32_t CurrentProfile(const ZKProfileManager& profiles)
{
    const int32_t current = profiles.mHeader.currentProfile;
    return current >= 0 && current < profiles.GetProfileCount() ? current : -1;
}

PyObject* UsersList(const ZKProfileManager& profiles)
{
    PyObject* list = PyList_New(0);
    for (int32_t i = 0; list != nullptr && i < profiles.GetProfileCount(); ++i) {
        PyObject* name = NewScriptWideStr(profiles.GetProfileName(i).c_str());
        if (name == nullptr || PyList_Append(list, name) != 0) {
            Py_XDECREF(name);
            Py_DECREF(list);
            return nullptr;
        }
        Py_DECREF(name);
    }
    return list;
}

} // namespace

PyObject* EngineMusicChange(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* name = NameArgument(reader);
    ZKMusicManager* music = ZKEngine::GetMusicManager();
    if (name != nullptr && music != nullptr)
        music->Play(name);
    Py_RETURN_NONE;
}

PyObject* EngineMusicPause(PyObject* self, PyObject* args)
{
    if (ZKMusicManager* music = ZKEngine::GetMusicManager())
        music->Pause();
    Py_RETURN_NONE;
}

PyObject* EngineMusicResume(PyObject* self, PyObject* args)
{
    if (ZKMusicManager* music = ZKEngine::GetMusicManager())
        music->Resume();
    Py_RETURN_NONE;
}

PyObject* EngineSoundPlay(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* name = NameArgument(reader);
    ZKSoundManager* sounds = ZKEngine::GetSoundManager();
    if (name != nullptr && sounds != nullptr)
        sounds->Play(name);
    Py_RETURN_NONE;
}

// "music" sets the music volume; "ui", "game" and "ambient" their group's, and any other name
// none; every name but "music" then applies the three sound groups again.
PyObject* EngineSetGroupVolume(PyObject* self, PyObject* args)
{
    const char* group;
    int volume;
    ZKProfileManager* profiles = ProfilesOf(self);
    ZKScriptArgs reader(args); // holds the text group points into
    if (!reader.ParseOrPrint("si", &group, &volume) || profiles == nullptr)
        Py_RETURN_NONE;
    ZKProfileHeader& header = profiles->mHeader;
    if (IsName(group, "music")) {
        header.musicVolume = volume;
        profiles->ApplyMusicVolume();
        Py_RETURN_NONE;
    }
    if (IsName(group, "ui"))
        header.uiVolume = volume;
    else if (IsName(group, "game"))
        header.gameVolume = volume;
    else if (IsName(group, "ambient"))
        header.ambientVolume = volume;
    profiles->ApplySoundVolumes();
    Py_RETURN_NONE;
}

PyObject* EngineSetMasterVolume(PyObject* self, PyObject* args)
{
    const char* name;
    int volume;
    ZKProfileManager* profiles = ProfilesOf(self);
    ZKScriptArgs reader(args); // holds the text name points into
    if (!reader.ParseOrPrint("si", &name, &volume) || profiles == nullptr)
        Py_RETURN_NONE;
    if (IsName(name, "sfx_master")) {
        profiles->mHeader.soundMasterVolume = volume;
        profiles->ApplySoundVolumes();
    } else if (IsName(name, "music_master")) {
        profiles->mHeader.musicMasterVolume = volume;
        profiles->ApplyMusicVolume();
    }
    Py_RETURN_NONE;
}

// Without sound, or for a name no definition has, the item has no channel and does nothing.
PyObject* EngineCreateSound(PyObject* self, PyObject* args)
{
    ZKScriptArgs reader(args);
    const char* name = NameArgument(reader);
    if (name == nullptr)
        Py_RETURN_NONE;
    ZKSoundManager* sounds = ZKEngine::GetSoundManager();
    auto* item = new ZKSoundItem(sounds != nullptr ? sounds->CreateChannel(name) : nullptr);
    ZKPythonObject* object = item->GetPyObject();
    if (object == nullptr) {
        delete item;
        Py_RETURN_NONE;
    }
    return object->NewRef();
}

// The window mode the switch leaves (the framework keeps the full screen when it forces it)
// is the profile store's to save.
PyObject* EngineSetFullscreenMode(PyObject* self, PyObject* args)
{
    int full;
    ZKEngine3* engine = EngineObjectApp(self);
    if (!IntArgument(args, full) || engine == nullptr)
        Py_RETURN_NONE;
    engine->SwitchScreenMode(full == 0);
    // Behind the switch, which a worker thread's script has run on the main thread.
    engine->RunOnMainThread([engine] { engine->mProfileManager.mHeader.windowed = engine->mIsWindowed ? 1 : 0; });
    Py_RETURN_NONE;
}

PyObject* EngineProfileCreate(PyObject* self, PyObject* args)
{
    const char16_t* name;
    ZKProfileManager* profiles = ProfilesOf(self);
    ZKScriptArgs reader(args); // holds the text name points into
    if (!reader.ParseOrPrint("u", &name) || profiles == nullptr)
        Py_RETURN_NONE;
    return PyLong_FromLong(profiles->CreateProfile(name) ? 1 : 0);
}

PyObject* EngineProfileDelete(PyObject* self, PyObject* args)
{
    int index;
    ZKProfileManager* profiles = ProfilesOf(self);
    if (IntArgument(args, index) && profiles != nullptr)
        profiles->DeleteProfile(index);
    Py_RETURN_NONE;
}

PyObject* EngineProfileSelect(PyObject* self, PyObject* args)
{
    int index;
    ZKProfileManager* profiles = ProfilesOf(self);
    if (IntArgument(args, index) && profiles != nullptr)
        profiles->SelectProfile(index);
    Py_RETURN_NONE;
}

PyObject* ReadPlayerAttribute(ZKEngine3* engine, const char* name)
{
    if (engine == nullptr)
        return nullptr;
    const ZKProfileManager& profiles = engine->mProfileManager;
    if (IsName(name, "profile_data")) {
        const std::string data = profiles.GetProfileData();
        return NewScriptStr(data.data(), data.size());
    }
    if (IsName(name, "users_list"))
        return UsersList(profiles);
    if (IsName(name, "active_user"))
        return PyLong_FromLong(CurrentProfile(profiles));
    if (IsName(name, "active_user_name")) {
        if (profiles.GetProfileCount() == 0)
            ScriptFullTraceback();
        return NewScriptWideStr(profiles.GetProfileName(CurrentProfile(profiles)).c_str());
    }
    if (IsName(name, "master_sfx"))
        return PyLong_FromLong(profiles.mHeader.soundMasterVolume);
    if (IsName(name, "master_music"))
        return PyLong_FromLong(profiles.mHeader.musicMasterVolume);
    return nullptr;
}

bool WritePlayerAttribute(ZKEngine3* engine, const char* name, PyObject* value)
{
    if (engine == nullptr || !IsName(name, "profile_data"))
        return false;
    std::string data;
    if (value == nullptr || !ScriptNarrowCopy(value, data)) {
        // The store keeps what it has rather than take a missing text.
        PyErr_Format(PyExc_TypeError, "profile_data must be text, not %.50s",
                     value != nullptr ? Py_TYPE(value)->tp_name : "a deletion");
        PrintPythonError(true);
        return true;
    }
    engine->mProfileManager.SetProfileData(data);
    return true;
}

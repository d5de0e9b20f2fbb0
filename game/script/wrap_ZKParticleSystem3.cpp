// The script type "ZKPyParticleSystem3": the emitter parameters a script can write and the
// methods that start, stop and clear the system. Its methods take any arguments.
#include "game/app/ZKParticleSystem3.h"

#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKPythonObject.h"
#include "game/script/ZKScriptGil.h"
#include "game/script/ZKScriptText.h"


namespace {

// Lets scripts tune and run a particle system. Parameter writes go through SetAttr straight into
// the system's description, by way of a name table for most floats and separate branches for
// gravity and the age colours. Play, Stop and ResetPS look up the live system and do nothing when
// there is none.
PyObject* Play(PyObject* self, PyObject* args)
{
    if (ZKParticleSystem3* system = LiveObject<ZKParticleSystem3>(self, "Play"))
        system->Play();
    Py_RETURN_NONE;
}

PyObject* Stop(PyObject* self, PyObject* args)
{
    if (ZKParticleSystem3* system = LiveObject<ZKParticleSystem3>(self, "Stop"))
        system->Stop();
    Py_RETURN_NONE;
}

// Clears the system through its own Reset; the script method "Reset" is a different one, served by
// the shared ScriptReset.
PyObject* ResetPS(PyObject* self, PyObject* args)
{
    if (ZKParticleSystem3* system = LiveObject<ZKParticleSystem3>(self, "ResetPS"))
        system->Reset();
    Py_RETURN_NONE;
}

PyMethodDef gMethods[] = {
    {"Reset", ScriptReset, METH_VARARGS, nullptr},
    {"Play", Play, METH_VARARGS, nullptr},
    {"Stop", Stop, METH_VARARGS, nullptr},
    {"ResetPS", ResetPS, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

ZKPyWrapperType gType("ZKPyParticleSystem3", gMethods, false);

// The float fields of the description by script name.
struct FloatField {
    const char* name;
    float ZKParticleSystemDesc::*field;
};

// A further float parameter needs only a row here, since SetAttr finds the field through the
// member pointer. A write of 2 to "life_time" ends as desc.life_time = 2.0.
const FloatField kFloatFields[] = {
    {"born_speed", &ZKParticleSystemDesc::born_speed},
    {"born_move_vel", &ZKParticleSystemDesc::born_move_vel},
    {"born_size", &ZKParticleSystemDesc::born_size},
    {"die_size", &ZKParticleSystemDesc::die_size},
    {"life_time", &ZKParticleSystemDesc::life_time},
    {"pos_x", &ZKParticleSystemDesc::pos_x},
    {"pos_y", &ZKParticleSystemDesc::pos_y},
    {"scatter_range", &ZKParticleSystemDesc::scatter_range},
    {"friction_time", &ZKParticleSystemDesc::friction_time},
    {"error", &ZKParticleSystemDesc::error},
};

// {age: [a, r, g, b], ...} in the dictionary's order; anything but a dictionary changes nothing.
void SetAgeColors(ZKParticleSystem3& system, ZKPythonObject& value)
{
    if (value.GetType() != kPyTypeDict)
        return;
    ZKPythonObject* items = value.DictItems();
    if (items == nullptr)
        return;
    std::vector<ZKParticleColorKey> keys;
    for (int i = 0; i < items->ListSize(); ++i) {
        ZKPythonObject item;
        // An entry that cannot be fetched is skipped, and the rest are still read.
        if (!items->ListGetItem(i, item))
            continue;
        ZKPythonObject* age = item.TupleGetItem(0);
        ZKPythonObject* color = item.TupleGetItem(1);
        // A key needs both halves of the pair. The entry 0.5: [255, 255, 0, 0] becomes a key with
        // age 0.5 and the colour made from that list.
        if (age != nullptr && color != nullptr)
            keys.push_back({age->AsFloat(), Sexy::Color(ColorFromIntList(color))});
        // Each half is released by its own test, so a pair with only one half present does not
        // leak it.
        if (age != nullptr)
            age->Release();
        if (color != nullptr)
            color->Release();
    }
    items->Release();
    // The new keys are handed over as a whole set and are not sorted here, so the script's order
    // is what the system receives. An empty dictionary hands over an empty set.
    system.SetColorKeys(std::move(keys));
}

} // namespace

ZKPyWrapperType& ZKParticleSystem3::ScriptType()
{
    return gType;
}

PyObject* ZKParticleSystem3::FindMethod(PyObject* wrapper, PyObject* name)
{
    return FindScriptMethod(gMethods, wrapper, name);
}

int ZKParticleSystem3::SetAttr(ZKPythonObject& value, const char* name)
{
    // A reference, so the assignments below change the system's own description and not a copy.
    ZKParticleSystemDesc& desc = GetDesc();
    for (const FloatField& f : kFloatFields) {
        if (IsName(name, f.name)) {
            desc.*f.field = value.AsFloat();
            return 0;
        }
    }
    if (IsName(name, "gravity_x"))
        desc.gravity_x = value.AsFloat();
    else if (IsName(name, "gravity_y"))
        desc.gravity_y = value.AsFloat();
    else if (IsName(name, "age_clr"))
        SetAgeColors(*this, value);
    else
        return SetNoAttributeError(GetTypeName(), name);
    return 0;
}

#pragma once
// The registry of effect functions that "cfg\effect.xml" may name. It is a fixed table compiled
// into the engine: no name from a data file can reach any other function of the process, and
// each entry says which argument its function takes, so that a control never hands a control
// event to a function that expects an effect, nor the reverse.
#include <cstdint>
#include <span>
#include <string_view>

struct ZKControlEvent;
class ZKEffect;

// Called by a timeline control with its event.
using ZKControlFunction = int32_t (*)(ZKControlEvent* event);
// Called by a "call" message with the effect itself.
using ZKEffectFunction = int32_t (*)(ZKEffect* effect);

enum class ZKEffectFunctionForm {
    Control,  // takes a ZKControlEvent
    Effect,   // takes the ZKEffect
    Either,   // ignores its argument
};

struct ZKEffectFunctionEntry {
    std::string_view name;
    ZKEffectFunctionForm form;
    // Null while the function's subsystem is not part of the build: the name is known, and a
    // control or message that names it simply calls nothing.
    ZKControlFunction control;
    ZKEffectFunction effect;
};

// Every name the effects file may use, in no particular order.
std::span<const ZKEffectFunctionEntry> EffectFunctionTable();

// The entry of exactly that name (case-sensitive), or null.
const ZKEffectFunctionEntry* FindEffectFunctionEntry(std::string_view name);

// The function a timeline control may call under that name; null for an unknown name, for a
// function that takes an effect, or for one not built.
ZKControlFunction FindControlFunction(std::string_view name);

// The function a "call" message may call under that name; null likewise.
ZKEffectFunction FindEffectFunction(std::string_view name);

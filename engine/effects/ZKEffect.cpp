/*
 * Builds effects from a shared XML root and runs them. CreateEffect finds the element by name and
 * loads its timers first, then its messages, which are bound to those timers or to registry
 * functions at that point, so firing an event needs no further name lookup. FireEvent runs the
 * bound messages and then passes through the same Update that advances the timelines by frame
 * time. The effect also remembers whether it holds the screen lock and which timeline took it, so
 * that resetting that timeline or deleting the effect gives the lock back.
 */
#include "engine/effects/ZKEffect.h"

#include "engine/core/XmlAccess.h"
#include "engine/core/ZKEngine.h"
#include "engine/effects/ZKEffectParam.h"
#include "engine/effects/ZKEffectsDiagnostic.h"
#include "engine/effects/ZKParticleSystem.h"

#include <utility>

namespace {

// The "effects" root of "cfg\effect.xml"; it keeps its document alive. Written once on the main
// thread before any screen is built, only read afterwards.
Dom::Node gEffectsRoot;

// The match is exact and case-sensitive: "Start" gives kNone, on which LoadMessages drops the
// message.
int32_t CommandOf(const std::string& word)
{
    if (word == "start")
        return ZKEffectMessage::kStart;
    if (word == "stop")
        return ZKEffectMessage::kStop;
    if (word == "pause")
        return ZKEffectMessage::kPause;
    if (word == "resume")
        return ZKEffectMessage::kResume;
    if (word == "call")
        return ZKEffectMessage::kCall;
    return ZKEffectMessage::kNone;
}

// The function a "call" message names, or null with the reason on the debugger output.
ZKEffectFunction ResolveCallFunction(const std::string& name)
{
    // The whole entry is fetched, not just its function, because the form tells a control-only
    // name from one that is not built.
    const ZKEffectFunctionEntry* entry = FindEffectFunctionEntry(name);
    if (!entry)
        EffectsDiagnostic("message: no effect function '%s'", name.c_str());
    else if (entry->form == ZKEffectFunctionForm::Control)
        EffectsDiagnostic("message: '%s' needs a timeline control and cannot be called", name.c_str());
    else if (!entry->effect)
        EffectsDiagnostic("message: '%s' is not available in this build", name.c_str());
    // Control entries carry a null effect pointer, so this one return refuses them too.
    return entry ? entry->effect : nullptr;
}

} // namespace

void LoadEffectsDocument(const std::string& path)
{
    gEffectsRoot = XmlOpenRootElement(path, "effects");
}

void ReleaseEffectsDocument()
{
    gEffectsRoot = Dom::Node();
}

ZKEffect* CreateEffect(std::string_view name)
{
    // True before loading, after a failed load and after ReleaseEffectsDocument.
    if (!gEffectsRoot)
        return nullptr;
    // The name is bound as a variable, so no text in it can change what is selected.
    const Dom::Node element = gEffectsRoot.SelectSingleNode("effect[@name=$name]", {{"name", std::string(name)}});
    if (!element) {
        // The length is passed as precision because a string_view need not end in a null
        // character.
        EffectsDiagnostic("no effect '%.*s'", static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    auto* effect = new ZKEffect();
    effect->LoadFromXml(element);
    return effect;
}

ZKEffect::ZKEffect() = default;

ZKEffect::~ZKEffect()
{
    if (mHoldsLock)
        UnlockWidgets();
    // Parameters go before the owned systems, so the map never holds a pointer to a deleted
    // system.
    mParams.clear();
    // Deleting a system also takes it out of the particle registry.
    mOwnedSystems.clear();
    mTimers.clear();
    mMessages.clear();
}

// The system has two records: the vector owns it, the parameter only points to it. Adopting
// another under the same key replaces the pointer, while the earlier system lives on until the
// effect dies.
void ZKEffect::AdoptParticleSystem(int32_t key, ZKParticleSystem* system)
{
    mOwnedSystems.emplace_back(system);
    SetParam(key, system);
}

void ZKEffect::TakeWidgetsLock()
{
    mHoldsLock = true;
    // Null when no timeline is running its controls, as for a "call" message fired from outside
    // one; such a lock is not tied to any timeline's reset.
    mLockTimer = mRunningTimer;
    LockWidgets();
}

void ZKEffect::GiveBackWidgetsLock()
{
    mHoldsLock = false;
    mLockTimer = nullptr;
    UnlockWidgets();
}

void ZKEffect::OnTimerReset(const ZKTimer* timer)
{
    // Only the timeline that took the lock may release it this way. If timer A locked the screen,
    // resetting timer B changes nothing, while resetting A unlocks it.
    if (mHoldsLock && mLockTimer != nullptr && mLockTimer == timer)
        GiveBackWidgetsLock();
}

// Handing back the previous timeline lets the caller restore it afterwards, which matters when a
// control's function fires an event that steps other timelines.
ZKTimer* ZKEffect::ExchangeRunningTimer(ZKTimer* timer)
{
    return std::exchange(mRunningTimer, timer);
}

void ZKEffect::LoadFromXml(const Dom::Node& element)
{
    // Names serve only to bind messages to timers while loading; a later timer of a name wins.
    std::map<std::string, ZKTimer*> byName;
    // Timers must come first: messages look them up in byName and ask them whether they can call a
    // function. The map may then go, since mTimers owns the timers and messages keep plain
    // pointers.
    LoadTimers(element, byName);
    LoadMessages(element, byName);
}

void ZKEffect::LoadTimers(const Dom::Node& element, std::map<std::string, ZKTimer*>& byName)
{
    // Indices count from 0 in file order, which is therefore also the order in which Update steps
    // the timelines. A timer without a name still takes an index.
    int32_t index = 0;
    XmlForEachNode(element, "timers/timer", [&](const Dom::Node& timerElement) {
        AddTimer(index);
        ZKTimer* timer = GetTimer(index++);
        timer->LoadFromXml(timerElement);
        std::string name;
        if (XmlReadString(timerElement, "name", name, kXmlValueBytes))
            byName[name] = timer;
        else
            EffectsDiagnostic("a timer without a name cannot be started");
        return true;
    });
}

// Messages that could never act are left out, so that an owner showing or hiding through an
// effect never waits for one.
void ZKEffect::LoadMessages(const Dom::Node& element, const std::map<std::string, ZKTimer*>& byName)
{
    XmlForEachNode(element, "messages/message", [&](const Dom::Node& messageElement) {
        std::string target, word, event;
        if (!XmlReadString(messageElement, "timer_id", target, kXmlValueBytes) ||
            !XmlReadString(messageElement, "command", word, kXmlValueBytes) ||
            !XmlReadString(messageElement, "name", event, kXmlValueBytes)) {
            EffectsDiagnostic("a message needs timer_id, command and name");
            return true;
        }
        ZKEffectMessage message;
        message.command = CommandOf(word);
        if (message.command == ZKEffectMessage::kNone) {
            EffectsDiagnostic("message '%s': unknown command '%s'", event.c_str(), word.c_str());
            return true;
        }
        // For "call", timer_id holds a function name instead of a timer name: timer_id
        // "StopPSFunc" is looked up in the function registry, never in byName.
        if (message.command == ZKEffectMessage::kCall) {
            message.function = ResolveCallFunction(target);
            if (!message.function)
                return true;
        } else {
            const auto it = byName.find(target);
            if (it == byName.end()) {
                EffectsDiagnostic("message '%s': no timer '%s'", event.c_str(), target.c_str());
                return true;
            }
            message.timer = it->second;
            if (!message.timer->CanCallAFunction()) {
                EffectsDiagnostic("message '%s': timer '%s' never calls a function", event.c_str(), target.c_str());
                return true;
            }
        }
        mMessages.emplace(event, message);
        return true;
    });
}

bool ZKEffect::FireEvent(std::string_view name)
{
    // The map's transparent comparison accepts the string_view directly, without building a
    // string.
    const auto [first, last] = mMessages.equal_range(name);
    if (first == last)
        return false;
    for (auto it = first; it != last; ++it)
        RunMessage(it->second);
    // This steps every active, unfinished timeline of the effect, not just those the event
    // touched.
    Update(0.0f);
    return true;
}

void ZKEffect::RunMessage(const ZKEffectMessage& message)
{
    ZKTimer* timer = message.timer;
    // The cases below use the timer unchecked, so a message without one ends here unless it is a
    // call.
    if (!timer && message.command != ZKEffectMessage::kCall)
        return;
    switch (message.command) {
    case ZKEffectMessage::kStop:
        timer->SetActive(false);
        timer->Reset();
        break;
    // Start resets before activating, so firing it on a running timeline restarts it. Resume and
    // pause only switch the active flag and leave Reset out.
    case ZKEffectMessage::kStart:
        timer->Reset();
        timer->SetActive(true);
        break;
    case ZKEffectMessage::kResume:
        timer->SetActive(true);
        break;
    case ZKEffectMessage::kPause:
        timer->SetActive(false);
        break;
    case ZKEffectMessage::kCall:
        if (message.function)
            message.function(this);
        break;
    default:
        break;
    }
}

void ZKEffect::Update(float dt)
{
    for (auto& [index, timer] : mTimers) {
        // Being active is not enough: a finished timeline is skipped even while its flag is still
        // set.
        if (timer->IsActive() && !timer->IsFinished())
            timer->Update(dt);
    }
}

bool ZKEffect::SetParam(int32_t key, void* value)
{
    mParams[key] = value;
    return true;
}

// A key stored with a null value and a key never set look the same to the caller.
void* ZKEffect::GetParam(int32_t key) const
{
    const auto it = mParams.find(key);
    return it == mParams.end() ? nullptr : it->second;
}

bool ZKEffect::AddTimer(int32_t index)
{
    if (mTimers.count(index))
        return false;
    mTimers.emplace(index, std::make_unique<ZKTimer>(this));
    return true;
}

// The pointer stays valid while further timers are added, because each timer is a separate heap
// object owned by the map.
ZKTimer* ZKEffect::GetTimer(int32_t index) const
{
    const auto it = mTimers.find(index);
    return it == mTimers.end() ? nullptr : it->second.get();
}

#pragma once
// The animation controller of one widget: timelines whose controls call effect functions as they
// run, an event table whose messages start, stop, pause and resume those timelines or call a
// function directly, a parameter map through which the owner lends its fields to the functions,
// and the owner's ZKIEffect interface through which the functions change it.
//
// Every effect of the game is described in "cfg\effect.xml", read once at start-up; each owner
// gets its own copy (CreateEffect) with its own timeline positions.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/effects/ZKEffectMessage.h"
#include "engine/effects/ZKTimer.h"

namespace Dom {
class Node;
}
class ZKIEffect;
class ZKParticleSystem;

class ZKEffect {
public:
    ZKEffect();
    // Deletes the timelines and the particle systems the effect made (AdoptParticleSystem);
    // every parameter value belongs to others and is left alone. A screen lock the effect still
    // holds is released.
    virtual ~ZKEffect();
    ZKEffect(const ZKEffect&) = delete;
    ZKEffect& operator=(const ZKEffect&) = delete;

    // Reads the timers and messages of one "effect" element.
    void LoadFromXml(const Dom::Node& element);

    // Runs the messages of the event in the order the file gives them, then steps every running
    // timeline by 0 so that controls at the current positions fire before the next frame.
    // False, and nothing done, when the effect has no message for the event.
    bool FireEvent(std::string_view name);
    // Steps every active, unfinished timeline by dt seconds, in index order.
    void Update(float dt);

    // Replaces any earlier value under the key; always true.
    bool SetParam(int32_t key, void* value);
    // Null for a key never set.
    void* GetParam(int32_t key) const;

    // A new empty timeline under the index; false, and nothing added, when the index is taken.
    bool AddTimer(int32_t index);
    ZKTimer* GetTimer(int32_t index) const;

    // Stores a particle system made for this effect under the key; the effect deletes it when
    // it dies. Systems set with SetParam are lent and stay their caller's.
    void AdoptParticleSystem(int32_t key, ZKParticleSystem* system);

    // The screen lock taken and given back through this effect. A lock taken by a timeline's
    // control is released when that timeline stops or resets before unlocking; any lock still
    // held is released when the effect dies, so no click is left going to the lock dialog.
    void TakeWidgetsLock();
    void GiveBackWidgetsLock();
    void OnTimerReset(const ZKTimer* timer);
    // The timeline whose control calls are running, or null; set by the timeline around them.
    ZKTimer* ExchangeRunningTimer(ZKTimer* timer);

    ZKIEffect* GetTarget() const { return mTarget; }
    // Set by the owner right after creating the effect; not owned.
    void SetTarget(ZKIEffect* target) { mTarget = target; }

private:
    void LoadTimers(const Dom::Node& element, std::map<std::string, ZKTimer*>& byName);
    void LoadMessages(const Dom::Node& element, const std::map<std::string, ZKTimer*>& byName);
    void RunMessage(const ZKEffectMessage& message);

    std::map<int32_t, std::unique_ptr<ZKTimer>> mTimers;
    std::map<int32_t, void*> mParams;
    std::vector<std::unique_ptr<ZKParticleSystem>> mOwnedSystems;
    ZKTimer* mRunningTimer = nullptr;
    bool mHoldsLock = false;
    // The timeline that took the lock; null for a lock taken by a "call" message.
    const ZKTimer* mLockTimer = nullptr;
    ZKIEffect* mTarget = nullptr;
    // Messages of one event name keep the order in which they were added.
    std::multimap<std::string, ZKEffectMessage, std::less<>> mMessages;
};

// Reads "cfg\effect.xml" through the packs and keeps its "effects" root for the life of the
// process. Called once on the main thread before any screen is built. A missing or malformed
// file leaves no root, and every effect lookup then gives null: screens run without effects.
void LoadEffectsDocument(const std::string& path = "cfg\\effect.xml");
// Forgets the document; effects already created keep working.
void ReleaseEffectsDocument();
// A new effect built from the first "effect" element of that name, owned by the caller; null
// when there is no such element or no effects document.
ZKEffect* CreateEffect(std::string_view name);

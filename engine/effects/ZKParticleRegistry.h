#pragma once
// Every particle system of the engine under its owner: an effect for the systems of the particle
// effect functions, a script widget for the scripts' own. Owners step their systems through it
// once per update, and a level start resets them all. It owns no system.
//
// Scripts on a level thread make and destroy their systems while the main thread steps the
// loading screen's: the entries are guarded, and a step runs outside the guard.
#include <map>
#include <mutex>

class ZKParticleSystem;

class ZKParticleRegistry {
public:
    ZKParticleRegistry() = default;
    virtual ~ZKParticleRegistry() = default;
    ZKParticleRegistry(const ZKParticleRegistry&) = delete;
    ZKParticleRegistry& operator=(const ZKParticleRegistry&) = delete;

    // After the systems already under the owner.
    void Register(const void* owner, ZKParticleSystem* system);
    void Unregister(const ZKParticleSystem* system);
    // Steps every system of the owner in the order registered. A system that a step removes
    // from the registry is not stepped afterwards.
    void Update(const void* owner, float dt);
    // Every system stops emitting and loses its particles.
    void ResetAll();

    bool IsRegistered(const void* owner, const ZKParticleSystem* system) const;

private:
    mutable std::mutex mMutex;
    std::multimap<const void*, ZKParticleSystem*> mSystems;
};

// Through the engine's registry; nothing happens while there is none (before the engine is made
// and after it is gone).
void RegisterParticleSystem(const void* owner, ZKParticleSystem* system);
void UnregisterParticleSystem(const ZKParticleSystem* system);

/*
 * Maps owners to their particle systems and steps or resets them through plain pointers. The mutex
 * protects the map only, so Update copies an owner's entries under it and steps them after letting
 * it go. Systems enter and leave through the free functions at the end, called from their
 * constructor and destructor.
 */
#include "engine/effects/ZKParticleRegistry.h"

#include <algorithm>
#include <vector>

#include "engine/core/ZKEngine.h"
#include "engine/effects/ZKParticleSystem.h"

void ZKParticleRegistry::Register(const void* owner, ZKParticleSystem* system)
{
    // A multimap inserts after the equal keys already there.
    const std::lock_guard<std::mutex> lock(mMutex);
    mSystems.emplace(owner, system);
}

void ZKParticleRegistry::Unregister(const ZKParticleSystem* system)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    // The map is keyed by owner, which the caller does not give, so all entries are searched by
    // address. An unknown system is ignored.
    const auto it = std::find_if(mSystems.begin(), mSystems.end(),
                                 [system](const auto& entry) { return entry.second == system; });
    if (it != mSystems.end())
        mSystems.erase(it);
}

void ZKParticleRegistry::Update(const void* owner, float dt)
{
    // A system's step may run script code that destroys systems, so the range is copied first
    // and each system looked up again before its step.
    std::vector<ZKParticleSystem*> systems;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        const auto [first, last] = mSystems.equal_range(owner);
        for (auto it = first; it != last; ++it)
            systems.push_back(it->second);
    }
    for (ZKParticleSystem* system : systems) {
        // If stepping A destroys B, the lookup compares B's address without dereferencing it and
        // skips B, while C still gets its step.
        if (IsRegistered(owner, system))
            system->Update(dt);
    }
}

void ZKParticleRegistry::ResetAll()
{
    const std::lock_guard<std::mutex> lock(mMutex);
    // Runs under the mutex, which is not recursive, so Reset must not register or unregister a
    // system.
    for (auto& [owner, system] : mSystems)
        system->Reset();
}

bool ZKParticleRegistry::IsRegistered(const void* owner, const ZKParticleSystem* system) const
{
    const std::lock_guard<std::mutex> lock(mMutex);
    const auto [first, last] = mSystems.equal_range(owner);
    return std::any_of(first, last, [system](const auto& entry) { return entry.second == system; });
}

void RegisterParticleSystem(const void* owner, ZKParticleSystem* system)
{
    if (ZKParticleRegistry* registry = ZKEngine::GetParticleRegistry())
        registry->Register(owner, system);
}

void UnregisterParticleSystem(const ZKParticleSystem* system)
{
    if (ZKParticleRegistry* registry = ZKEngine::GetParticleRegistry())
        registry->Unregister(system);
}

/*
 * Runs an emitter that belongs to a script widget and takes its colour keys from a script.
 * Construction passes the owner to the engine's base class, while mOwner stays null until
 * SetOwner. Update runs the script's function before the particles are stepped, and destruction
 * leaves the owner's list before the script side is released.
 */
#include "game/app/ZKParticleSystem3.h"

#include "game/app/ZKCandyWidget3.h"

#include <algorithm>
#include <cmath>

ZKParticleSystem3::ZKParticleSystem3(PyObject* brother, const ZKParticleSystemDesc* desc,
                                     ZKCandyWidget3* owner)
    : ZKParticleSystem(desc, owner), ZKPyWidgetBrotherInterface(brother)
{
}

ZKParticleSystem3::~ZKParticleSystem3()
{
    // Called here because the base destructor can no longer reach this override.
    DetachFromParent();
    ReleaseScriptSide();
}

void ZKParticleSystem3::DetachFromParent()
{
    if (mOwner != nullptr)
        mOwner->RemoveParticleSystem(this);
    // With the link cleared, a second call does nothing.
    mOwner = nullptr;
}

void ZKParticleSystem3::Update(float dt)
{
    CallUpdateFn(mOwner);
    ZKParticleSystem::Update(dt);
}

ZKParticleSystemDesc ZKParticleSystem3::MakeDefaultDesc(const char* imageId)
{
    ZKParticleSystemDesc desc{};
    desc.image_id = imageId;
    desc.key_count = 2;
    desc.keys[0] = {0.0f, Sexy::Color(255, 255, 255, 255)};
    desc.keys[1] = {1.01f, Sexy::Color(255, 255, 255, 255)};
    desc.born_speed = 30.0f;
    desc.born_move_vel = 400.0f;
    desc.born_size = 0.3f;
    desc.die_size = 1.2f;
    desc.life_time = 1.0f;
    desc.shape = 0;
    desc.pos_x = 800.0f;
    desc.pos_y = 500.0f;
    desc.gravity_x = 0.0;
    desc.gravity_y = 20.0;
    desc.base_angle = 0.0f;
    desc.scatter_range = 360.0f;
    desc.friction_time = 1.3f;
    desc.error = 0.5f;
    desc.random_flags = kParticleRandomBornSize | kParticleRandomDieSize | kParticleRandomSpeed |
                        kParticleRandomLife;
    return desc;
}

void ZKParticleSystem3::SetColorKeys(std::vector<ZKParticleColorKey> keys)
{
    // The cut comes before the sort, so the keys dropped are the last given, not the oldest.
    if (keys.size() > static_cast<size_t>(kParticleColorKeys))
        keys.resize(kParticleColorKeys);
    // An age that is no number would break the ordering; it sorts as the youngest.
    for (ZKParticleColorKey& key : keys)
        if (std::isnan(key.age))
            key.age = static_cast<float>(kPyNotANumber);
    // Keys of equal age keep the script's order. Ages 0.8, 0 and 0.5 end up stored as 0, 0.5 and
    // 1.01.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const ZKParticleColorKey& a, const ZKParticleColorKey& b) { return a.age < b.age; });
    ZKParticleSystemDesc& desc = GetDesc();
    std::copy(keys.begin(), keys.end(), desc.keys);
    desc.key_count = static_cast<int32_t>(keys.size());
    // Beyond every particle's age ratio, whatever the script said.
    if (!keys.empty())
        desc.keys[keys.size() - 1].age = 1.01f;
}

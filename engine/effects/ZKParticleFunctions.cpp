/*
 * Builds particle systems on demand, keeps them in an effect's parameter slots and switches their
 * emission on and off. The effect is the only shared state: the creating functions put a system
 * under a particle key, and the draw and stop functions later walk the same keys and skip empty
 * ones. A description is needed only at creation, because the system copies it. The lock functions
 * at the end are independent of the particles and forward to the effect or, without one, to the
 * engine.
 */
#include "engine/effects/ZKParticleFunctions.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "engine/core/ZKEngine.h"
#include "engine/effects/ZKControlEvent.h"
#include "engine/effects/ZKEffect.h"
#include "engine/effects/ZKEffectParam.h"
#include "engine/effects/ZKParticleSystem.h"
#include "platform/framework/Graphics.h"

namespace {

constexpr int32_t kParticleKeys[] = {EFFECT_PARAM_PARTICLES_1, EFFECT_PARAM_PARTICLES_2,
                                     EFFECT_PARAM_PARTICLES_3, EFFECT_PARAM_PARTICLES_4};

// Parameters are untyped addresses, so the cast holds only for keys under which a particle system
// was stored. Callers take null as "not created yet".
ZKParticleSystem* SystemOf(const ZKEffect* effect, int32_t key)
{
    return static_cast<ZKParticleSystem*>(effect->GetParam(key));
}

// The effect's system under the key, created from the description on the first call only.
ZKParticleSystem* SystemOrNew(ZKEffect* effect, int32_t key, const ZKParticleSystemDesc& desc)
{
    ZKParticleSystem* system = SystemOf(effect, key);
    if (system == nullptr) {
        // The constructor copies the description and registers the system under the effect, so a
        // temporary description is enough here.
        system = new ZKParticleSystem(&desc, effect);
        effect->AdoptParticleSystem(key, system);
    }
    return system;
}

// White particles whose alpha follows the keys: (age, alpha) pairs.
void SetWhiteKeys(ZKParticleSystemDesc& desc, std::initializer_list<std::pair<float, int>> keys)
{
    // Restarts the table, so earlier keys are replaced. The list may hold at most
    // kParticleColorKeys pairs, as the loop does not check the table's end.
    desc.key_count = 0;
    for (const auto& [age, alpha] : keys)
        desc.keys[desc.key_count++] = {age, Sexy::Color(255, 255, 255, alpha)};
}

ZKParticleSystemDesc GoalStarsDesc(const char* image, float speed, float life, double gravityY)
{
    ZKParticleSystemDesc desc{};
    desc.image_id = image;
    desc.born_speed = 30.0f;
    desc.born_move_vel = speed;
    desc.born_size = 0.3f;
    desc.die_size = 1.2f;
    desc.life_time = life;
    desc.pos_x = 400.0f;
    desc.pos_y = 300.0f;
    desc.gravity_y = gravityY;
    desc.scatter_range = 360.0f;
    desc.friction_time = 1.3f;
    desc.error = 0.5f;
    // With error 0.5 the flagged values vary by half either way: a speed of 400 becomes 200 to
    // 600.
    desc.random_flags = kParticleRandomBornSize | kParticleRandomDieSize | kParticleRandomSpeed |
                        kParticleRandomLife;
    // SetDesc accepts keys only if the first age is not above 0 and the last is above 1, hence
    // 1.01. At a twentieth of its life a star is halfway between the first two keys, with alpha
    // 128.
    SetWhiteKeys(desc, {{0.0f, 1}, {0.1f, 255}, {1.01f, 1}});
    return desc;
}

// The coordinate is the parameter's value itself, not something it points to, so it must not be
// dereferenced. A null value reads as 0.
int32_t PosParam(const ZKEffect* effect, int32_t key)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(effect->GetParam(key)));
}

struct SmokeAim {
    const char* corner;
    uint8_t mirror;
    int32_t dx;
    int32_t dy;
    float angle;
};

// From the worker's top or bottom right corner, mirrored for a worker facing left.
constexpr SmokeAim kSmokeAims[] = {
    {"tr", 0, 25, -5, 228.0f},
    {"br", 0, 24, 2, -60.0f},
    {"tr", 1, -25, -5, 139.0f},
    {"br", 1, -24, 2, 20.0f},
};

// Corner is compared as text and mirror as an exact 0 or 1. Without a match the smoke starts at
// the unshifted position with base angle 0, which points down the screen.
SmokeAim AimOf(const ZKEffect* effect)
{
    const auto* corner = static_cast<const char*>(effect->GetParam(EFFECT_PARAM_CORNER));
    const auto* mirror = static_cast<const uint8_t*>(effect->GetParam(EFFECT_PARAM_MIRROR));
    if (corner != nullptr && mirror != nullptr) {
        for (const SmokeAim& aim : kSmokeAims) {
            if (std::strcmp(aim.corner, corner) == 0 && aim.mirror == *mirror)
                return aim;
        }
    }
    return {"", 0, 0, 0, 0.0f};
}

} // namespace

ZKParticleSystemDesc GoalStarsSmallDesc()
{
    return GoalStarsDesc("fx_goal_star_small", 400.0f, 1.0f, 20.0);
}

ZKParticleSystemDesc GoalStarsBigDesc()
{
    return GoalStarsDesc("fx_goal_star_big", 300.0f, 0.8f, 50.0);
}

// Leaves position and base angle at zero for the caller to fill in. The pool limit follows from
// rate and life: 5 per second for 1.5 seconds is 7.5, rounded up to 8 puffs.
ZKParticleSystemDesc WorkSmokeDesc()
{
    ZKParticleSystemDesc desc{};
    desc.image_id = "fx_work_smoke";
    desc.born_speed = 5.0f;
    desc.born_move_vel = 30.0f;
    desc.born_size = 0.5f;
    desc.die_size = 1.0f;
    desc.life_time = 1.5f;
    desc.scatter_range = 180.0f;
    desc.friction_time = 1.5f;
    desc.error = 0.5f;
    desc.random_flags = kParticleRandomDieSize | kParticleRandomLife;
    SetWhiteKeys(desc, {{0.0f, 1}, {0.2f, 255}, {0.8f, 255}, {1.01f, 1}});
    return desc;
}

int32_t FuncOnGoalExpertPSEffect(ZKControlEvent* event)
{
    ZKEffect* effect = event != nullptr ? event->effect : nullptr;
    if (effect == nullptr)
        return 1;
    // Exact comparisons pick out the enter and leave calls; values of t in between change nothing.
    if (event->t == 0.0f) {
        SystemOrNew(effect, EFFECT_PARAM_PARTICLES_1, GoalStarsSmallDesc())->Play();
        SystemOrNew(effect, EFFECT_PARAM_PARTICLES_2, GoalStarsBigDesc())->Play();
    } else if (event->t == 1.0f) {
        for (const int32_t key : {EFFECT_PARAM_PARTICLES_1, EFFECT_PARAM_PARTICLES_2}) {
            // Looks up without creating, so a leave call with no earlier enter call does nothing.
            if (ZKParticleSystem* system = SystemOf(effect, key))
                system->Stop();
        }
    }
    return 1;
}

int32_t FuncOnWorkerWorkingPSEffect(ZKEffect* effect)
{
    if (effect == nullptr)
        return 1;
    if (SystemOf(effect, EFFECT_PARAM_PARTICLES_1) == nullptr) {
        const SmokeAim aim = AimOf(effect);
        ZKParticleSystemDesc desc = WorkSmokeDesc();
        // For corner "tr", mirror 0 and position (100, 200), the emitter sits at (125, 195) with
        // base angle 228.
        desc.pos_x = static_cast<float>(PosParam(effect, EFFECT_PARAM_POS_X) + aim.dx);
        desc.pos_y = static_cast<float>(PosParam(effect, EFFECT_PARAM_POS_Y) + aim.dy);
        desc.base_angle = aim.angle;
        SystemOrNew(effect, EFFECT_PARAM_PARTICLES_1, desc);
    }
    // Looked up again because the system may have just been created; this relies on
    // AdoptParticleSystem having stored it under the key.
    SystemOf(effect, EFFECT_PARAM_PARTICLES_1)->Play();
    return 1;
}

int32_t RenderPSFunc(ZKEffect* effect)
{
    auto* g = effect != nullptr ? static_cast<Sexy::Graphics*>(effect->GetParam(EFFECT_PARAM_GRAPHICS)) : nullptr;
    if (g == nullptr)
        return 0;
    // Systems are drawn in key order, so those under later keys paint over earlier ones.
    for (const int32_t key : kParticleKeys) {
        if (ZKParticleSystem* system = SystemOf(effect, key))
            system->Draw(g);
    }
    return 1;
}

// The owner's Graphics is lent only for the length of its draw, so a stop cannot wait for one:
// it stops whether or not the owner has been drawn.
int32_t StopPSFunc(ZKEffect* effect)
{
    if (effect == nullptr)
        return 1;
    for (const int32_t key : kParticleKeys) {
        if (ZKParticleSystem* system = SystemOf(effect, key))
            system->Stop();
    }
    return 1;
}

// Through the effect, which remembers the lock it holds; without one, the lock alone.
int32_t WidgetsLock(ZKControlEvent* event)
{
    return WidgetsLock(event != nullptr ? event->effect : nullptr);
}

int32_t WidgetsLock(ZKEffect* effect)
{
    if (effect != nullptr)
        effect->TakeWidgetsLock();
    else
        LockWidgets();
    return 1;
}

int32_t WidgetsUnlock(ZKControlEvent* event)
{
    return WidgetsUnlock(event != nullptr ? event->effect : nullptr);
}

// Release must take the same route as the lock: through the same effect if one took it, otherwise
// without an effect.
int32_t WidgetsUnlock(ZKEffect* effect)
{
    if (effect != nullptr)
        effect->GiveBackWidgetsLock();
    else
        UnlockWidgets();
    return 1;
}

#pragma once
// Effect functions that create, start, stop and draw the particle systems an effect keeps under
// EFFECT_PARAM_PARTICLES_1 to _4, and that cover the screen with the engine's lock dialog while
// an animation runs. Each returns 1 unless it says otherwise; no caller reads the result.
//
// The systems are created once per effect, with the effect as their registry owner, so the
// effect's widget steps them with its own updates; the effect deletes them with itself.
#include <cstdint>

struct ZKControlEvent;
class ZKEffect;
struct ZKParticleSystemDesc;

// Range control: the enter call (t = 0) creates the two star bursts if needed and plays them,
// the leave call (t = 1) stops them; the stars already out fly on.
int32_t FuncOnGoalExpertPSEffect(ZKControlEvent* event);
// Creates the work smoke if needed, at the worker's corner (EFFECT_PARAM_POS_X and _Y shifted
// by EFFECT_PARAM_CORNER and EFFECT_PARAM_MIRROR), and plays it. Position and angle are those
// of the first call.
int32_t FuncOnWorkerWorkingPSEffect(ZKEffect* effect);
// From a "render_ps" message: draws the effect's systems with the owner's Graphics; 0 without
// one.
int32_t RenderPSFunc(ZKEffect* effect);
// Stops the emission of the effect's systems.
int32_t StopPSFunc(ZKEffect* effect);
// The lock dialog takes every click until WidgetsUnlock.
int32_t WidgetsLock(ZKControlEvent* event);
int32_t WidgetsLock(ZKEffect* effect);
int32_t WidgetsUnlock(ZKControlEvent* event);
int32_t WidgetsUnlock(ZKEffect* effect);

// The descriptions the functions create their systems from.
ZKParticleSystemDesc GoalStarsSmallDesc();
ZKParticleSystemDesc GoalStarsBigDesc();
ZKParticleSystemDesc WorkSmokeDesc();

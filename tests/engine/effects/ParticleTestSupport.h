#pragma once
// What the particle tests share: an engine (its particle and image registries), a repeatable
// random sequence, and a plain description to vary.
#include "engine/core/ZKEngine.h"
#include "engine/effects/ZKParticle.h"
#include "engine/effects/ZKParticleSystem.h"
#include "engine/effects/ZKParticleSystemDesc.h"
#include "platform/os/CRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline const std::string kParticleDot = ZK_TEST_FIXTURES "/particles/dot.png";  // 10 x 10 white

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mEngine = std::make_unique<ZKEngine>();
        zk::os::SeedCRandom(1);
    }
    void TearDown() override { mEngine.reset(); }

    // 30 a second for a second from (100, 100), nothing random, no speed of its own, no keys.
    static ZKParticleSystemDesc PlainDesc()
    {
        ZKParticleSystemDesc desc{};
        desc.born_speed = 30.0f;
        desc.life_time = 1.0f;
        desc.born_size = 1.0f;
        desc.die_size = 1.0f;
        desc.friction_time = 1.0f;
        desc.pos_x = 100.0f;
        desc.pos_y = 100.0f;
        return desc;
    }

    // Steps of 10 ms, as the widgets give them.
    static void Step(ZKParticleSystem& system, int updates)
    {
        for (int i = 0; i < updates; ++i)
            system.Update(0.01f);
    }

    // A system with exactly one particle: played until the first is out, then stopped.
    static void EmitOne(ZKParticleSystem& system)
    {
        system.Play();
        for (int i = 0; i < 1000 && system.GetParticles().empty(); ++i)
            system.Update(0.01f);
        system.Stop();
    }

    std::unique_ptr<ZKEngine> mEngine;
};

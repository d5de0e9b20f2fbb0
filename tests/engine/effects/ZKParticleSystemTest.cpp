/*
 * Steps particle systems through time and checks how many particles they emit, how these age,
 * move, take colour and get drawn, and when they go. A system is built from a description it
 * copies; after Play, updates earn emission time and turn it into particles from a block pool.
 * Stop ends emission but lets living particles run out, while Reset removes them at once. Many
 * expected numbers rest on what PlainDesc supplies: 30 particles a second, one second of life and
 * an emitter at (100, 100). Later tests reach systems through the registry, which groups them by
 * an owner pointer.
 */
#include "ParticleTestSupport.h"

#include "engine/effects/ZKBlockPool.h"
#include "engine/effects/ZKParticleRegistry.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"

#include <cmath>
#include <vector>

namespace {

using ParticleSystemTest = ParticleTest;

// Looks the particle up afresh and repeats the count check on each call, so a test that reads
// through it after a step also notices a second particle or an early death.
const ZKParticle& Only(const ZKParticleSystem& system)
{
    EXPECT_EQ(system.GetParticles().size(), 1u);
    return *system.GetParticles().front();
}

void ExpectColorNear(const Sexy::Color& actual, const Sexy::Color& expected, int tolerance)
{
    EXPECT_NEAR(actual.mRed, expected.mRed, tolerance);
    EXPECT_NEAR(actual.mGreen, expected.mGreen, tolerance);
    EXPECT_NEAR(actual.mBlue, expected.mBlue, tolerance);
    EXPECT_NEAR(actual.mAlpha, expected.mAlpha, tolerance);
}

} // namespace

TEST_F(ParticleSystemTest, LimitIsLifeTimesRateRoundedUpWithOneSpareBlock)
{
    struct Case {
        float life, rate;
        int32_t limit;
    };
    // 1.5 x 5 = 7.5 rounds up to 8. 0.8f lies slightly above 0.8, so a product kept in double
    // precision would round up to 25; the expected 24 needs it rounded to float first. 1e30 x 1e30
    // overflows float to infinity and must end at the cap of 100000, while zero and negative lives
    // give 0.
    for (const Case c : {Case{1.0f, 30.0f, 30}, Case{0.8f, 30.0f, 24}, Case{1.5f, 5.0f, 8},
                         Case{0.0f, 30.0f, 0}, Case{-1.0f, 30.0f, 0}, Case{1e30f, 1e30f, 100000}}) {
        ZKParticleSystemDesc desc = PlainDesc();
        desc.life_time = c.life;
        desc.born_speed = c.rate;
        ZKParticleSystem system(&desc, this);
        EXPECT_EQ(system.GetLimit(), c.limit) << c.life << " x " << c.rate;
        ASSERT_NE(system.GetPool(), nullptr);
        // One block more than the limit, so even a system with limit 0 has a pool of one block.
        EXPECT_EQ(system.GetPool()->GetBlockCount(), uint32_t(c.limit) + 1);
    }
}

TEST_F(ParticleSystemTest, NeverMoreAliveThanTheLimitAndNeverFromTheHeap)
{
    const ZKParticleSystemDesc desc = PlainDesc();
    ZKParticleSystem system(&desc, this);
    system.Play();
    size_t most = 0;
    // Three seconds of updates for particles that live one second: long enough to fill the system
    // to its limit and keep it there through two more generations.
    for (int i = 0; i < 300; ++i) {
        system.Update(0.01f);
        most = std::max(most, system.GetParticles().size());
    }
    EXPECT_EQ(most, 30u);
    EXPECT_EQ(system.GetPool()->GetOverflow(), 0);
    // At the limit the earned time is kept only up to one full set of particles.
    EXPECT_LE(system.GetEmissionTime(), 30.0f / 30.0f + 1e-4f);
}

// One particle costs 1/30 s = 0.0333 s of emission time. Three updates earn 0.03 s, the fourth
// makes it 0.04 s, and 0.0067 s stays over for the next particle.
TEST_F(ParticleSystemTest, FirstParticleComesInTheFourthUpdateUnsizedAndUncoloured)
{
    const ZKParticleSystemDesc desc = PlainDesc();
    ZKParticleSystem system(&desc, this);
    // Updates before Play must not earn emission time, or the count of updates up to the first
    // particle would be off.
    Step(system, 5);
    EXPECT_TRUE(system.GetParticles().empty()) << "stopped after construction";
    system.Play();
    Step(system, 3);
    EXPECT_TRUE(system.GetParticles().empty());
    Step(system, 1);
    const ZKParticle& p = Only(system);
    // A new particle is not aged in the update that creates it. Size and colour stay zero until
    // its next update computes them, so it can't be seen before then.
    EXPECT_EQ(p.age, 0.0f);
    EXPECT_EQ(p.size, 0.0f);
    EXPECT_EQ(p.color, Sexy::Color(0, 0, 0, 0));
    EXPECT_NEAR(system.GetEmissionTime(), 0.04 - 1.0 / 30.0, 1e-5);
    system.Stop();
    Step(system, 1);
    EXPECT_EQ(Only(system).size, 1.0f);
    EXPECT_EQ(Only(system).color, Sexy::Color(255, 255, 255, 255)) << "no keys: opaque white";
}

// The particle lives one second, so n steps put it at age n/100. Size runs straight from born_size
// to die_size: 0.5 + 0.1 x (1.5 - 0.5) = 0.6 at age 0.1.
TEST_F(ParticleSystemTest, ColourAndSizeFollowTheAgeThroughTheKeys)
{
    ZKParticleSystemDesc desc = PlainDesc();
    desc.born_size = 0.5f;
    desc.die_size = 1.5f;
    desc.key_count = 3;
    desc.keys[0] = {0.0f, Sexy::Color(255, 0, 0, 1)};
    desc.keys[1] = {0.1f, Sexy::Color(0, 255, 0, 255)};
    // The last age has to lie above 1; SetDesc refuses a key list that ends at exactly 1.
    desc.keys[2] = {1.01f, Sexy::Color(0, 0, 255, 1)};
    ZKParticleSystem system(&desc, this);
    EmitOne(system);

    Step(system, 1);
    // At age 0.01 the colour is a tenth of the way to the second key, about 25 off in each
    // changing channel, hence the wide tolerance.
    ExpectColorNear(Only(system).color, desc.keys[0].color, 26);
    Step(system, 9);
    ExpectColorNear(Only(system).color, desc.keys[1].color, 3);
    EXPECT_NEAR(Only(system).size, 0.6f, 1e-3f);
    Step(system, 89);
    // At age 0.99 the blend is (0.99 - 0.1) / 0.91 = 0.978 of the way to the last key, so green
    // still has about 6 left.
    ExpectColorNear(Only(system).color, desc.keys[2].color, 8);
    EXPECT_NEAR(Only(system).size, 1.49f, 1e-2f);
    // Two steps bring the age to about 1.01. After one it would be about 1.0, where rounding
    // decides whether it exceeds the life.
    Step(system, 2);
    EXPECT_TRUE(system.GetParticles().empty());
}

// A usable list has at least two keys, starts at age 0 and ends above 1. Refusal costs the system
// its pool and sets the limit to 0, yet Play, updates and Draw must still be harmless calls.
TEST_F(ParticleSystemTest, UnusableColourKeysAreRefusedAndTheSystemStaysInert)
{
    struct Case {
        const char* why;
        std::vector<float> ages;
    };
    for (const Case& c : {Case{"one key", {0.0f}}, Case{"first age above 0", {0.2f, 1.5f}},
                          Case{"last age exactly 1", {0.0f, 1.0f}}}) {
        ZKParticleSystemDesc desc = PlainDesc();
        desc.image_id = kParticleDot;
        desc.key_count = int32_t(c.ages.size());
        for (size_t i = 0; i < c.ages.size(); ++i)
            desc.keys[i].age = c.ages[i];
        const ZKParticleSystemDesc earlier = PlainDesc();
        // Starting from an accepted description shows that a refused one also takes away the pool
        // that was already there, rather than leaving the old setup running.
        ZKParticleSystem system(&earlier, this);
        ASSERT_NE(system.GetPool(), nullptr);
        EXPECT_FALSE(system.SetDesc(&desc)) << c.why;
        EXPECT_EQ(system.GetPool(), nullptr) << c.why;
        EXPECT_EQ(system.GetLimit(), 0) << c.why;
        EXPECT_EQ(system.GetDesc().key_count, desc.key_count) << "the copy is kept";
        system.Play();
        Step(system, 100);
        EXPECT_TRUE(system.GetParticles().empty()) << c.why;
        Sexy::MemoryImage screen(8, 8);
        Sexy::Graphics g(&screen);
        system.Draw(&g);
    }
    ZKParticleSystem untouched(nullptr, this);
    // Having no description is not an error, unlike having a bad one.
    EXPECT_TRUE(untouched.SetDesc(nullptr));
}

TEST_F(ParticleSystemTest, FrictionSlowsAParticleToRestAndTheDriftStays)
{
    ZKParticleSystemDesc desc = PlainDesc();
    // The test takes 137 steps after the birth, 1.37 s, so the default life of one second would
    // end the particle too soon.
    desc.life_time = 3.0f;
    desc.born_move_vel = 100.0f;
    desc.friction_time = 1.3f;
    desc.gravity_x = 10.0;
    ZKParticleSystem system(&desc, this);
    EmitOne(system);
    // Each call moves the simulation on by one step, so the calls count towards the ages below as
    // well.
    auto stepDistance = [&]() {
        const double y = Only(system).y;
        Step(system, 1);
        return Only(system).y - y;
    };
    EXPECT_NEAR(stepDistance(), 1.0, 0.02);  // full speed, straight down
    Step(system, 63);
    // This is the 65th step and ends at age 0.65, half of the friction time of 1.3, where half the
    // speed is left.
    EXPECT_NEAR(stepDistance(), 0.5, 0.02);
    Step(system, 70);
    // After 136 steps the age is past 1.3. The comparison is exact because the particle must stand
    // still, not creep or turn back.
    EXPECT_EQ(stepDistance(), 0.0);
    const double x = Only(system).x;
    Step(system, 1);
    // 10 units a second x 0.01 s = 0.1 per step. An acceleration would have built up a far larger
    // step by now.
    EXPECT_NEAR(Only(system).x - x, 0.1, 1e-6) << "the drift is a speed, not an acceleration";
}

// A friction time of zero must not be divided by: the start speed drops out at once and the
// position stays finite. Ten steps at 20 units a second give the 2.0.
TEST_F(ParticleSystemTest, ZeroFrictionTimeLeavesOnlyTheDrift)
{
    ZKParticleSystemDesc desc = PlainDesc();
    desc.born_move_vel = 100.0f;
    desc.friction_time = 0.0f;
    desc.gravity_y = 20.0;
    ZKParticleSystem system(&desc, this);
    EmitOne(system);
    const double y = Only(system).y;
    Step(system, 10);
    EXPECT_NEAR(Only(system).y - y, 2.0, 1e-4);
    EXPECT_TRUE(std::isfinite(Only(system).x));
}

TEST_F(ParticleSystemTest, BaseAngleZeroPointsDownAndNinetyToTheLeft)
{
    struct Case {
        float angle;
        double dx, dy;
    };
    // The direction is (-sin, cos) of the angle with y growing downwards, so angles turn clockwise
    // on screen from straight down.
    for (const Case c : {Case{0, 0, 1}, Case{90, -1, 0}, Case{180, 0, -1}, Case{270, 1, 0}}) {
        ZKParticleSystemDesc desc = PlainDesc();
        desc.base_angle = c.angle;
        ZKParticleSystem system(&desc, this);
        EmitOne(system);
        EXPECT_NEAR(Only(system).directionX, c.dx, 1e-6) << c.angle;
        EXPECT_NEAR(Only(system).directionY, c.dy, 1e-6) << c.angle;
    }
}

TEST_F(ParticleSystemTest, EmitterShapesPlaceTheirParticles)
{
    ZKParticleSystemDesc desc = PlainDesc();
    desc.born_speed = 100.0f;
    desc.shape = kParticleShapeRect;
    desc.rect_width = 40.0f;
    desc.rect_height = 20.0f;
    {
        ZKParticleSystem centred(&desc, this);
        centred.Play();
        Step(centred, 10);
        ASSERT_FALSE(centred.GetParticles().empty());
        for (const ZKParticle* p : centred.GetParticles()) {
            // With no error set, each particle starts at the rectangle's centre: the emitter is
            // its top left corner, so 100 + 40/2 = 120 and 100 + 20/2 = 110.
            EXPECT_EQ(p->x, 120.0);
            EXPECT_EQ(p->y, 110.0);
        }
    }
    // An error of 0.5 offsets by up to half the size to either side of the centre, 120 ± 20 and
    // 110 ± 10, which is just the whole rectangle.
    desc.error = 0.5f;
    ZKParticleSystem spread(&desc, this);
    spread.Play();
    Step(spread, 50);
    double least = 1e9, most = -1e9;
    for (const ZKParticle* p : spread.GetParticles()) {
        EXPECT_GE(p->x, 100.0);
        EXPECT_LE(p->x, 140.0);
        EXPECT_GE(p->y, 100.0);
        EXPECT_LE(p->y, 120.0);
        least = std::min(least, p->x);
        most = std::max(most, p->x);
    }
    // The range checks alone would pass if the particles all sat in one spot, so they must also
    // cover more than half the width.
    EXPECT_GT(most - least, 20.0) << "spread over the rectangle";

    desc.shape = kParticleShapeHalfDisc;
    desc.radius = 30.0f;
    ZKParticleSystem disc(&desc, this);
    disc.Play();
    Step(disc, 50);
    ASSERT_FALSE(disc.GetParticles().empty());
    for (const ZKParticle* p : disc.GetParticles()) {
        EXPECT_GE(p->y, 100.0) << "below the emitter";
        // The bound is the diagonal of a 30 x 30 square, about 42.4, so a particle may lie farther
        // out than the radius itself.
        EXPECT_LE(std::hypot(p->x - 100.0, p->y - 100.0), 30.0 * std::sqrt(2.0));
    }
}

TEST_F(ParticleSystemTest, StopLetsTheParticlesRunOutAndResetRemovesThem)
{
    const ZKParticleSystemDesc desc = PlainDesc();
    ZKParticleSystem system(&desc, this);
    system.Play();
    Step(system, 50);
    const size_t alive = system.GetParticles().size();
    ASSERT_GT(alive, 10u);
    system.Stop();
    EXPECT_EQ(system.GetEmissionTime(), 0.0f);
    Step(system, 1);
    // After half a second the oldest particle is far from its one second of life, so one more step
    // may neither lose nor add any.
    EXPECT_EQ(system.GetParticles().size(), alive);
    Step(system, 100);
    EXPECT_TRUE(system.GetParticles().empty());

    system.Play();
    Step(system, 50);
    system.Reset();
    EXPECT_TRUE(system.GetParticles().empty());
    EXPECT_FALSE(system.IsEmitting());
    // Reset also hands every block back to the pool; otherwise restarting again and again would
    // use it up.
    EXPECT_EQ(system.GetPool()->GetHandedOut(), 0u);
}

TEST_F(ParticleSystemTest, AParticleDiesInTheUpdateInWhichItsAgeExceedsItsLife)
{
    ZKParticleSystemDesc desc = PlainDesc();
    desc.born_speed = 4.0f;  // one every quarter second: steps and ages are exact
    desc.life_time = 0.5f;
    ZKParticleSystem system(&desc, this);
    system.Play();
    system.Update(0.25f);
    system.Stop();
    ASSERT_EQ(system.GetParticles().size(), 1u);
    system.Update(0.25f);
    system.Update(0.25f);
    // Age equal to life still counts as alive. Binary floating point holds 0.25 and 0.5 exactly,
    // so this tests the comparison itself and not rounding.
    EXPECT_EQ(Only(system).age, 0.5f);
    system.Update(0.25f);
    EXPECT_TRUE(system.GetParticles().empty());
}

TEST_F(ParticleSystemTest, KeysChangedInPlaceOutOfOrderTakeTheNearestEndColour)
{
    ZKParticleSystemDesc desc = PlainDesc();
    ZKParticleSystem system(&desc, this);
    EmitOne(system);
    // GetDesc gives access to the system's own copy, so these edits take effect without the key
    // checks of SetDesc. Lookup therefore has to cope with ages outside the keys, here 0.01 before
    // 0.5 and 0.71 after 0.6.
    ZKParticleSystemDesc& live = system.GetDesc();
    live.key_count = 2;
    live.keys[0] = {0.5f, Sexy::Color(10, 20, 30, 40)};
    live.keys[1] = {0.6f, Sexy::Color(50, 60, 70, 80)};
    Step(system, 1);
    EXPECT_EQ(Only(system).color, live.keys[0].color) << "before the first key";
    Step(system, 70);
    EXPECT_EQ(Only(system).color, live.keys[1].color) << "past the last key";
    // A count far above the two keys filled in must not upset the update or cost the particle.
    live.key_count = 40;
    Step(system, 1);
    EXPECT_EQ(system.GetParticles().size(), 1u);
}

TEST_F(ParticleSystemTest, DrawCentresTintedImagesAndLeavesTheCallersGraphicsAlone)
{
    ZKParticleSystemDesc desc = PlainDesc();
    desc.image_id = kParticleDot;
    desc.pos_x = 20.0f;
    desc.pos_y = 20.0f;
    desc.born_size = 0.6f;  // 6 x 6 pixels
    desc.die_size = 0.6f;
    desc.key_count = 2;
    desc.keys[0] = {0.0f, Sexy::Color(255, 0, 0, 255)};
    // Equal keys and equal sizes keep tint and extent constant, so the pixels don't depend on the
    // particle's age.
    desc.keys[1] = {1.5f, Sexy::Color(255, 0, 0, 255)};
    ZKParticleSystem system(&desc, this);
    EmitOne(system);

    Sexy::MemoryImage screen(40, 40);
    Sexy::Graphics g(&screen);
    g.SetColor(Sexy::Color(1, 2, 3, 4));
    g.ClipRect(0, 0, 30, 30);
    system.Draw(&g);
    EXPECT_EQ(screen.GetPixel(20, 20), 0u) << "unsized until its first update";

    Step(system, 1);
    system.Draw(&g);
    // Six pixels centred on 20 cover 17 to 22 on both axes; 16 and 23 are the first ones outside.
    EXPECT_EQ(screen.GetPixel(17, 17), 0xFFFF0000u);
    EXPECT_EQ(screen.GetPixel(22, 22), 0xFFFF0000u);
    EXPECT_EQ(screen.GetPixel(23, 23), 0u);
    EXPECT_EQ(screen.GetPixel(16, 16), 0u);
    // Draw needs its own tint and colorizing, but the caller's colour, colorize flag and clip must
    // come back unchanged.
    EXPECT_EQ(g.GetColor(), Sexy::Color(1, 2, 3, 4));
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_EQ(g.GetClipRect(), Sexy::Rect(0, 0, 30, 30));

    // The particle's place is in the Graphics' coordinates.
    screen.Clear();
    g.Translate(10, 5);
    system.Draw(&g);
    // The shift moves the centre to (30, 25), so the square's top left pixel goes from (17, 17) to
    // (27, 22), still inside the clip.
    EXPECT_EQ(screen.GetPixel(27, 22), 0xFFFF0000u);
}

TEST_F(ParticleSystemTest, ParticlesWithoutAFindableImageAreSimulatedButNotDrawn)
{
    ZKParticleSystemDesc desc = PlainDesc();
    desc.image_id = ZK_TEST_FIXTURES "/particles/missing.png";
    ZKParticleSystem system(&desc, this);
    EmitOne(system);
    Step(system, 1);
    // Large enough to contain the emitter at (100, 100), so the empty pixel is not merely one off
    // the screen.
    Sexy::MemoryImage screen(200, 200);
    Sexy::Graphics g(&screen);
    system.Draw(&g);
    EXPECT_EQ(system.GetParticles().size(), 1u);
    EXPECT_EQ(screen.GetPixel(100, 100), 0u);
}

TEST_F(ParticleSystemTest, RegistryStepsTheSystemsOfOneOwnerInTheirOrder)
{
    ZKParticleRegistry* registry = ZKEngine::GetParticleRegistry();
    ASSERT_NE(registry, nullptr);
    std::vector<int> order;
    // Replaces Update with a note of its id, so the list shows which systems the registry called
    // and in what order. The base constructor registers the system under its owner.
    class Recording : public ZKParticleSystem {
    public:
        Recording(const void* owner, std::vector<int>& order, int id)
            : ZKParticleSystem(nullptr, owner), mOrder(order), mId(id) {}
        void Update(float dt) override { mOrder.push_back(mId); }
        std::vector<int>& mOrder;
        int mId;
    };
    // Only the addresses matter, as keys that tell the owners apart.
    int ownerA = 0, ownerB = 0;
    Recording a1(&ownerA, order, 1);
    Recording b1(&ownerB, order, 10);
    Recording a2(&ownerA, order, 2);
    {
        Recording a3(&ownerA, order, 3);
        // Called while a3 still exists; its destructor then has to take it out of the registry, or
        // the next Update would call a dead object.
        registry->Update(&ownerA, 0.01f);
    }
    registry->Update(&ownerA, 0.01f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2})) << "a destroyed system is unregistered";
    EXPECT_TRUE(registry->IsRegistered(&ownerB, &b1));
}

TEST_F(ParticleSystemTest, ResetAllEmptiesEverySystemOfEveryOwner)
{
    const ZKParticleSystemDesc desc = PlainDesc();
    int ownerA = 0, ownerB = 0;
    ZKParticleSystem a(&desc, &ownerA);
    ZKParticleSystem b(&desc, &ownerB);
    for (ZKParticleSystem* s : {&a, &b}) {
        s->Play();
        Step(*s, 20);
    }
    // Takes no owner, unlike Update, and so reaches the systems of both.
    ZKEngine::GetParticleRegistry()->ResetAll();
    for (ZKParticleSystem* s : {&a, &b}) {
        EXPECT_TRUE(s->GetParticles().empty());
        EXPECT_FALSE(s->IsEmitting());
    }
}

TEST_F(ParticleSystemTest, ASystemOutlivingTheEngineIsDestroyedSafely)
{
    const ZKParticleSystemDesc desc = PlainDesc();
    auto system = std::make_unique<ZKParticleSystem>(&desc, this);
    // With the engine gone there is no registry left, so the system's destructor must manage
    // without one to unregister from.
    mEngine.reset();
    EXPECT_EQ(ZKEngine::GetParticleRegistry(), nullptr);
    system.reset();
}

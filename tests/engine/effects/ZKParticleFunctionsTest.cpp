/*
 * Runs the named functions that create, stop and draw particle systems, lock the screen and place
 * a star, partly by direct call and partly through a widget whose effect comes from an XML
 * fixture. Systems live in the effect's parameters under numbered keys, and those the effect made
 * are also in the engine's particle registry. Ownership is the recurring rule: an effect deletes
 * the systems it made and releases the lock it took, but leaves alone what others lent or locked.
 * The engine must exist before an effect is built, and time advances through widget updates.
 */
#include "ParticleTestSupport.h"

#include "engine/core/XmlAccess.h"
#include "engine/effects/ZKControlEvent.h"
#include "engine/effects/ZKEffect.h"
#include "engine/effects/ZKEffectFunctions.h"
#include "engine/effects/ZKEffectParam.h"
#include "engine/effects/ZKParticleFunctions.h"
#include "engine/effects/ZKParticleRegistry.h"
#include "engine/level/ZKBoard_Game.h"
#include "engine/support/QuietBoard.h"
#include "engine/media/ZKImageRegistry.h"
#include "engine/ui/ZKCandyWidget.h"
#include "engine/ui/ZKDialog.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/RandomFloat.h"
#include "platform/framework/Widget.h"
#include "platform/framework/WidgetManager.h"
#include "platform/xml/Document.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class ParticleFunctionsTest : public ParticleTest {
protected:
    void SetUp() override
    {
        // The engine comes first because effects use its registries; TearDown runs in the opposite
        // order.
        ParticleTest::SetUp();
        LoadEffectsDocument(ZK_TEST_FIXTURES "/particles/effect.xml");
    }
    void TearDown() override
    {
        ReleaseEffectsDocument();
        ParticleTest::TearDown();
    }

    // A widget carrying the named effect of the particle fixture.
    void LoadWidget(ZKCandyWidget& widget, const std::string& effect)
    {
        // The document is kept in the fixture, so it outlives this call; loading another widget
        // replaces it. A failed ASSERT leaves this helper but not the test that called it.
        mDocument = Dom::Document::Create();
        ASSERT_TRUE(mDocument.LoadUtf8("<element effect=\"" + effect + "\" width=\"100\" height=\"100\"/>"));
        widget.LoadFromXml(mDocument.DocumentElement());
        ASSERT_NE(widget.GetEffect(), nullptr);
    }

    // The game's particle images, all drawn with the fixture's white dot.
    void DeclareParticleImages()
    {
        const std::string path = std::filesystem::temp_directory_path() / "zk_particle_images.xml";
        std::string xml = "<root>";
        for (const char* id : {"fx_goal_star_small", "fx_goal_star_big", "fx_work_smoke"})
            xml += std::string("<texture id='") + id + "' file='" + kParticleDot + "'/>";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the registry reads it.
        std::ofstream(path) << xml << "</root>";
        ZKEngine::GetImageRegistry()->LoadFromXml(XmlOpenRootElement(path, "root"));
        std::filesystem::remove(path);
    }

    // Parameters are untyped pointers and this cast checks nothing, so key must be one of the
    // particle keys. An unset key gives null.
    static ZKParticleSystem* SystemAt(const ZKEffect& effect, int32_t key)
    {
        return static_cast<ZKParticleSystem*>(effect.GetParam(key));
    }

    // Calls the control form directly, without a timeline. The lookup result is not checked, so
    // the name must be one that has a control form.
    static int32_t CallControl(const char* name, ZKEffect* effect, float t)
    {
        ZKControlEvent event;
        event.type = 2;
        event.effect = effect;
        event.t = t;
        return FindControlFunction(name)(&event);
    }

    Dom::Document mDocument;
};

TEST_F(ParticleFunctionsTest, StarsBurstWhileTheTimelineIsInsideTheRangeAndFlyOnAfterIt)
{
    ZKCandyWidget widget(nullptr);
    LoadWidget(widget, "goal");
    ZKEffect& effect = *widget.GetEffect();
    ASSERT_TRUE(effect.FireEvent("goal"));
    // Updates are 10 ms each: 15 of them put the timeline at 0.15 s, inside the range, and the 40
    // further down bring it to 0.55 s, past the end.
    for (int i = 0; i < 15; ++i)
        widget.Update();
    ZKParticleSystem* small = SystemAt(effect, EFFECT_PARAM_PARTICLES_1);
    ZKParticleSystem* big = SystemAt(effect, EFFECT_PARAM_PARTICLES_2);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(small->IsEmitting());
    EXPECT_TRUE(big->IsEmitting());
    EXPECT_FALSE(small->GetParticles().empty()) << "stepped by the widget's update";
    EXPECT_EQ(small->GetLimit(), 30);
    EXPECT_EQ(big->GetLimit(), 24);
    EXPECT_EQ(small->GetDesc().image_id, "fx_goal_star_small");

    for (int i = 0; i < 40; ++i)
        widget.Update();
    EXPECT_FALSE(small->IsEmitting());
    EXPECT_FALSE(big->IsEmitting());
    EXPECT_FALSE(small->GetParticles().empty()) << "the stars out fly on";
    // Two more seconds without emission are enough for the remaining stars to die out.
    for (int i = 0; i < 200; ++i)
        widget.Update();
    EXPECT_TRUE(small->GetParticles().empty());

    // Running the effect again plays the same two systems.
    effect.FireEvent("goal");
    for (int i = 0; i < 15; ++i)
        widget.Update();
    // The pointers are unchanged, so the second run reuses the systems stored under the two keys
    // instead of creating new ones.
    EXPECT_EQ(SystemAt(effect, EFFECT_PARAM_PARTICLES_1), small);
    EXPECT_EQ(SystemAt(effect, EFFECT_PARAM_PARTICLES_2), big);
    EXPECT_EQ(SystemAt(effect, EFFECT_PARAM_PARTICLES_3), nullptr);
    EXPECT_TRUE(small->IsEmitting());
}

TEST_F(ParticleFunctionsTest, StarsActOnlyOnTheExactEnterAndLeaveValues)
{
    ZKEffect effect;
    // On an effect without systems, the leave value 1.0 and a value in the middle must create
    // nothing. Exactly 0.0 creates and starts them.
    EXPECT_EQ(CallControl("FuncOnGoalExpertPSEffect", &effect, 1.0f), 1);
    EXPECT_EQ(CallControl("FuncOnGoalExpertPSEffect", &effect, 0.5f), 1);
    EXPECT_EQ(SystemAt(effect, EFFECT_PARAM_PARTICLES_1), nullptr);
    CallControl("FuncOnGoalExpertPSEffect", &effect, 0.0f);
    ZKParticleSystem* small = SystemAt(effect, EFFECT_PARAM_PARTICLES_1);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(ZKEngine::GetParticleRegistry()->IsRegistered(&effect, small));
    // 0.999 is not the leave value, so the stars must go on emitting.
    CallControl("FuncOnGoalExpertPSEffect", &effect, 0.999f);
    EXPECT_TRUE(small->IsEmitting());
}

TEST_F(ParticleFunctionsTest, SmokeStartsAtTheWorkersCornerAimedByCornerAndMirror)
{
    // One worker at (100, 200) with the start point and angle expected of its smoke. Mirroring
    // flips the horizontal shift: "tr" gives x = 100 + 25 = 125 unmirrored and 100 - 25 = 75
    // mirrored, with y = 200 - 5 = 195 in both. An unknown corner, a mirror of 2 or either value
    // left out keeps the plain position and angle 0.
    struct Case {
        const char* corner;  // null: no corner given
        int mirror;          // -1: no mirror given
        float x, y, angle;
    };
    for (const Case c : {Case{"tr", 0, 125, 195, 228}, Case{"br", 0, 124, 202, -60}, Case{"tr", 1, 75, 195, 139},
                         Case{"br", 1, 76, 202, 20}, Case{"tl", 0, 100, 200, 0}, Case{"br", 2, 100, 200, 0},
                         Case{nullptr, 1, 100, 200, 0}, Case{"br", -1, 100, 200, 0}}) {
        ZKEffect effect;
        uint8_t mirror = uint8_t(c.mirror);
        // The position travels as a number stored in the pointer itself, while the mirror flag
        // further down is passed as the address of a byte.
        effect.SetParam(EFFECT_PARAM_POS_X, reinterpret_cast<void*>(intptr_t(100)));
        effect.SetParam(EFFECT_PARAM_POS_Y, reinterpret_cast<void*>(intptr_t(200)));
        if (c.corner)
            effect.SetParam(EFFECT_PARAM_CORNER, const_cast<char*>(c.corner));
        // For -1 the parameter stays unset, so the converted byte value is not seen by the
        // function.
        if (c.mirror >= 0)
            effect.SetParam(EFFECT_PARAM_MIRROR, &mirror);
        EXPECT_EQ(FindEffectFunction("FuncOnWorkerWorkingPSEffect")(&effect), 1);
        const ZKParticleSystem* smoke = SystemAt(effect, EFFECT_PARAM_PARTICLES_1);
        ASSERT_NE(smoke, nullptr);
        const std::string which = std::string(c.corner ? c.corner : "none") + "/" + std::to_string(c.mirror);
        EXPECT_EQ(smoke->GetDesc().pos_x, c.x) << which;
        EXPECT_EQ(smoke->GetDesc().pos_y, c.y) << which;
        EXPECT_EQ(smoke->GetDesc().base_angle, c.angle) << which;
        EXPECT_TRUE(smoke->IsEmitting());
        EXPECT_EQ(smoke->GetLimit(), 8);
    }
}

TEST_F(ParticleFunctionsTest, SmokeCalledAgainRestartsTheSameSystemWhereItWas)
{
    ZKEffect effect;
    FindEffectFunction("FuncOnWorkerWorkingPSEffect")(&effect);
    ZKParticleSystem* smoke = SystemAt(effect, EFFECT_PARAM_PARTICLES_1);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->GetDesc().pos_x, 0.0f) << "no position: 0";
    FindEffectFunction("StopPSFunc")(&effect);
    EXPECT_FALSE(smoke->IsEmitting());
    // The new position must have no effect: it is read when the system is created, and this second
    // call merely plays the existing one. So pos_x stays 0 and not 300.
    effect.SetParam(EFFECT_PARAM_POS_X, reinterpret_cast<void*>(intptr_t(300)));
    FindEffectFunction("FuncOnWorkerWorkingPSEffect")(&effect);
    EXPECT_EQ(SystemAt(effect, EFFECT_PARAM_PARTICLES_1), smoke);
    EXPECT_EQ(smoke->GetDesc().pos_x, 0.0f);
    EXPECT_TRUE(smoke->IsEmitting());
}

TEST_F(ParticleFunctionsTest, StopStopsEverySystemEvenBeforeTheOwnersFirstDraw)
{
    ZKEffect effect;
    const ZKParticleSystemDesc desc = PlainDesc();
    // Lent by the test: an effect deletes only the systems it made.
    const auto first = std::make_unique<ZKParticleSystem>(&desc, &effect);
    const auto fourth = std::make_unique<ZKParticleSystem>(&desc, &effect);
    effect.SetParam(EFFECT_PARAM_PARTICLES_1, first.get());
    // Keys 1 and 4 are filled with a gap between them, so stopping has to step over empty keys and
    // carry on to the last one.
    effect.SetParam(EFFECT_PARAM_PARTICLES_4, fourth.get());
    first->Play();
    fourth->Play();
    // No Graphics has been set on this effect, so stopping must not depend on one.
    FindEffectFunction("StopPSFunc")(&effect);
    EXPECT_FALSE(first->IsEmitting());
    EXPECT_FALSE(fourth->IsEmitting());
}

TEST_F(ParticleFunctionsTest, RenderDrawsThePresentSystemsWithTheOwnersGraphicsOnly)
{
    ZKEffect effect;
    ZKParticleSystemDesc desc = PlainDesc();
    desc.image_id = kParticleDot;
    desc.pos_x = 20.0f;
    desc.pos_y = 20.0f;
    const auto second = std::make_unique<ZKParticleSystem>(&desc, &effect);
    effect.SetParam(EFFECT_PARAM_PARTICLES_2, second.get());
    // One motionless particle makes the picture predictable: a 10 x 10 white dot around (20, 20).
    EmitOne(*second);
    Step(*second, 1);

    const ZKEffectFunction render = FindEffectFunction("RenderPSFunc");
    // Without a Graphics the function reports 0 and draws nothing; once one is lent it returns 1.
    EXPECT_EQ(render(&effect), 0) << "no Graphics";
    Sexy::MemoryImage screen(40, 40);
    Sexy::Graphics g(&screen);
    effect.SetParam(EFFECT_PARAM_GRAPHICS, &g);
    EXPECT_EQ(render(&effect), 1);
    EXPECT_EQ(screen.GetPixel(20, 20), 0xFFFFFFFFu);
}

TEST_F(ParticleFunctionsTest, WidgetDrawsItsEffectsSmokeThroughRenderPs)
{
    // The smoke refers to its image by id, so the ids are declared before the widget draws.
    DeclareParticleImages();
    ZKCandyWidget widget(nullptr);
    LoadWidget(widget, "smoke");
    ZKEffect& effect = *widget.GetEffect();
    // Set before "work" fires, because the position is read when the system is created. (30, 30)
    // keeps the smoke within the 80 x 80 image.
    effect.SetParam(EFFECT_PARAM_POS_X, reinterpret_cast<void*>(intptr_t(30)));
    effect.SetParam(EFFECT_PARAM_POS_Y, reinterpret_cast<void*>(intptr_t(30)));
    effect.FireEvent("work");
    for (int i = 0; i < 40; ++i)
        widget.Update();
    const ZKParticleSystem* smoke = SystemAt(effect, EFFECT_PARAM_PARTICLES_1);
    ASSERT_NE(smoke, nullptr);
    ASSERT_FALSE(smoke->GetParticles().empty());

    Sexy::MemoryImage screen(80, 80);
    Sexy::Graphics g(&screen);
    widget.Draw(&g);
    // The smoke has random parts, so the test counts painted pixels instead of expecting one at a
    // fixed place.
    int painted = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            painted += screen.GetPixel(x, y) != 0;
    EXPECT_GT(painted, 0);
    EXPECT_EQ(effect.GetParam(EFFECT_PARAM_GRAPHICS), nullptr) << "the Graphics is lent for the draw only";

    effect.FireEvent("rest");
    EXPECT_FALSE(smoke->IsEmitting());
}

TEST_F(ParticleFunctionsTest, AnEffectTakesItsSystemsWithItOutOfTheRegistry)
{
    // Allocated by hand so that the test chooses when the widget, and its effect with it, is
    // destroyed.
    auto* widget = new ZKCandyWidget(nullptr);
    LoadWidget(*widget, "smoke");
    const ZKEffect* effect = widget->GetEffect();
    widget->GetEffect()->FireEvent("work");
    const ZKParticleSystem* smoke = SystemAt(*effect, EFFECT_PARAM_PARTICLES_1);
    ZKParticleRegistry* registry = ZKEngine::GetParticleRegistry();
    EXPECT_TRUE(registry->IsRegistered(effect, smoke));
    delete widget;
    EXPECT_FALSE(registry->IsRegistered(effect, smoke));
}

TEST_F(ParticleFunctionsTest, LevelStartResetsEveryRegisteredSystem)
{
    ZKEffect effect;
    CallControl("FuncOnGoalExpertPSEffect", &effect, 0.0f);
    ZKParticleSystem* small = SystemAt(effect, EFFECT_PARAM_PARTICLES_1);
    // 20 steps of 10 ms give the system particles, so the empty list after the level start means
    // something.
    Step(*small, 20);
    ASSERT_FALSE(small->GetParticles().empty());
    QuietBoard board;
    // The board is given no link to this effect; the reset reaches the system through the engine's
    // registry.
    board.StartLevel();
    EXPECT_TRUE(small->GetParticles().empty());
    EXPECT_FALSE(small->IsEmitting());
}

// Counts the presses that reach it, which shows whether the lock let a click through.
class Clickable : public Sexy::Widget {
public:
    void MouseDown(int, int, int, int) override { ++mDowns; }
    int mDowns = 0;
};

TEST_F(ParticleFunctionsTest, WidgetsLockSwallowsClicksUntilWidgetsUnlock)
{
    Sexy::WidgetManager* manager = mEngine->mWidgetManager;
    Clickable target;
    target.Resize(0, 0, 400, 400);
    manager->AddWidget(&target);
    ZKEffect effect;
    auto click = [&]() {
        manager->MouseMove(100, 100);
        manager->MouseDown(100, 100, 0, 1);
        manager->MouseUp(100, 100, 0, 1);
    };
    // Both names exist in an effect form and a control form. The test locks with one form and
    // unlocks with the other, in both pairings, so the two must share the same lock.
    EXPECT_EQ(FindEffectFunction("WidgetsLock")(&effect), 1);
    click();
    EXPECT_EQ(target.mDowns, 0);
    EXPECT_EQ(CallControl("WidgetsUnlock", &effect, 0.0f), 1);
    click();
    EXPECT_EQ(target.mDowns, 1);
    EXPECT_EQ(CallControl("WidgetsLock", &effect, 0.0f), 1);
    click();
    EXPECT_EQ(target.mDowns, 1);
    FindEffectFunction("WidgetsUnlock")(&effect);
    // The target is a local object, so the manager has to let go of it before it is destroyed.
    manager->RemoveWidget(&target);
}

// A lock dialog that does not exist and one that is hidden both count as unlocked.
bool ScreenLocked()
{
    return gWidgetsLockDialog != nullptr && gWidgetsLockDialog->mVisible;
}

TEST_F(ParticleFunctionsTest, AnEffectReleasesItsLockWhenItsTimelineStopsOrResetsOrItDies)
{
    ZKCandyWidget widget(nullptr);
    LoadWidget(widget, "locked_run");
    ZKEffect& effect = *widget.GetEffect();
    // Starts the effect's second timeline, so that "halt_other" has something to stop in the first
    // round.
    effect.FireEvent("other");
    // Two ways to end a timeline early: a stop message, and a reset made directly on the timer.
    const std::pair<const char*, std::function<void()>> releases[] = {
        {"stop", [&] { effect.FireEvent("halt"); }},
        {"reset", [&] { effect.GetTimer(0)->Reset(); }},
    };
    for (const auto& [name, release] : releases) {
        effect.FireEvent("run");
        ASSERT_TRUE(ScreenLocked()) << name;
        widget.Update();
        effect.FireEvent("halt_other"); // another timeline of the effect leaves the lock alone
        effect.FireEvent("hold");       // and a paused one keeps it
        EXPECT_TRUE(ScreenLocked()) << name;
        release();
        EXPECT_FALSE(ScreenLocked()) << name;
    }
    // Run to its unlock, the timeline has nothing left to release; a lock taken since by
    // someone else stays when it stops.
    effect.FireEvent("run");
    // 60 updates, or 0.6 s, carry the timeline past the control that unlocks the screen.
    for (int i = 0; i < 60; ++i)
        widget.Update();
    EXPECT_FALSE(ScreenLocked());
    LockWidgets();
    // The timeline no longer holds a lock, so stopping it must not take away the one just set from
    // outside.
    effect.FireEvent("halt");
    EXPECT_TRUE(ScreenLocked());
    // Clears the outside lock; otherwise the checks below would find the screen locked before the
    // dying widgets had done anything.
    UnlockWidgets();

    // Covers a lock taken by a timeline and one taken by the "lock" event; deleting the widget
    // must release either.
    for (const char* kind : {"locked_run", "lock"}) {
        auto* dying = new ZKCandyWidget(nullptr);
        LoadWidget(*dying, kind);
        dying->GetEffect()->FireEvent(std::string(kind) == "lock" ? "lock" : "run");
        ASSERT_TRUE(ScreenLocked()) << kind;
        delete dying;
        EXPECT_FALSE(ScreenLocked()) << kind;
    }
}

// "oncreate" fires on the loading thread, which builds the first screens: the lock its zero step
// takes waits for the main thread, which is updating the widget manager meanwhile.
TEST_F(ParticleFunctionsTest, ALockTakenOnAWorkerThreadIsAppliedOnTheMainThread)
{
    Sexy::WidgetManager* manager = mEngine->mWidgetManager;
    ZKCandyWidget widget(nullptr);
    // Atomic because the loader thread writes it while the main thread polls it.
    std::atomic<bool> done{false};
    std::thread loader([&] {
        LoadWidget(widget, "locked_run");
        widget.GetEffect()->FireEvent("oncreate");
        done = true;
    });
    // Updating the widget manager is not enough to apply the waiting lock; that happens in
    // UpdateAppStep further down.
    while (!done)
        manager->UpdateFrame();
    loader.join();
    EXPECT_FALSE(ScreenLocked()) << "not before the main thread's next loop pass";
    bool updated = false;
    mEngine->UpdateAppStep(&updated);
    EXPECT_TRUE(ScreenLocked());
    // The lock was taken by the effect but is lifted by hand here, before the widget is destroyed.
    UnlockWidgets();
}

// The third and fourth particle systems are lent by whoever sets them; the effect deletes only
// the systems it made itself.
TEST_F(ParticleFunctionsTest, AnEffectDeletesOnlyTheSystemsItMade)
{
    // Reports its own destruction through a reference to a counter outside it, so the count can
    // still be read once the object is gone.
    struct CountedSystem : ZKParticleSystem {
        CountedSystem(const ZKParticleSystemDesc* desc, int& deaths) : ZKParticleSystem(desc, nullptr), mDeaths(deaths) {}
        ~CountedSystem() override { ++mDeaths; }
        int& mDeaths;
    };
    int deaths = 0;
    const ZKParticleSystemDesc desc = PlainDesc();
    auto* lent = new CountedSystem(&desc, deaths);
    auto* effect = new ZKEffect();
    CallControl("FuncOnGoalExpertPSEffect", effect, 0.0f);
    ZKParticleSystem* made = SystemAt(*effect, EFFECT_PARAM_PARTICLES_1);
    ZKParticleRegistry* registry = ZKEngine::GetParticleRegistry();
    ASSERT_TRUE(registry->IsRegistered(effect, made));
    // Key 1 now holds a system the effect made and key 3 a lent one, so a single delete shows how
    // each is treated.
    effect->SetParam(EFFECT_PARAM_PARTICLES_3, lent);
    delete effect;
    EXPECT_EQ(deaths, 0) << "the lent system outlives the effect";
    EXPECT_FALSE(registry->IsRegistered(effect, made)) << "the made ones go with it";
    delete lent;
    EXPECT_EQ(deaths, 1);
}

TEST_F(ParticleFunctionsTest, SparklingStarPlacesTheStarFromTheFrameworksOwnRandomNumbers)
{
    ZKCandyWidget star(nullptr);
    LoadWidget(star, "lock");
    star.Resize(0, 0, 101, 51);
    ZKEffect* effect = star.GetEffect();
    // Notes the first number that follows seed 7, then seeds with 7 again. If the star code drew
    // even one number from this generator, the value at the end would differ.
    zk::os::SeedCRandom(7);
    const int expectedNext = zk::os::CRandom();
    zk::os::SeedCRandom(7);
    // The star's position comes from this other generator, seeded so that each run tests the same
    // 50 places.
    Sexy::SeedRandomFloat(3);
    for (int i = 0; i < 50; ++i) {
        CallControl("SparklingStar", effect, 0.5f);
        EXPECT_GE(star.mOffset.x, 0);
        EXPECT_LE(star.mOffset.x, 699);
        EXPECT_GE(star.mOffset.y, 0);
        EXPECT_LE(star.mOffset.y, 549);
        // The scale point is the middle of the 101 x 51 widget, halved as integers to (50, 25),
        // moved along with the offset. At an offset of (699, 549) it would be (749, 574).
        EXPECT_EQ(star.mScalePoint.x, 50 + star.mOffset.x);
        EXPECT_EQ(star.mScalePoint.y, 25 + star.mOffset.y);
    }
    EXPECT_EQ(zk::os::CRandom(), expectedNext) << "the engine's sequence is untouched";
}

} // namespace

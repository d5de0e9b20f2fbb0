/*
 * Checks how level objects are made from scene XML, found by name, switched by a level's settings
 * and freed, and how they answer hits and spot lookups. The registry owns the objects in one
 * global list and runs its passes over it in creation order; the test objects log each call in a
 * shared static list, which tests clear to see just the step they check. Named pointers and hover
 * entries refer to the objects without owning them, so freeing has to clean up both.
 */
#include "engine/level/ZKLevelObject.h"
#include "engine/level/ZKLevelObjectRegistry.h"

#include "tests/engine/level/LevelTestSupport.h"
#include "tests/engine/level/TestLevelObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class LevelObjectTest : public ::testing::Test {
protected:
    // The cast is unchecked and a missing name gives null, so callers must ask for an object that
    // was loaded.
    static TestLevelObject* Object(const std::string& name)
    {
        return static_cast<TestLevelObject*>(FindLevelObject(name));
    }

    TestLevelObjectTables mTables;
};

TEST_F(LevelObjectTest, SceneObjectsAreCreatedByClassNameInDocumentOrder)
{
    DiagnosticCapture diagnostics;
    // Class names match by exact case. An entry that makes no object is reported and skipped
    // without stopping the load, while an object without a name is still created.
    LoadLevelObjects(ParseElement(R"(<root><objects>
        <object class="test" name="table"/>
        <object class="Test" name="wrongcase"/>
        <object class="sofa" name="unknown"/>
        <object class="broken" name="nothing"/>
        <object name="classless"/>
        <object class="test" name="boss_desk"/>
        <object class="test"/>
        </objects></root>)", "root"));
    ASSERT_EQ(3u, gLevelObjects.size());
    EXPECT_EQ((Strings{"table Load", "boss_desk Load", " Load"}), TestLevelObject::sCalls);
    EXPECT_EQ(gLevelObjects[1].get(), gTestBossDesk) << "the named object is bound";
    EXPECT_TRUE(diagnostics.Contains("'wrongcase' has the unknown class 'Test'"));
    EXPECT_TRUE(diagnostics.Contains("'unknown' has the unknown class 'sofa'"));
    EXPECT_TRUE(diagnostics.Contains("class 'broken' made no object"));
    EXPECT_TRUE(diagnostics.Contains("'classless' has the unknown class ''"));
    EXPECT_EQ(nullptr, FindLevelObject("unknown"));

    ClearLevelObjects();
    EXPECT_EQ(nullptr, gTestBossDesk) << "no pointer to a freed object is left";
}

TEST_F(LevelObjectTest, TwoObjectsOfOneNameBothLiveAndTheFirstIsFound)
{
    LoadLevelObjects(ParseElement(R"(<root><objects>
        <object class="test" name="chair" x="1"/><object class="test" name="chair" x="2"/>
        </objects></root>)", "root"));
    ASSERT_EQ(2u, gLevelObjects.size());
    EXPECT_EQ(gLevelObjects[0].get(), FindLevelObject("chair"));
    TestLevelObject::sCalls.clear();
    UpdateLevelObjects();
    ClearLevelObjects();
    EXPECT_EQ((Strings{"chair Update", "chair Update", "chair Release", "chair Release"}), TestLevelObject::sCalls);
    EXPECT_TRUE(gLevelObjects.empty());
    EXPECT_EQ(nullptr, FindLevelObject("chair"));
}

TEST_F(LevelObjectTest, SettingsAreFoundAtAnyDepthAndTheFirstCounts)
{
    LoadLevelObjects(ParseElement(R"(<root><objects>
        <object class="test" name="lamp"/><object class="test" name="rug"/><object class="test" name='say "hi"'/>
        <object class="test" name="vase"/>
        </objects></root>)", "root"));
    TestLevelObject::sCalls.clear();
    // Settings are taken in document order at any depth, so the nested red lamp comes before the
    // blue one. The vase does get its settings, and its active value of 0 switches it off, whereas
    // the rug has none inside objects and is taken out through SetUsed. The log follows the
    // scene's order, not the level's.
    ApplyLevelObjectSettings(ParseElement(R"(<level><objects>
        <group><deeper><object name="lamp" colour="red"/></deeper></group>
        <object name="lamp" colour="blue"/>
        <object name='say "hi"' colour="green"/>
        <object name="vase" colour="white" active="0"/>
        </objects><object name="rug" colour="outside"/></level>)", "level"));
    EXPECT_EQ((Strings{"lamp Apply red", "rug SetUsed 0", "say \"hi\" Apply green", "vase Apply white"}),
              TestLevelObject::sCalls);
    EXPECT_TRUE(Object("lamp")->mActive);
    EXPECT_FALSE(Object("rug")->mActive) << "settings outside the objects element do not count";
    EXPECT_FALSE(Object("vase")->mActive) << "the object's own settings decide";

    TestLevelObject::sCalls.clear();
    ActivateLevelObjects();
    DeactivateLevelObjects();
    UnloadActiveLevelObjects();
    EXPECT_EQ((Strings{"lamp SetOn 1", "say \"hi\" SetOn 1", "lamp SetOn 0", "say \"hi\" SetOn 0", "lamp Unload",
                       "say \"hi\" Unload"}),
              TestLevelObject::sCalls)
        << "only active objects";
}

TEST_F(LevelObjectTest, LevelWithoutObjectsTakesEveryObjectOut)
{
    LoadLevelObjects(ParseElement(R"(<root><objects><object class="test" name="a"/><object class="test" name="b"/>
        </objects></root>)", "root"));
    TestLevelObject::sCalls.clear();
    ApplyLevelObjectSettings(ParseElement("<level/>", "level"));
    // An empty node must act like a level without an objects element.
    ApplyLevelObjectSettings(Dom::Node());
    EXPECT_EQ((Strings{"a SetUsed 0", "b SetUsed 0", "a SetUsed 0", "b SetUsed 0"}), TestLevelObject::sCalls);
    EXPECT_FALSE(Object("a")->mActive);
    EXPECT_FALSE(Object("b")->mActive);
}

TEST_F(LevelObjectTest, FreeingForgetsHoverEntriesTheObjectsLeftBehind)
{
    LoadLevelObjects(ParseElement(R"(<root><objects>
        <object class="test" name="tidy" region="1"/><object class="test" name="messy" region="1" forgetful="1"/>
        </objects></root>)", "root"));
    TestLevelObject stranger;
    gObjectRegions["stranger"] = &stranger;
    // The messy object leaves its hover entry behind when it goes, so the registry has to drop
    // entries that point to objects it frees. The stranger lives on this stack and not in the
    // registry, so its entry must stay.
    ASSERT_EQ(3u, gObjectRegions.size());
    ClearLevelObjects();
    ASSERT_EQ(1u, gObjectRegions.size());
    EXPECT_EQ(&stranger, gObjectRegions.begin()->second) << "entries of objects that live on stay";
}

TEST(LevelObjectHitTest, ChildrenThatAreEnabledAndActiveTakeTheirHits)
{
    TestLevelObject table;
    table.mRegion.AddRect(Sexy::Rect(0, 0, 100, 100));
    TestLevelObject cup;
    cup.mRegion.AddRect(Sexy::Rect(10, 10, 10, 10));
    TestLevelObject saucer;
    saucer.mRegion.AddRect(Sexy::Rect(12, 12, 2, 2));
    // The null child must be skipped, not followed.
    table.mChildren = {&cup, nullptr};
    cup.mChildren = {&saucer};

    struct Case {
        const char* name;
        Sexy::Point point;
        bool cupEnabled;
        bool cupActive;
        bool hit;
    };
    // A point hits an object when it lies in the object's region and no enabled, active child
    // takes it. At (15, 15) the cup takes it from the table. At (12, 12) the saucer takes it from
    // the cup, the cup then reports no hit, and so the table does. Left and top edges count, right
    // and bottom ones do not: 0 is inside, 100 is outside.
    const Case cases[] = {
        {"table only", {50, 50}, true, true, true},
        {"on the cup", {15, 15}, true, true, false},
        {"on a disabled cup", {15, 15}, false, true, true},
        {"on an inactive cup", {15, 15}, true, false, true},
        {"on the saucer lying on the cup", {12, 12}, true, true, true},
        {"left and top edges hold", {0, 0}, true, true, true},
        {"right edge does not", {100, 50}, true, true, false},
        {"bottom edge does not", {50, 100}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cup.mEnabled = c.cupEnabled;
        cup.mActive = c.cupActive;
        EXPECT_EQ(c.hit, table.HitTest(c.point));
    }
}

TEST(LevelObjectSpots, FindSpotGivesTheFirstOfTheNameOrLeavesTheOutputs)
{
    TestLevelObject desk;
    desk.mSpots = {{"boss", "up", 1, 2}, {"boss", "down", 3, 4}, {"cook", "left", 5, 6}};
    // Start values that no spot has show whether a failed search writes to its outputs. The name
    // Boss fails because case counts.
    Sexy::Point position(-1, -1);
    std::string direction = "unchanged";
    EXPECT_FALSE(desk.FindSpot("Boss", position, direction));
    EXPECT_EQ(Sexy::Point(-1, -1), position);
    EXPECT_EQ("unchanged", direction);
    EXPECT_TRUE(desk.FindSpot("boss", position, direction));
    EXPECT_EQ(Sexy::Point(1, 2), position);
    EXPECT_EQ("up", direction);
}

} // namespace

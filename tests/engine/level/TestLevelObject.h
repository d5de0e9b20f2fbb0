#pragma once
// A level object class for the tests: it writes every call the engine makes into one shared
// log ("table SetOn 1"), events fired on its one part included, reads a rectangle region and
// spots from its scene element, and takes part in the hover walk when its element says so
// (becoming the board's hovered object when it takes the hover).
#include "engine/level/ZKLevelObject.h"
#include "engine/level/ZKLevelObjectRegistry.h"

#include <string>
#include <vector>

class TestLevelObject : public ZKLevelObject {
public:
    ~TestLevelObject() override;

    void SetUsed(bool used) override;
    void SetOn(bool on) override;
    void MouseOver(const Sexy::Point& point, bool inside) override;
    void ApplyLevelSettings(const Dom::Node& settings) override;
    void Unload() override;
    void LoadFromXml(const Dom::Node& element) override;
    void Release() override;
    void Update() override;
    void OnClick() override;
    bool TakeHover(bool inside) override;

    // The "colour" of the settings element that ApplyLevelSettings was given.
    std::string mSetting;
    // The element's "hover" flag: the object takes the hover when the mouse is inside.
    bool mTakesHover = false;
    // The element's "region" flag: the object enters gObjectRegions (and forgets to leave it when
    // its "forgetful" flag is set).
    bool mForgetful = false;

    static ZKLevelObject* Create();
    static std::vector<std::string> sCalls;

private:
    void Note(const std::string& call);
};

// The class "test" and, for the named-object table, the object "boss_desk".
extern const ZKLevelObjectClass kTestLevelObjectClasses[2];
extern ZKLevelObject* gTestBossDesk;
extern const ZKNamedLevelObject kTestNamedLevelObjects[1];

// Installs the test tables and empties the log; the destructor takes the tables out again.
class TestLevelObjectTables {
public:
    TestLevelObjectTables();
    ~TestLevelObjectTables();
};

/*
 * Turns the engine's calls on a level object into lines of one static log, and supplies the tables
 * through which the engine finds the test classes. A TestLevelObjectTables must live around any
 * level load, since it installs the tables and starts with an empty log. Objects may enter
 * themselves in gObjectRegions when they load and leave it again in Release.
 */
#include "tests/engine/level/TestLevelObject.h"

#include "engine/core/XmlAccess.h"
#include "engine/level/ZKBoard_Game.h"

// The log is static, so lines such as "piano Release" can still be read after the object is gone.
std::vector<std::string> TestLevelObject::sCalls;
ZKLevelObject* gTestBossDesk = nullptr;

namespace {

// Gives the class "broken" a creator that is found in the table but yields no object.
ZKLevelObject* CreateNothing()
{
    return nullptr;
}

// A part that writes the events fired on it into the log.
class NotingPart : public ZKObjectPart {
public:
    explicit NotingPart(const std::string& owner)
        : mOwner(owner)
    {
    }
    void FireEvent(std::string_view name) override
    {
        TestLevelObject::sCalls.push_back(mOwner + " FireEvent " + std::string(name));
    }

private:
    // A copy of the name, taken when the part is built; a later change of the owner's name does
    // not reach it.
    std::string mOwner;
};

} // namespace

const ZKLevelObjectClass kTestLevelObjectClasses[2] = {{"test", &TestLevelObject::Create}, {"broken", &CreateNothing}};
// The entry holds the address of the pointer, so the object may be set or cleared after the table
// is built.
const ZKNamedLevelObject kTestNamedLevelObjects[1] = {{"boss_desk", &gTestBossDesk}};

TestLevelObjectTables::TestLevelObjectTables()
{
    gLevelObjectClasses = kTestLevelObjectClasses;
    gNamedLevelObjects = kTestNamedLevelObjects;
    gTestBossDesk = nullptr;
    TestLevelObject::sCalls.clear();
}

TestLevelObjectTables::~TestLevelObjectTables()
{
    ClearLevelObjects();
    // A forgetful object leaves its raw pointer in this map, where the next test would find it.
    gObjectRegions.clear();
    gLevelObjectClasses = {};
    gNamedLevelObjects = {};
}

ZKLevelObject* TestLevelObject::Create()
{
    return new TestLevelObject();
}

TestLevelObject::~TestLevelObject() = default;

void TestLevelObject::Note(const std::string& call)
{
    sCalls.push_back(mName + " " + call);
}

void TestLevelObject::SetUsed(bool used)
{
    Note("SetUsed " + std::to_string(used));
}

void TestLevelObject::SetOn(bool on)
{
    Note("SetOn " + std::to_string(on));
}

void TestLevelObject::MouseOver(const Sexy::Point& point, bool inside)
{
    Note("MouseOver " + std::to_string(inside));
}

void TestLevelObject::ApplyLevelSettings(const Dom::Node& settings)
{
    XmlReadString(settings, "colour", mSetting);
    // An object with settings counts as active by default.
    bool active = true;
    XmlReadBool(settings, "active", active);
    mActive = active;
    Note("Apply " + mSetting);
}

void TestLevelObject::Unload()
{
    Note("Unload");
}

void TestLevelObject::LoadFromXml(const Dom::Node& element)
{
    ZKLevelObject::LoadFromXml(element);
    int32_t x = 0, y = 0, width = 0, height = 0;
    XmlReadInt(element, "x", x);
    XmlReadInt(element, "y", y);
    XmlReadInt(element, "w", width);
    XmlReadInt(element, "h", height);
    mRegion.AddRect(Sexy::Rect(x, y, width, height));
    XmlReadBool(element, "hover", mTakesHover);
    XmlReadBool(element, "forgetful", mForgetful);
    XmlForEachNode(element, "spot", [this](const Dom::Node& spotElement) {
        ZKObjectSpot spot;
        XmlReadString(spotElement, "name", spot.mName);
        XmlReadString(spotElement, "direction", spot.mDirection);
        XmlReadInt(spotElement, "x", spot.mX);
        XmlReadInt(spotElement, "y", spot.mY);
        mSpots.push_back(spot);
        return true;
    });
    // The part copies mName as it stands here, so it is built after the base class has read the
    // element.
    mParts.push_back(std::make_unique<NotingPart>(mName));
    bool region = false;
    // With a name that is already in the map, emplace keeps the earlier entry, so a second object
    // of that name gets no region of its own.
    if (XmlReadBool(element, "region", region) && region)
        gObjectRegions.emplace(mName, this);
    Note("Load");
}

void TestLevelObject::Release()
{
    if (!mForgetful) {
        const auto entry = gObjectRegions.find(mName);
        // The entry under this name may belong to another object, so it is erased only when it
        // points to this one.
        if (entry != gObjectRegions.end() && entry->second == this)
            gObjectRegions.erase(entry);
    }
    Note("Release");
}

void TestLevelObject::Update()
{
    Note("Update");
}

void TestLevelObject::OnClick()
{
    Note("OnClick");
}

bool TestLevelObject::TakeHover(bool inside)
{
    // Logged before the decision, so an object that was asked and declined shows up too.
    Note("TakeHover " + std::to_string(inside));
    const bool taken = mTakesHover && inside;
    // Some users of this class may have no board, so the pointer is checked first.
    if (taken && gGameBoard)
        gGameBoard->SetHoveredObject(this);
    return taken;
}

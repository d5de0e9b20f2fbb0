/*
 * Gives level objects their shared behaviour: empty defaults for the optional hooks, reading the
 * name, passing events on to the effect and the parts, and looking up hits and spots.
 */
#include "engine/level/ZKLevelObject.h"

#include "engine/core/XmlAccess.h"
#include "engine/effects/ZKEffect.h"

ZKLevelObject::ZKLevelObject() = default;

// Defined here, where ZKEffect is a complete type, because the owning pointer needs that to delete
// it.
ZKLevelObject::~ZKLevelObject() = default;

void ZKLevelObject::SetUsed(bool used)
{
}

void ZKLevelObject::MouseOver(const Sexy::Point& point, bool inside)
{
}

void ZKLevelObject::Unload()
{
}

void ZKLevelObject::LoadFromXml(const Dom::Node& element)
{
    XmlReadString(element, "name", mName, kXmlValueBytes);
}

void ZKLevelObject::Release()
{
}

bool ZKLevelObject::TakeHover(bool inside)
{
    return false;
}

void ZKLevelObject::FireEvent(std::string_view name)
{
    if (mEffect)
        mEffect->FireEvent(name);
    for (const std::unique_ptr<ZKObjectPart>& part : mParts)
        part->FireEvent(name);
}

bool ZKLevelObject::HitTest(const Sexy::Point& point) const
{
    if (!mRegion.Contains(point.mX, point.mY))
        return false;
    // A child that is null, inactive or disabled covers nothing, so the point still counts for
    // this object.
    for (const ZKLevelObject* child : mChildren) {
        if (child && child->mActive && child->mEnabled && child->HitTest(point))
            return false;
    }
    return true;
}

bool ZKLevelObject::FindSpot(std::string_view name, Sexy::Point& position, std::string& direction) const
{
    for (const ZKObjectSpot& spot : mSpots) {
        if (spot.mName == name) {
            position = Sexy::Point(spot.mX, spot.mY);
            direction = spot.mDirection;
            return true;
        }
    }
    return false;
}

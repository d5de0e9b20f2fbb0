/*
 * Reads a stand and a sit order group from XML and lets one weighted draw decide whether the sit
 * group's orders follow the stand group's.
 */
#include "engine/level/ZKOrderTemplate.h"

#include "engine/core/DebugLog.h"
#include "engine/core/XmlAccess.h"

void ZKOrderTemplate::LoadFromXml(const Dom::Node& element)
{
    XmlReadString(element, "name", mName, kXmlValueBytes);
    const std::string what = "order template '" + mName + "'";
    if (const Dom::Node stand = element.SelectSingleNode("stand"))
        mStand.LoadFromXml(stand, what + " stand");
    else
        LogDebug("Scenario: %s has no stand element; it adds no stand orders\n", what.c_str());
    if (const Dom::Node sit = element.SelectSingleNode("sit"))
        mSit.LoadFromXml(sit, what + " sit");
}

void ZKOrderTemplate::AddOrders(std::vector<std::string>& orders, const ZKRandomDraw& draw) const
{
    // With stand and sit weights of 3 and 1, a draw of 3.5 seats the client and a draw of 3.0 does
    // not. With a sit weight of 0, no draw can exceed the stand weight.
    const bool sit = draw(0.0f, mStand.mProb + mSit.mProb) > mStand.mProb;
    mStand.AddOrders(orders, draw);
    if (sit)
        mSit.AddOrders(orders, draw);
}

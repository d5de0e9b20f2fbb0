/*
 * Loads alternative orders, summing their weights as it goes, and picks one by weight against that
 * sum.
 */
#include "engine/level/ZKOrderList.h"

#include "engine/core/XmlAccess.h"

void ZKOrderList::LoadFromXml(const Dom::Node& element, const std::string& what)
{
    mProb = ReadScenarioWeight(element, what);
    XmlForEachNode(element, "order", [this, &what](const Dom::Node& child) {
        ZKOrder order;
        XmlReadString(child, "name", order.mName, kXmlValueBytes);
        // The name is read first because the text passed for diagnostics contains it.
        order.mProb = ReadScenarioWeight(child, what + ", order '" + order.mName + "'");
        mSum += order.mProb;
        mOrders.push_back(std::move(order));
        return true;
    });
}

void ZKOrderList::AddOrder(std::vector<std::string>& orders, const ZKRandomDraw& draw) const
{
    if (const ZKOrder* order = PickWeighted(mOrders, mSum, draw))
        orders.push_back(order->mName);
}

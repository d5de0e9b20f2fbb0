/*
 * Loads a group of weighted order lists and collects orders from them within a random budget.
 */
#include "engine/level/ZKOrderGroup.h"

#include "engine/core/XmlAccess.h"

void ZKOrderGroup::LoadFromXml(const Dom::Node& element, const std::string& what)
{
    mProb = ReadScenarioWeight(element, what);
    int index = 0;
    XmlForEachNode(element, "order_list", [this, &what, &index](const Dom::Node& child) {
        ZKOrderList list;
        list.LoadFromXml(child, what + ", order_list " + std::to_string(++index));
        mSum += list.mProb;
        mLists.push_back(std::move(list));
        return true;
    });
}

void ZKOrderGroup::AddOrders(std::vector<std::string>& orders, const ZKRandomDraw& draw) const
{
    // With list weights 2 and 3, a draw of 1.5 uses the first list only; 2.5 leaves 0.5 and uses
    // both.
    float budget = draw(0.0f, mSum);
    for (auto list = mLists.begin(); list != mLists.end() && budget > 0.0f; ++list) {
        list->AddOrder(orders, draw);
        budget -= list->mProb;
    }
}

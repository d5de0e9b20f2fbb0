#pragma once

#include "engine/level/ZKOrder.h"
#include "engine/level/ZKScenarioWeights.h"

#include <string>
#include <vector>

namespace Dom {
class Node;
}

// A list of alternative orders: a client walking it adds one of them.
class ZKOrderList {
public:
    // The list's weight and its "order" children; `what` names the list in diagnostics.
    void LoadFromXml(const Dom::Node& element, const std::string& what);
    // Appends the name of one order, picked by weight; nothing when none is picked.
    void AddOrder(std::vector<std::string>& orders, const ZKRandomDraw& draw) const;

    // The list's share of its part's budget.
    float mProb = 0.0f;
    // Sum of the orders' weights.
    float mSum = 0.0f;
    std::vector<ZKOrder> mOrders;
};

#pragma once

#include "engine/level/ZKOrderList.h"
#include "engine/level/ZKScenarioWeights.h"

#include <string>
#include <vector>

namespace Dom {
class Node;
}

// The orders of one kind of client ("stand" or "sit") of an order template: the kind's weight
// and the lists the client walks while its budget lasts.
class ZKOrderGroup {
public:
    void LoadFromXml(const Dom::Node& element, const std::string& what);
    // Draws a budget up to the sum of the lists' weights and walks the lists in order while the
    // budget is above 0: each list walked adds one order and spends its weight.
    void AddOrders(std::vector<std::string>& orders, const ZKRandomDraw& draw) const;

    float mProb = 0.0f;
    // Sum of the lists' weights.
    float mSum = 0.0f;
    std::vector<ZKOrderList> mLists;
};

#pragma once

#include "engine/level/ZKOrderGroup.h"
#include "engine/level/ZKScenarioWeights.h"

#include <string>
#include <vector>

namespace Dom {
class Node;
}

// How the clients of a generated event order: standing or sitting, chosen by the two weights,
// and then the orders of their kind's lists. A template without a "sit" element never seats
// anyone.
class ZKOrderTemplate {
public:
    // A template without its "stand" element is kept, with a diagnostic, and adds no stand
    // orders.
    void LoadFromXml(const Dom::Node& element);
    // Decides stand or sit, then adds the stand orders, and the sit orders too for a sitting
    // client.
    void AddOrders(std::vector<std::string>& orders, const ZKRandomDraw& draw) const;

    std::string mName;
    ZKOrderGroup mStand;
    // All 0 and empty without a sit element.
    ZKOrderGroup mSit;
};

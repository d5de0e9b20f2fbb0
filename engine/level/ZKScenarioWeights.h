#pragma once
// Weighted draws of the scenario: which template a stage uses, which order a list adds.
#include <functional>
#include <string>
#include <vector>

namespace Dom {
class Node;
}

// A draw between a and b, both ends included (RandomFloat, or a test's own sequence).
using ZKRandomDraw = std::function<float(float, float)>;

// The weight attribute "prob" of the element; a weight below 0 is taken as 0, with a diagnostic
// naming `what`. Absent is 0.
float ReadScenarioWeight(const Dom::Node& element, const std::string& what);

// Draws r between 0 and the sum of the weights and walks the entries in order: the first whose
// weight is greater than what is left of r is picked. A draw of exactly the sum picks nothing,
// and neither does a walk that rounding carries past the end; an entry of weight 0 is never
// picked.
template <typename Entry>
const Entry* PickWeighted(const std::vector<Entry>& entries, float sum, const ZKRandomDraw& draw)
{
    float r = draw(0.0f, sum);
    for (const Entry& entry : entries) {
        if (entry.mProb > r)
            return &entry;
        r -= entry.mProb;
    }
    return nullptr;
}

/*
 * Reads a weight and raises a negative one to 0, because it would shrink the sum that PickWeighted
 * draws from and distort its walk.
 */
#include "engine/level/ZKScenarioWeights.h"

#include "engine/core/DebugLog.h"
#include "engine/core/XmlAccess.h"

float ReadScenarioWeight(const Dom::Node& element, const std::string& what)
{
    float weight = 0.0f;
    XmlReadFloat(element, "prob", weight);
    if (weight < 0.0f) {
        LogDebug("Scenario: %s has the weight %g, below 0; it counts as 0\n", what.c_str(), weight);
        weight = 0.0f;
    }
    return weight;
}

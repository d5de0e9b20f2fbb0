#pragma once

#include "engine/level/ZKScenarioWeights.h"
#include "engine/level/ZKTimePointTemplate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Dom {
class Node;
}
class ZKOrderTemplate;
struct ZKScenarioEvent;

// A stage of a staged level: the money threshold that ends it and the templates of the events it
// generates.
class ZKScenarioStage {
public:
    // `number` counts the stages from 1, for diagnostics.
    void LoadFromXml(const Dom::Node& element, const std::map<std::string, std::unique_ptr<ZKOrderTemplate>>& templates,
                     int number);
    // Clears the record and fills it from one template picked by weight: its type, event, a
    // delay drawn between its two times, and its orders. A record stays clear when no template
    // is picked.
    void Generate(ZKScenarioEvent& record, const ZKRandomDraw& draw) const;

    int mPoints = 0;
    // Sum of the templates' weights.
    float mWeightSum = 0.0f;
    std::vector<ZKTimePointTemplate> mTemplates;

private:
    void LoadTemplate(const Dom::Node& element, const std::map<std::string, std::unique_ptr<ZKOrderTemplate>>& templates,
                      int number);
};

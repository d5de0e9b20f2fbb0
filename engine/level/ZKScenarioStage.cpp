/*
 * Loads a stage's event templates and generates random events from them. Loading resolves order
 * template names to pointers into the map it is given, so those templates must live as long as the
 * stage generates events, and it adds up the weights on the way. Generate then draws in a fixed
 * order: the template, the delay, and last whatever the orders need.
 */
#include "engine/level/ZKScenarioStage.h"

#include "engine/core/DebugLog.h"
#include "engine/core/XmlAccess.h"
#include "engine/level/ZKOrderTemplate.h"
#include "engine/level/ZKScenarioEvent.h"

void ZKScenarioStage::LoadFromXml(const Dom::Node& element,
                                  const std::map<std::string, std::unique_ptr<ZKOrderTemplate>>& templates, int number)
{
    if (!XmlReadInt(element, "points", mPoints))
        LogDebug("Scenario: stage %d has no points; its threshold is 0\n", number);
    XmlForEachNode(element, "time_point_template", [&](const Dom::Node& child) {
        LoadTemplate(child, templates, number);
        return true;
    });
    // Written as a negation so that a sum that is not a number is reported as well.
    if (!(mWeightSum > 0.0f))
        LogDebug("Scenario: stage %d has no template of a weight above 0; its events are empty\n", number);
}

void ZKScenarioStage::LoadTemplate(const Dom::Node& element,
                                   const std::map<std::string, std::unique_ptr<ZKOrderTemplate>>& templates, int number)
{
    ZKTimePointTemplate entry;
    // One text read in turn by the three attributes: an absent "type" repeats the event, an
    // absent "order_template" repeats the text read before it. Level files rely on this.
    std::string text;
    // An element with just event="guest" gets the type "guest" and also looks for an order
    // template called "guest".
    XmlReadString(element, "event", text, kXmlValueBytes);
    entry.mEvent = text;
    XmlReadString(element, "type", text, kXmlValueBytes);
    entry.mType = text;
    XmlReadString(element, "order_template", text, kXmlValueBytes);
    entry.mProb = ReadScenarioWeight(element, "stage " + std::to_string(number) + " template '" + entry.mEvent + "'");
    XmlReadFloat(element, "time_min", entry.mTimeMin);
    XmlReadFloat(element, "time_max", entry.mTimeMax);
    const auto found = templates.find(text);
    if (found != templates.end())
        entry.mOrderTemplate = found->second.get();
    else
        LogDebug("Scenario: stage %d, template '%s' names no order template ('%s'); its events carry no orders\n",
                 number, entry.mEvent.c_str(), text.c_str());
    mWeightSum += entry.mProb;
    mTemplates.push_back(std::move(entry));
}

void ZKScenarioStage::Generate(ZKScenarioEvent& record, const ZKRandomDraw& draw) const
{
    record.Clear();
    // With weights 2 and 1 the sum is 3: a draw of 2.5 passes the first entry, leaves 0.5 and
    // picks the second. A draw of exactly 3 leaves 1 at the second entry, which is not less than
    // its weight, so nothing is picked.
    const ZKTimePointTemplate* picked = PickWeighted(mTemplates, mWeightSum, draw);
    if (!picked)
        return;
    record.mEvent = picked->mEvent;
    record.mType = picked->mType;
    // The field holds a delay here, not yet a time on the scenario clock.
    record.mTime = draw(picked->mTimeMin, picked->mTimeMax);
    if (picked->mOrderTemplate)
        picked->mOrderTemplate->AddOrders(record.mParams, draw);
}

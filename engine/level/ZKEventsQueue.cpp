/*
 * Hands out one scenario event at a time against a clock that Tick advances. In listed mode the
 * events come from the level file and mCurrentEvent walks over them; in generated mode the list
 * holds at most one record, made from the current stage and replaced by NextEvent. The stages also
 * carry the money thresholds, which AdvanceStage moves on separately from the events.
 */
#include "engine/level/ZKEventsQueue.h"

#include "engine/core/DebugLog.h"
#include "engine/core/RandomNumbers.h"
#include "engine/core/XmlAccess.h"
#include "engine/level/ZKGameTime.h"

#include <algorithm>
#include <cstdint>
#include <limits>

ZKEventsQueue::ZKEventsQueue()
    : mCurrentEvent(mEvents.end())
    , mDraw(RandomFloat)
{
}

ZKEventsQueue::~ZKEventsQueue()
{
    Clear();
}

void ZKEventsQueue::Load(const Dom::Node& level)
{
    if (mMode == kListedEvents)
        LoadTimePoints(level);
    else if (mMode == kGeneratedEvents)
        LoadTemplates(level);
}

void ZKEventsQueue::LoadTimePoints(const Dom::Node& level)
{
    const Dom::Node queue = level.SelectSingleNode("events_queue");
    XmlForEachNode(queue, "time_point", [this](const Dom::Node& element) {
        auto event = std::make_unique<ZKScenarioEvent>();
        XmlReadFloat(element, "time", event->mTime);
        XmlReadString(element, "type", event->mType, kXmlValueBytes);
        XmlReadString(element, "event", event->mEvent, kXmlValueBytes);
        XmlForEachNode(element, "param", [&event](const Dom::Node& param) {
            std::string name;
            if (XmlReadString(param, "name", name, kXmlValueBytes))
                event->mParams.push_back(std::move(name));
            return true;
        });
        mEvents.push_back(std::move(event));
        return true;
    });
    // With no time_point, begin equals end and AtEnd is true from the start.
    mCurrentEvent = mEvents.begin();
}

void ZKEventsQueue::LoadTemplates(const Dom::Node& level)
{
    const Dom::Node queue = level.SelectSingleNode("events_queue");
    if (!queue)
        LogDebug("Scenario: the staged level has no events_queue; it generates no events\n");
    LoadOrderTemplates(queue);
    LoadStages(queue);
    mCurrentStage = 0;
    // On an empty list nothing is handed off and the call just makes the first record, so the
    // stages have to be loaded by now.
    NextEvent();
    RestoreFirstThreshold();
}

void ZKEventsQueue::LoadOrderTemplates(const Dom::Node& queue)
{
    XmlForEachNode(queue, "templates/order_template", [this](const Dom::Node& element) {
        auto orderTemplate = std::make_unique<ZKOrderTemplate>();
        orderTemplate->LoadFromXml(element);
        // Copied before the pointer is moved, because the log line needs the name even when the
        // refused template is gone.
        const std::string name = orderTemplate->mName;
        if (!mTemplates.emplace(name, std::move(orderTemplate)).second)
            LogDebug("Scenario: order template '%s' is given twice; the first one counts\n", name.c_str());
        return true;
    });
}

void ZKEventsQueue::LoadStages(const Dom::Node& queue)
{
    XmlForEachNode(queue, "stages/stage", [this](const Dom::Node& element) {
        ZKScenarioStage stage;
        // The stage is given mTemplates, which is why LoadOrderTemplates runs first. Numbers are
        // counted from 1.
        stage.LoadFromXml(element, mTemplates, static_cast<int>(mStages.size()) + 1);
        if (!mStages.empty() && stage.mPoints <= mStages.back().mPoints)
            LogDebug("Scenario: stage %zu's threshold %d is not above the one before (%d)\n", mStages.size() + 1,
                     stage.mPoints, mStages.back().mPoints);
        mStages.push_back(std::move(stage));
        return true;
    });
    if (queue && mStages.empty())
        LogDebug("Scenario: the staged level has no stages; it generates no events\n");
}

void ZKEventsQueue::Tick()
{
    mClock += gBoardFrameSeconds;
}

bool ZKEventsQueue::AtEnd() const
{
    return mCurrentEvent == mEvents.end();
}

ZKScenarioEvent* ZKEventsQueue::GetDueEvent() const
{
    // Only the current event is looked at, and the list is not sorted: with times 10 and 5, the
    // second waits behind the first until 10 or later.
    if (AtEnd() || (*mCurrentEvent)->mTime > mClock)
        return nullptr;
    return mCurrentEvent->get();
}

void ZKEventsQueue::NextEvent()
{
    if (mMode == kListedEvents) {
        if (!AtEnd())
            ++mCurrentEvent;
    } else if (mMode == kGeneratedEvents) {
        if (!mEvents.empty()) {
            // The handler owns the handled record from here on.
            static_cast<void>(mEvents.front().release());
            mEvents.pop_front();
        }
        GenerateNextEvent();
        // The pop removed the element the iterator stood on, so it has to be taken anew. If no
        // stage made a record, it equals the end.
        mCurrentEvent = mEvents.begin();
    }
}

void ZKEventsQueue::GenerateNextEvent()
{
    if (mCurrentStage >= mStages.size())
        return;
    std::unique_ptr<ZKScenarioEvent> record(TakePooledScenarioEvent());
    if (!record)
        record = std::make_unique<ZKScenarioEvent>();
    mStages[mCurrentStage].Generate(*record, mDraw);
    // The bare delay is kept before the clock is added: a delay of 3 drawn at clock 10 is due at
    // 13, and Reset puts the 3 back.
    mPendingDelay = record->mTime;
    record->mTime += mClock;
    mEvents.push_back(std::move(record));
}

void ZKEventsQueue::AdvanceStage()
{
    if (mCurrentStage + 1 < mStages.size()) {
        // A record already waiting keeps what the old stage gave it; the new stage shows from the
        // next generated one on.
        ++mCurrentStage;
        mPreviousThreshold = mCurrentThreshold;
        mCurrentThreshold = mStages[mCurrentStage].mPoints;
        return;
    }
    // Thresholds that do not grow would advance a stage on every change of money, so the step
    // is at least 1. Summed wide: a long game stops at the largest threshold.
    const int64_t step = std::max<int64_t>(static_cast<int64_t>(mCurrentThreshold) - mPreviousThreshold, 1);
    // Past the last stage the last gap repeats: thresholds 100 and 250 are followed by 400, then
    // 550.
    const int64_t next = mCurrentThreshold + step;
    mPreviousThreshold = mCurrentThreshold;
    mCurrentThreshold = static_cast<int>(std::min<int64_t>(next, std::numeric_limits<int>::max()));
}

void ZKEventsQueue::RestoreFirstThreshold()
{
    // Counting from 0 gives a lone stage a gap of its own size: 100 leads to 200, then 300.
    mPreviousThreshold = 0;
    mCurrentThreshold = mStages.empty() ? 0 : mStages.front().mPoints;
}

void ZKEventsQueue::TakeListedRecordsOffPool()
{
    // The pool can hold pointers to records that mEvents owns; left there, they would be deleted
    // by the pool and again by the list.
    for (const std::unique_ptr<ZKScenarioEvent>& event : mEvents)
        gScenarioEventPool.remove(event.get());
}

void ZKEventsQueue::Reset()
{
    TakeListedRecordsOffPool();
    DeletePooledScenarioEvents();
    mClock = 0.0f;
    mCurrentEvent = mEvents.begin();
    mCurrentStage = 0;
    // A replayed level starts over at the first stage's threshold, as the board starts over at
    // its first stage.
    RestoreFirstThreshold();
    // The waiting record is kept, not drawn anew; its time just counts from the zeroed clock.
    if (mMode == kGeneratedEvents && !mEvents.empty())
        mEvents.front()->mTime = mPendingDelay;
}

void ZKEventsQueue::Clear()
{
    mTemplates.clear();
    // Has to precede the clearing, which deletes the records and would leave their pointers in the
    // pool for Reset to delete again.
    TakeListedRecordsOffPool();
    mEvents.clear();
    mStages.clear();
    // Run last, on empty lists, so mCurrentEvent lands on the end and the threshold on 0.
    Reset();
}

const ZKOrderTemplate* ZKEventsQueue::FindOrderTemplate(const std::string& name) const
{
    const auto found = mTemplates.find(name);
    return found == mTemplates.end() ? nullptr : found->second.get();
}

#pragma once

#include "engine/level/ZKOrderTemplate.h"
#include "engine/level/ZKScenarioEvent.h"
#include "engine/level/ZKScenarioStage.h"
#include "engine/level/ZKScenarioWeights.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Dom {
class Node;
}

// A level's scenario: a clock and the timed events that the board offers, once due, to its
// handler, one per running step.
//
// A plain level lists its events, which come due in the listed order. A staged level describes
// stages and order templates instead, and the scenario always holds one generated event, drawn
// from the templates of the current stage. Each stage ends at a money threshold; past the last
// stage the threshold keeps growing by the last step.
class ZKEventsQueue {
public:
    static constexpr int kNoScenario = 0;
    static constexpr int kListedEvents = 1;
    static constexpr int kGeneratedEvents = 2;

    ZKEventsQueue();
    ~ZKEventsQueue();

    ZKEventsQueue(const ZKEventsQueue&) = delete;
    ZKEventsQueue& operator=(const ZKEventsQueue&) = delete;

    // Chosen by the kind of level file before Load.
    void SetMode(int mode) { mMode = mode; }
    int GetMode() const { return mMode; }
    // Reads the level element's "events_queue" as the mode says.
    void Load(const Dom::Node& level);

    // One running step of the scenario clock.
    void Tick();
    // No event is left. A staged level never gets there once it has stages.
    bool AtEnd() const;
    // The current event once the clock has reached its time; null before, or at the end.
    ZKScenarioEvent* GetDueEvent() const;
    // Moves on once the current event was handled. A listed event stays in the list for a
    // replay; a generated event is handed to the handler, who owns it from then on (and may give
    // it back to gScenarioEventPool), and the next one is generated, due its drawn delay from
    // now.
    void NextEvent();

    // The money threshold of the current stage.
    int GetStagePoints() const { return mCurrentThreshold; }
    // The next stage and its threshold; past the last stage, the threshold grows by the last
    // step (at least 1).
    void AdvanceStage();

    // Level start: the clock at 0, the first event and the first stage current again, with the
    // first stage's threshold. A pending generated event is due its drawn delay from the start.
    void Reset();
    // Level free: forgets everything the level file gave.
    void Clear();

    float GetClock() const { return mClock; }
    size_t GetEventCount() const { return mEvents.size(); }
    // A staged level without stages has no thresholds.
    size_t GetStageCount() const { return mStages.size(); }
    // Index of the current stage among the stages.
    size_t GetCurrentStage() const { return mCurrentStage; }
    const ZKOrderTemplate* FindOrderTemplate(const std::string& name) const;

    // The source of the scenario's random draws; RandomFloat unless replaced.
    void SetRandomDraw(ZKRandomDraw draw) { mDraw = std::move(draw); }

private:
    void LoadTimePoints(const Dom::Node& level);
    void LoadTemplates(const Dom::Node& level);
    void LoadOrderTemplates(const Dom::Node& queue);
    void LoadStages(const Dom::Node& queue);
    void GenerateNextEvent();
    // Keeps a record that the list holds off the pool, so it is never deleted twice.
    void TakeListedRecordsOffPool();
    void RestoreFirstThreshold();

    int mMode = kNoScenario;
    std::list<std::unique_ptr<ZKScenarioEvent>> mEvents;
    std::list<std::unique_ptr<ZKScenarioEvent>>::iterator mCurrentEvent;
    // Scenario seconds since the level start.
    float mClock = 0.0f;
    std::vector<ZKScenarioStage> mStages;
    size_t mCurrentStage = 0;
    int mPreviousThreshold = 0;
    int mCurrentThreshold = 0;
    std::map<std::string, std::unique_ptr<ZKOrderTemplate>> mTemplates;
    // The delay drawn for the pending generated event, so a level start can make it due that
    // long after the start.
    float mPendingDelay = 0.0f;
    ZKRandomDraw mDraw;
};

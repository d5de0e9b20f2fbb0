#pragma once

#include <list>
#include <string>
#include <vector>

// One event of a level's scenario, offered to the board once the scenario clock reaches its
// time. The vocabulary of types and events is the game's.
struct ZKScenarioEvent {
    // Empties the record for reuse.
    void Clear();

    // Scenario seconds at which the event is due.
    float mTime = 0.0f;
    std::string mType;
    std::string mEvent;
    // The parameter names of a listed event, or the order names of a generated one.
    std::vector<std::string> mParams;
};

// Spare records, owned by the pool: a handler that is done with a generated event it was handed
// may give the record back here for reuse. The scenario deletes the spare records at every level
// start and free.
extern std::list<ZKScenarioEvent*> gScenarioEventPool;

// The first spare record, taken off the pool; null when the pool is empty.
ZKScenarioEvent* TakePooledScenarioEvent();
// Deletes every spare record.
void DeletePooledScenarioEvents();

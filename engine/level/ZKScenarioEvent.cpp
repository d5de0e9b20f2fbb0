/*
 * Resets event records and recycles them through a global list of raw pointers.
 */
#include "engine/level/ZKScenarioEvent.h"

std::list<ZKScenarioEvent*> gScenarioEventPool;

void ZKScenarioEvent::Clear()
{
    mTime = 0.0f;
    mType.clear();
    mEvent.clear();
    mParams.clear();
}

ZKScenarioEvent* TakePooledScenarioEvent()
{
    if (gScenarioEventPool.empty())
        return nullptr;
    // From here on the caller owns the record, which may still carry old contents until Clear is
    // called.
    ZKScenarioEvent* event = gScenarioEventPool.front();
    gScenarioEventPool.pop_front();
    return event;
}

void DeletePooledScenarioEvents()
{
    // Unique first: a record given back twice must not be deleted twice.
    gScenarioEventPool.sort();
    // unique() drops only neighbouring duplicates, hence the sort before it.
    gScenarioEventPool.unique();
    for (ZKScenarioEvent* event : gScenarioEventPool)
        delete event;
    gScenarioEventPool.clear();
}

#pragma once

#include <string>

class ZKOrderTemplate;

// One kind of event a stage generates: its weight among the stage's templates, the event's type
// and name, the range of its delay and the order template that fills its orders.
struct ZKTimePointTemplate {
    float mProb = 0.0f;
    std::string mType;
    std::string mEvent;
    // Seconds after the previous event was handled.
    float mTimeMin = 0.0f;
    float mTimeMax = 0.0f;
    // One of the scenario's templates, not owned; null when the name matched none, and then the
    // events carry no orders.
    const ZKOrderTemplate* mOrderTemplate = nullptr;
};

#pragma once
// The record an effect function receives from a timeline control, built anew for every call.
#include <cstdint>

class ZKEffect;

struct ZKControlEvent {
    int32_t type = 0;            // 1 point, 2 range
    int32_t id = 0;              // the control's id from the effects file
    ZKEffect* effect = nullptr;  // the functions reach parameters and target through it
    int32_t reserved = 0;        // always 0
    // Point control: the timeline position in seconds after the step. Range control: 0 at the
    // enter call, 1 at the leave call, the progress through the range (capped at 1) in between.
    float t = 0.0f;
};

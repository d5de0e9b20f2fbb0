#pragma once
// One timeline of an effect: a position in seconds that moves forward or backward by the frame
// step while the timeline is active, a length, what happens at the end (stop, wrap or turn),
// and the controls that call effect functions as the position passes them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/effects/ZKControlEvent.h"
#include "engine/effects/ZKEffectFunctions.h"
#include "engine/effects/ZKTimerControl.h"
#include "engine/effects/ZKTimerParams.h"

class ZKEffect;
namespace Dom {
class Node;
}

class ZKTimer {
public:
    // Types: what the timeline does on reaching its end.
    static constexpr int32_t kTypeNone = 0;             // nothing: runs its end handling again every step
    static constexpr int32_t kTypeUsual = 1;            // finishes
    static constexpr int32_t kTypeSelfDestructive = 2;  // finishes, like usual
    static constexpr int32_t kTypeCycle = 3;            // wraps to the other end
    static constexpr int32_t kTypePingPong = 4;         // turns round
    // Directions.
    static constexpr int32_t kDirectionNone = 0;
    static constexpr int32_t kForward = 1;
    static constexpr int32_t kBackward = 2;
    // A length of kEndless never reaches an end.
    static constexpr float kEndless = -1.0f;

    explicit ZKTimer(ZKEffect* owner);
    virtual ~ZKTimer();
    ZKTimer(const ZKTimer&) = delete;
    ZKTimer& operator=(const ZKTimer&) = delete;

    // Reads a "timer" element and its "control" children; a null element does nothing. A
    // timeline or control that could never do anything sensible is left inert.
    void LoadFromXml(const Dom::Node& element);

    // Appends a copy of the record; its function counts only when the record's type carries
    // ZKTimerControl::kFunctionValid. Always true.
    bool AddControl(const ZKTimerControl& control);
    void ClearControls();
    void SetParams(const ZKTimerParams& params);

    // Back to the start (the length when running backward), not finished; the active state is
    // kept. Range controls forget being inside, so a restarted timeline enters them anew.
    void Reset();
    // A timeline without a usable length (none, or negative other than endless) stays inactive.
    void SetActive(bool active);

    // One step of an active timeline: a step longer than the length runs each whole length with
    // its own pass over the controls (or skips them, with no catch-up), then the rest.
    void Update(double dt);
    // Moves the position by dt and handles the end.
    void Advance(double dt);
    // One pass over the controls for a move of the position from one value to another; the
    // collected calls run once every control has been examined.
    void FireControls(double from, double to);
    void QueueCall(ZKControlFunction function, const ZKControlEvent& event);

    bool IsActive() const { return mActive; }
    bool IsFinished() const { return mFinished; }
    double GetPosition() const { return mPosition; }
    float GetLength() const { return mLength; }
    int32_t GetDirection() const { return mDirection; }
    int32_t GetType() const { return mType; }
    ZKEffect* GetOwner() const { return mOwner; }
    const std::vector<ZKTimerControl>& GetControls() const { return mControls; }

    // Whether a timeline of this length can run at all.
    static bool IsRunnableLength(float length);
    // Whether running this timeline can ever call a function: it has a length, it moves, and one
    // of its controls is active, has a type and a function, and lies where the position goes.
    bool CanCallAFunction() const;

private:
    struct QueuedCall {
        ZKControlFunction function;
        ZKControlEvent event;
    };

    void LoadControl(const Dom::Node& element, const std::string& timerName);
    void AdvanceForward(double dt);
    void AdvanceBackward(double dt);
    void ExamineControl(ZKTimerControl& control, double from, double to);
    void ExamineRangeForward(ZKTimerControl& control, double from, double to);
    void ExamineRangeBackward(ZKTimerControl& control, double from, double to);
    void QueueControlCall(const ZKTimerControl& control, float t);
    float RangeProgress(const ZKTimerControl& control) const;
    void RunQueuedCalls();

    ZKEffect* mOwner;
    // Set when SetParams gives a new length; a step then stops after its first control pass.
    bool mRestarted = false;
    double mPosition = 0.0;
    bool mPingPongForward = false;
    bool mFinished = false;
    bool mNoCatchUp = false;
    // Calls collected in one pass, run in the order queued: control order, and within one
    // control enter, inside, leave.
    std::vector<QueuedCall> mCallQueue;
    std::vector<ZKTimerControl> mControls;
    float mLength = 0.0f;
    int32_t mDirection = kDirectionNone;
    int32_t mType = kTypeNone;
    bool mActive = false;
};

// A timeline described in code: added to its effect under the index, then set up.
struct ZKTimerEntry {
    int32_t index = 0;
    ZKTimerParams params;
};

// Builds timelines from tables: timer i takes the next controlCounts[i] records of controls.
void BuildEffectTimers(ZKEffect* effect, std::span<const ZKTimerEntry> entries,
                       std::span<const int32_t> controlCounts,
                       std::span<const ZKTimerControl> controls);

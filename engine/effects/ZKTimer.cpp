/*
 * Steps a timeline's position and turns each stretch it covers into calls of effect functions.
 * Update splits a long frame step into whole lengths, Advance picks the way to move, and
 * FireControls queues calls for the controls a stretch touches and then runs the queue. Functions
 * called there may change this same timeline through SetParams, so the stepping code checks
 * mRestarted after a pass before it goes on. Loading from XML does not start a timeline: Update
 * does nothing until SetActive or SetParams has made it active.
 */
#include "engine/effects/ZKTimer.h"

#include <algorithm>

#include "engine/core/XmlAccess.h"
#include "engine/effects/ZKEffect.h"
#include "engine/effects/ZKEffectsDiagnostic.h"

ZKTimer::ZKTimer(ZKEffect* owner) : mOwner(owner) {}

ZKTimer::~ZKTimer()
{
    ClearControls();
    mCallQueue.clear();
}

// The endless value is matched exactly, so -1 can run while 0 and -0.5 cannot.
bool ZKTimer::IsRunnableLength(float length)
{
    return length > 0.0f || length == kEndless;
}

bool ZKTimer::CanCallAFunction() const
{
    if (!IsRunnableLength(mLength))
        return false;
    // Without a direction only a ping-pong timeline moves.
    if (mDirection != kForward && mDirection != kBackward && mType != kTypePingPong)
        return false;
    const bool endless = mLength == kEndless;
    // With a length of 2, a point at 3 does not count, while a range from -1 to 0.5 does, because
    // part of it lies on the path.
    for (const ZKTimerControl& control : mControls) {
        if (!control.active || control.function == nullptr)
            continue;
        // The position covers 0 to the length, both ends included.
        if (control.type == ZKTimerControl::kPoint &&
            (endless || (control.startTime >= 0.0f && control.startTime <= mLength)))
            return true;
        if (control.type == ZKTimerControl::kRange &&
            (endless || (control.endTime >= 0.0f && control.startTime <= mLength)))
            return true;
    }
    return false;
}

namespace {

// Words match exactly, case included. An unknown word gives kTypeNone, which LoadFromXml reports
// but still stores.
int32_t TimerTypeOf(const std::string& word)
{
    if (word == "usual")
        return ZKTimer::kTypeUsual;
    if (word == "self_destructive")
        return ZKTimer::kTypeSelfDestructive;
    if (word == "cycle")
        return ZKTimer::kTypeCycle;
    if (word == "ping_pong")
        return ZKTimer::kTypePingPong;
    return ZKTimer::kTypeNone;
}

int32_t ControlTypeOf(const std::string& word)
{
    if (word == "point")
        return ZKTimerControl::kPoint;
    if (word == "range")
        return ZKTimerControl::kRange;
    return 0;
}

// The control's function, or null with the reason on the debugger output.
ZKControlFunction ResolveControlFunction(const std::string& name, const std::string& timerName)
{
    const ZKEffectFunctionEntry* entry = FindEffectFunctionEntry(name);
    if (!entry)
        EffectsDiagnostic("timer '%s': no effect function '%s'", timerName.c_str(), name.c_str());
    else if (entry->form == ZKEffectFunctionForm::Effect)
        EffectsDiagnostic("timer '%s': '%s' takes an effect and cannot serve a control", timerName.c_str(),
                          name.c_str());
    else if (!entry->control)
        EffectsDiagnostic("timer '%s': '%s' is not available in this build", timerName.c_str(), name.c_str());
    return entry ? entry->control : nullptr;
}

} // namespace

void ZKTimer::LoadFromXml(const Dom::Node& element)
{
    if (!element)
        return;
    std::string name;
    XmlReadString(element, "name", name, kXmlValueBytes);
    std::string word;
    if (XmlReadString(element, "type", word, kXmlValueBytes)) {
        mType = TimerTypeOf(word);
        if (mType == kTypeNone)
            EffectsDiagnostic("timer '%s': unknown type '%s'", name.c_str(), word.c_str());
    }
    // The length has to be read before the direction, since a backward timeline starts at its
    // length.
    XmlReadFloat(element, "ftime", mLength);
    if (!IsRunnableLength(mLength))
        EffectsDiagnostic("timer '%s': length %g; it never runs", name.c_str(), mLength);
    word.clear();
    XmlReadString(element, "direction", word, kXmlValueBytes);
    if (word == "forward") {
        mDirection = kForward;
        mPosition = 0.0;
    } else if (word == "backward") {
        mDirection = kBackward;
        mPosition = mLength;
    } else if (mType != kTypePingPong) {
        EffectsDiagnostic("timer '%s': no direction '%s'; it does not move", name.c_str(), word.c_str());
    }
    // A ping-pong timeline without a direction word starts on its backward leg. From position 0, a
    // step of 0.25 meets the end at once, turns and leaves the position at 0.25 going forward.
    mPingPongForward = mDirection == kForward;
    XmlForEachNode(element, "control", [this, &name](const Dom::Node& control) {
        LoadControl(control, name);
        return true;
    });
}

void ZKTimer::LoadControl(const Dom::Node& element, const std::string& timerName)
{
    ZKTimerControl control;
    XmlReadInt(element, "id", control.id);
    XmlReadFloat(element, "starttime", control.startTime);
    XmlReadFloat(element, "endtime", control.endTime);
    std::string word;
    if (XmlReadString(element, "function", word, kXmlValueBytes)) {
        control.function = ResolveControlFunction(word, timerName);
        // AddControl drops the function of a record without this bit.
        if (control.function)
            control.type |= ZKTimerControl::kFunctionValid;
    }
    word.clear();
    XmlReadString(element, "type", word, kXmlValueBytes);
    const int32_t type = ControlTypeOf(word);
    if (type == 0)
        EffectsDiagnostic("timer '%s': control %d has no type '%s'; it never fires", timerName.c_str(),
                          control.id, word.c_str());
    control.type |= type;
    control.owner = mOwner;
    XmlReadBool(element, "active", control.active);
    // A range that ends before it starts would enter and leave at every step short of it.
    if (type == ZKTimerControl::kRange && control.endTime < control.startTime) {
        EffectsDiagnostic("timer '%s': control %d ends at %g before its start %g; it never fires",
                          timerName.c_str(), control.id, control.endTime, control.startTime);
        control.active = false;
    }
    AddControl(control);
}

bool ZKTimer::AddControl(const ZKTimerControl& control)
{
    ZKTimerControl added = control;
    if ((added.type & ZKTimerControl::kFunctionValid) == 0)
        added.function = nullptr;
    // ExamineControl compares the type for equality, so a point left at 1 + 4 = 5 would match
    // neither kind.
    added.type &= ~ZKTimerControl::kFunctionValid;
    added.inside = false;
    mControls.push_back(added);
    return true;
}

void ZKTimer::ClearControls()
{
    mControls.clear();
}

void ZKTimer::SetParams(const ZKTimerParams& params)
{
    mNoCatchUp = (params.noCatchUp & 1) != 0;
    if (params.flags & ZKTimerParams::kLength) {
        // Tells a step in progress that the position is new, so that it does not turn or wrap it
        // as if it were the old one.
        mRestarted = true;
        mLength = params.length;
        mPosition = 0.0;
    }
    if (params.flags & ZKTimerParams::kType)
        mType = params.type;
    if (params.flags & ZKTimerParams::kDirection) {
        mDirection = params.direction;
        mPingPongForward = mDirection == kForward;
    }
    SetActive(params.active);
    // Done last, when both the length and the direction are settled; the length branch above has
    // put the position at 0.
    if (mDirection == kBackward)
        mPosition = mLength;
}

void ZKTimer::Reset()
{
    mPosition = mDirection == kBackward ? mLength : 0.0;
    mFinished = false;
    for (ZKTimerControl& control : mControls)
        control.inside = false;
    // A stop is a reset too: a lock this timeline took and has not given back goes now.
    if (mOwner != nullptr)
        mOwner->OnTimerReset(this);
}

void ZKTimer::SetActive(bool active)
{
    mActive = active && IsRunnableLength(mLength);
}

void ZKTimer::Update(double dt)
{
    if (!mActive)
        return;
    mRestarted = false;
    // Only a length of 0 or more can be split into laps; the endless -1 goes straight to the
    // single Advance below, as does a step equal to the length. With length 1, a step of 2.5 gives
    // Advance(1) twice and then Advance(0.5).
    if (mLength >= 0.0f && dt > mLength) {
        do {
            if (!mRestarted && !mNoCatchUp)
                Advance(mLength);
            // A called function may have set the length to 0, and subtracting that would never end
            // the loop.
            if (mLength == 0.0f)
                break;
            dt -= mLength;
        } while (dt > mLength);
    }
    if (!mRestarted)
        Advance(dt);
}

void ZKTimer::Advance(double dt)
{
    const bool pingPong = mType == kTypePingPong;
    // Ping-pong goes by its current leg and ignores mDirection. Other types without a direction
    // match neither branch and stay put.
    if ((mDirection == kForward && !pingPong) || (pingPong && mPingPongForward))
        AdvanceForward(dt);
    else if ((mDirection == kBackward && !pingPong) || (pingPong && !mPingPongForward))
        AdvanceBackward(dt);
}

void ZKTimer::AdvanceForward(double dt)
{
    const double old = mPosition;
    mPosition += dt;
    if (mLength == kEndless || mPosition < mLength) {
        FireControls(old, mPosition);
        return;
    }
    // Set before the pass, so that functions called by it already find the timeline finished.
    mFinished = mType == kTypeUsual || mType == kTypeSelfDestructive;
    FireControls(old, mLength);
    // After a restart the position belongs to the new length and must not be turned or wrapped.
    if (mFinished || mRestarted)
        return;
    if (mType == kTypePingPong) {
        // The overshoot is reflected: with length 2, a step of 1 from 1.5 gives 2.5, which becomes
        // 1.5. The controls see 1.5 to 2 and then 2 to 1.5.
        mPosition = mLength - (mPosition - mLength);
        if (mPosition != mLength)
            FireControls(mLength, mPosition);
        mPingPongForward = false;
    } else if (mType == kTypeCycle) {
        mPosition -= mLength;
        if (mPosition != 0.0)
            FireControls(0.0, mPosition);
    }
}

void ZKTimer::AdvanceBackward(double dt)
{
    const double old = mPosition;
    mPosition -= dt;
    if (mLength == kEndless || mPosition > 0.0) {
        FireControls(old, mPosition);
        return;
    }
    mFinished = mType == kTypeUsual || mType == kTypeSelfDestructive;
    FireControls(old, 0.0);
    if (mFinished || mRestarted)
        return;
    if (mType == kTypePingPong) {
        // A step of 1 from 0.5 leaves -0.5, which comes back as 0.5; the controls see 0.5 to 0 and
        // then 0 to 0.5.
        mPosition = -mPosition;
        if (mPosition != 0.0)
            FireControls(0.0, mPosition);
        mPingPongForward = true;
    } else if (mType == kTypeCycle) {
        mPosition += mLength;
        if (mPosition != mLength)
            FireControls(mLength, mPosition);
    }
}

void ZKTimer::FireControls(double from, double to)
{
    // No function runs during this loop, so one that adds or clears controls cannot invalidate the
    // reference in use.
    for (ZKTimerControl& control : mControls) {
        if (control.active)
            ExamineControl(control, from, to);
    }
    RunQueuedCalls();
}

void ZKTimer::ExamineControl(ZKTimerControl& control, double from, double to)
{
    if (control.type == ZKTimerControl::kPoint) {
        const double s = control.startTime;
        // Both ends count, so the first step from 0 calls a point at 0 and the step that reaches
        // the length calls a point there.
        const bool passed = from <= to ? (from <= s && s <= to) : (to <= s && s <= from);
        // A point gets the position the step reached, in seconds, and not its own time; a range
        // gets a progress value instead.
        if (passed)
            QueueControlCall(control, static_cast<float>(to));
    } else if (control.type == ZKTimerControl::kRange) {
        if (from <= to)
            ExamineRangeForward(control, from, to);
        else
            ExamineRangeBackward(control, from, to);
    }
}

// Every leave call clears the inside flag, so that a later pass into the range enters it anew.
void ZKTimer::ExamineRangeForward(ZKTimerControl& control, double a, double b)
{
    const double s = control.startTime;
    const double e = control.endTime;
    // The step covers the whole range, so enter and leave are called with nothing between. A range
    // whose two ends coincide also lands here and so never reaches the division in RangeProgress.
    if (a <= s && e <= b) {
        QueueControlCall(control, 0.0f);
        QueueControlCall(control, 1.0f);
        control.inside = false;
    } else if (a <= s && s <= b && b < e) {
        // One step may end exactly on the start and the next begin there. For a range from 1 to 2,
        // steps 0.5 to 1 and 1 to 1.5 both take this branch, and the flag keeps the second from
        // entering again.
        if (!control.inside)
            QueueControlCall(control, 0.0f);
        QueueControlCall(control, RangeProgress(control));
        control.inside = true;
    } else if (s < a && a < e && e <= b) {
        if (control.inside)
            QueueControlCall(control, 1.0f);
        control.inside = false;
    } else if (s < a && b < e) {
        QueueControlCall(control, RangeProgress(control));
    } else if (s < a && a == b && b == e) {
        QueueControlCall(control, RangeProgress(control));
        QueueControlCall(control, 1.0f);
        control.inside = false;
    }
}

void ZKTimer::ExamineRangeBackward(ZKTimerControl& control, double a, double b)
{
    const double s = control.startTime;
    const double e = control.endTime;
    // The forward cases mirrored: 1 is the value on entering and 0 on leaving. A step of zero
    // never comes here, since ExamineControl sends it forward.
    if (b <= s && e <= a) {
        QueueControlCall(control, 1.0f);
        QueueControlCall(control, 0.0f);
        control.inside = false;
    } else if (s < b && b <= e && e <= a) {
        if (!control.inside)
            QueueControlCall(control, 1.0f);
        QueueControlCall(control, RangeProgress(control));
        control.inside = true;
    } else if (b <= s && s < a && a < e) {
        if (control.inside)
            QueueControlCall(control, 0.0f);
        control.inside = false;
    } else if (s < b && a < e) {
        QueueControlCall(control, RangeProgress(control));
    }
}

// Measured from the current position, which in the end handling may lie past the end; capped
// at 1 but not floored.
float ZKTimer::RangeProgress(const ZKTimerControl& control) const
{
    const double s = control.startTime;
    const double e = control.endTime;
    // In a range from 1 to 3, position 2.5 gives 0.75.
    return static_cast<float>(std::min((mPosition - s) / (e - s), 1.0));
}

void ZKTimer::QueueControlCall(const ZKTimerControl& control, float t)
{
    ZKControlEvent event;
    event.type = control.type;
    event.id = control.id;
    event.effect = control.owner;
    event.reserved = control.reserved;
    event.t = t;
    QueueCall(control.function, event);
}

void ZKTimer::QueueCall(ZKControlFunction function, const ZKControlEvent& event)
{
    mCallQueue.push_back({function, event});
}

// The queue is taken out first: a function that steps or fires its own effect starts a pass of
// its own without disturbing this one.
void ZKTimer::RunQueuedCalls()
{
    if (mCallQueue.empty())
        return;
    std::vector<QueuedCall> calls;
    calls.swap(mCallQueue);
    // The effect learns which timeline calls, so that a lock taken here is this timeline's.
    ZKTimer* const previous = mOwner != nullptr ? mOwner->ExchangeRunningTimer(this) : nullptr;
    for (QueuedCall& call : calls) {
        // Controls without a function are queued as well and dropped here.
        if (call.function)
            call.function(&call.event);
    }
    // Putting the previous timeline back matters when this pass was started by a function that
    // another pass is running.
    if (mOwner != nullptr)
        mOwner->ExchangeRunningTimer(previous);
}

void BuildEffectTimers(ZKEffect* effect, std::span<const ZKTimerEntry> entries,
                       std::span<const int32_t> controlCounts,
                       std::span<const ZKTimerControl> controls)
{
    // Runs on across the timers: counts of 2 and 3 give records 0 and 1 to the first timer and 2
    // to 4 to the second.
    size_t next = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        effect->AddTimer(entries[i].index);
        ZKTimer* timer = effect->GetTimer(entries[i].index);
        timer->SetParams(entries[i].params);
        // A missing or negative count means no controls, and the loop ends early when the table
        // runs out.
        const size_t count = i < controlCounts.size() ? std::max(controlCounts[i], 0) : 0;
        for (size_t c = 0; c < count && next < controls.size(); ++c, ++next)
            timer->AddControl(controls[next]);
    }
}

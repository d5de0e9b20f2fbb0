#pragma once

#include <list>

// A one-shot timer on the game clock. Timers are members of other objects; each one keeps
// itself in the global list for as long as it lives, so a level start can expire them all.
class ZKDelayTimer {
public:
    ZKDelayTimer();
    ~ZKDelayTimer();

    ZKDelayTimer(const ZKDelayTimer&) = delete;
    ZKDelayTimer& operator=(const ZKDelayTimer&) = delete;

    // Expires the given seconds of game time from now.
    void Start(float seconds);
    // True while the game clock is below the expiry (false once they are equal).
    bool IsPending() const;
    float GetExpiry() const { return mExpiry; }

    // Sets every live timer's expiry to 0.
    static void ExpireAll();

private:
    std::list<ZKDelayTimer*>::iterator mPlace;
    // Seconds of game time.
    float mExpiry = 0.0f;
};

// Every live delay timer, newest first; the list owns none of them.
extern std::list<ZKDelayTimer*> gDelayTimers;

/*
 * Compares a stored expiry with the game clock instead of counting down, while each timer's saved
 * list place lets the destructor unlink it without a search.
 */
#include "engine/level/ZKDelayTimer.h"

#include "engine/level/ZKGameTime.h"

std::list<ZKDelayTimer*> gDelayTimers;

ZKDelayTimer::ZKDelayTimer()
{
    gDelayTimers.push_front(this);
    mPlace = gDelayTimers.begin();
}

ZKDelayTimer::~ZKDelayTimer()
{
    gDelayTimers.erase(mPlace);
}

void ZKDelayTimer::Start(float seconds)
{
    mExpiry = gGameTime + seconds;
}

bool ZKDelayTimer::IsPending() const
{
    return gGameTime < mExpiry;
}

void ZKDelayTimer::ExpireAll()
{
    for (ZKDelayTimer* timer : gDelayTimers)
        timer->mExpiry = 0.0f;
}

/*
 * Steps the running level's clock by the board's current step and restarts it at level start.
 */
#include "engine/level/ZKGameTime.h"

#include "engine/level/ZKDelayTimer.h"

float gGameTime = 0.0f;
float gBoardFrameSeconds = 0.0f;

void AdvanceGameTime()
{
    gGameTime += gBoardFrameSeconds;
}

void ResetGameTime()
{
    gGameTime = 0.0f;
    ZKDelayTimer::ExpireAll();
}

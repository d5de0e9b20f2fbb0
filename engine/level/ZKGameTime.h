#pragma once

// The level clocks that the game board drives. Both are written on the main thread only, by the
// board's update step.

// Seconds of game time since the running level started; stands still while no level runs.
extern float gGameTime;
// The board's step in seconds while a level runs, the application is active and the board is
// visible (the framework's update period / 1000, so 0.01); 0 otherwise.
extern float gBoardFrameSeconds;

// One running step of the game clock.
void AdvanceGameTime();
// Back to 0 at a level start; every delay timer then reads as expired.
void ResetGameTime();

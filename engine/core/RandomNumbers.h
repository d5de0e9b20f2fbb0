#pragma once
// Random numbers for the engine: drawn from the seeded 15-bit generator of the calling thread
// (the application seeds the main thread's with the time at start).

// A float between a and b, both ends included.
float RandomFloat(float a, float b);

#pragma once
// The framework's own random numbers, apart from the engine's seeded 15-bit generator: drawing
// here never shifts the sequence the game's other random numbers come from.

namespace Sexy {

// A uniform number between 0 and max (max may be negative: between max and 0).
float RandomFloat(float max);

// Restarts the sequence; the generator seeds itself from the system at its first use otherwise.
void SeedRandomFloat(unsigned int seed);

} // namespace Sexy

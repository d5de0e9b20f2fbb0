#pragma once

// The init thread's body, started once when the splash closes: preloads the sound samples and
// runs the game module's "InitGame", which is expected to start the first level. It gives back
// the script-work share the splash took for it when "InitGame" has returned; a level load that
// "InitGame" started holds its own share, so the busy flag stays set without a gap until that
// level has loaded.
void RunInitGame();

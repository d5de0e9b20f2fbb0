#pragma once

// Raises SystemExit in every other thread that is running script code, at its next step of
// script code (a thread blocked inside a call of its own, a long sleep for one, hears of it only
// once that call returns). Returns the number of threads asked.
int InterruptScriptWorkers();

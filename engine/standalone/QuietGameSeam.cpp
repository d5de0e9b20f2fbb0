// The game layer's seam for programs that run the engine without a game on top (benchmarks, fuzz
// targets): nothing is the game's board and no script runs.
#include "engine/core/GameSeam.h"

std::atomic<bool> gScriptBusy{false};

bool IsBoardGame3(Sexy::WidgetContainer*) { return false; }
void QueueBoardMouseDown(Sexy::WidgetContainer*, int, int) {}
void QueueBoardMouseUp(Sexy::WidgetContainer*, int) {}
void QueueBoardMouseMove(Sexy::WidgetContainer*) {}
void ScriptFullTraceback() {}
void ScriptDbgWrite(const std::string&) {}

// The game layer's seam for targets that build on the engine alone: nothing is asked of a game.
#include "engine/core/GameSeam.h"

std::atomic<bool> gScriptBusy{false};

bool IsBoardGame3(Sexy::WidgetContainer*) { return false; }
void QueueBoardMouseDown(Sexy::WidgetContainer*, int, int) {}
void QueueBoardMouseUp(Sexy::WidgetContainer*, int) {}
void QueueBoardMouseMove(Sexy::WidgetContainer*) {}
void ScriptFullTraceback() {}
void ScriptDbgWrite(const std::string&) {}

#pragma once
// The only ways the engine library reaches the game layer. The game layer defines these; the
// engine calls them without knowing the game's types.
#include <atomic>
#include <string>

namespace Sexy {
class WidgetContainer;
}

// True when the container is the game's own board (which queues mouse input for the script).
bool IsBoardGame3(Sexy::WidgetContainer* container);
// Queue a mouse event on that board, at the widget manager's last mouse position.
void QueueBoardMouseDown(Sexy::WidgetContainer* board, int button, int clicks);
void QueueBoardMouseUp(Sexy::WidgetContainer* board, int button);
void QueueBoardMouseMove(Sexy::WidgetContainer* board);

// Asks the game module to print the script stack that led here.
void ScriptFullTraceback();
// Writes one line of text to the game's script log (text is data, never a format).
void ScriptDbgWrite(const std::string& text);

// Set while a worker thread runs script code: close requests are dropped, the application's
// destructor waits and the image registry logs no loads.
extern std::atomic<bool> gScriptBusy;

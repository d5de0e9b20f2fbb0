// Stand-ins for the game layer so that the engine's tests link without it. They record what the
// engine asked for; tests read and reset the records.
#include "engine/core/GameSeam.h"
#include "GameSeamDoubles.h"

std::atomic<bool> gScriptBusy{false};

GameSeamRecord gGameSeamRecord;

bool IsBoardGame3(Sexy::WidgetContainer* container)
{
    return container != nullptr && container == gGameSeamRecord.board;
}

void QueueBoardMouseDown(Sexy::WidgetContainer* board, int button, int clicks)
{
    gGameSeamRecord.calls.push_back("down " + std::to_string(button) + " " + std::to_string(clicks));
}

void QueueBoardMouseUp(Sexy::WidgetContainer* board, int button)
{
    gGameSeamRecord.calls.push_back("up " + std::to_string(button));
}

void QueueBoardMouseMove(Sexy::WidgetContainer* board)
{
    gGameSeamRecord.calls.push_back("move");
}

void ScriptFullTraceback()
{
    gGameSeamRecord.calls.push_back("traceback");
}

void ScriptDbgWrite(const std::string& text)
{
    gGameSeamRecord.calls.push_back("dbg " + text);
}

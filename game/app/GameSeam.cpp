/*
 * Passes mouse events from the engine to the game's board. Each queue function casts the container
 * to the board, takes the position from the widget manager and adds a record to the board's queue,
 * which the board's frame script step empties later. An event is dropped when the container is no
 * such board or no manager exists.
 */
#include "engine/core/GameSeam.h"

#include "engine/core/ZKEngine.h"
#include "game/app/ZKBoard_Game3.h"
#include "platform/framework/WidgetManager.h"

namespace {

// The board behind a container that passed IsBoardGame3, and where the mouse last was.
ZKBoard_Game3* BoardAtMouse(Sexy::WidgetContainer* container, int& x, int& y)
{
    ZKBoard_Game3* board = dynamic_cast<ZKBoard_Game3*>(container);
    Sexy::WidgetManager* manager = GetEngine() != nullptr ? GetEngine()->mWidgetManager : nullptr;
    // x and y are written only when a board is returned, so a caller may use them only after that
    // check.
    if (board == nullptr || manager == nullptr)
        return nullptr;
    x = manager->mLastMouseX;
    y = manager->mLastMouseY;
    return board;
}

} // namespace

bool IsBoardGame3(Sexy::WidgetContainer* container)
{
    return dynamic_cast<ZKBoard_Game3*>(container) != nullptr;
}

void QueueBoardMouseDown(Sexy::WidgetContainer* container, int button, int clicks)
{
    int x = 0;
    int y = 0;
    if (ZKBoard_Game3* board = BoardAtMouse(container, x, y))
        board->QueueMouseDown(x, y, button, clicks);
}

void QueueBoardMouseUp(Sexy::WidgetContainer* container, int button)
{
    int x = 0;
    int y = 0;
    if (ZKBoard_Game3* board = BoardAtMouse(container, x, y))
        board->QueueMouseUp(x, y, button);
}

void QueueBoardMouseMove(Sexy::WidgetContainer* container)
{
    int x = 0;
    int y = 0;
    if (ZKBoard_Game3* board = BoardAtMouse(container, x, y))
        board->QueueMouseMove(x, y);
}

#include "game/app/InitThread.h"

#include "game/app/ZKScriptBusy.h"
#include "game/script/ZKScriptDriver.h"

void RunInitGame()
{
    if (gScriptDriver != nullptr)
        gScriptDriver->InitGame();
    EndScriptWork();
}

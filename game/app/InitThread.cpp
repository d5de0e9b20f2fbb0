#include "game/app/InitThread.h"

#include "engine/core/ZKEngine.h"
#include "engine/core/ZKScriptWork.h"
#include "engine/media/ZKSoundManager.h"
#include "game/script/ZKScriptDriver.h"

void RunInitGame()
{
    // Every sample is loaded before the game's first sound can be asked for.
    if (ZKSoundManager* sounds = ZKEngine::GetSoundManager())
        sounds->LoadSamples();
    if (gScriptDriver != nullptr)
        gScriptDriver->InitGame();
    EndScriptWork();
}

/*
 * Locks at construction when a script host exists; the optional guard releases it.
 */
#include "game/app/ZKHostScriptLock.h"

#include "game/script/ZKExtPythonManager.h"

ZKHostScriptLock::ZKHostScriptLock()
{
    if (gExtPythonManager != nullptr)
        mGuard.emplace(gExtPythonManager->ScriptLock());
}

#pragma once

#include "engine/core/ZKSpinLockGuard.h"

#include <optional>

// Holds the script host's lock for the life of a block; without a host (before the game's
// application made one, or in a test without scripts) there is nothing to keep apart.
class ZKHostScriptLock {
public:
    ZKHostScriptLock();

    ZKHostScriptLock(const ZKHostScriptLock&) = delete;
    ZKHostScriptLock& operator=(const ZKHostScriptLock&) = delete;

private:
    std::optional<ZKSpinLockGuard> mGuard;
};

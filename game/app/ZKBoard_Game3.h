#pragma once

#include "engine/level/ZKBoard_Game.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// A mouse event waiting for the game's script, in screen coordinates.
struct ZKBoardMouseMove {
    int x = 0;
    int y = 0;
};
struct ZKBoardMouseUp {
    int x = 0;
    int y = 0;
    int button = 0;
};
struct ZKBoardMouseDown {
    int x = 0;
    int y = 0;
    int button = 0;
    int clicks = 0;
};

// The game board that the scripts drive. Every rule hook of the engine's board is empty here:
// the script's "LoadLevel" builds the level below this board, and once per drawn frame the
// board hands the script its time step and the player's queued mouse input. Every script widget
// hangs below it, so attaching and detaching the board switches the whole game scene on and off.
//
// Level loads run on a level thread that calls the script's "LevelFree" and "LoadLevel" while
// the board is detached; the main thread completes them. The level thread is always started on
// the main thread, after the frame's script calls and once the board is out of the widget
// manager, so its script code never overlaps a callback there; the loading flags are raised
// when it starts. Loads asked for while one is under way run after it, in order, and the level
// starts only once the last of them has finished.
class ZKBoard_Game3 : public ZKBoard_Game {
public:
    ZKBoard_Game3();
    ~ZKBoard_Game3() override;

    // The board's own step under the script host's lock; the children follow outside it.
    void Update() override;
    // The board's drawing opens the frame's draw counters; once the scene below it is drawn
    // the time it took is counted and, in debug runs, the charts go over it.
    void Draw(Sexy::Graphics* g) override;
    void DrawAfterChildren(Sexy::Graphics* g) override;
    // Debug runs only: key releases go to the script, F8 reloads "reloadable", F6 calls its
    // "OnF6".
    void KeyUp(int keyCode) override;

    void OnLevelLoaded() override;
    void FreeLevel() override;
    bool IsLevelFinished() override { return false; }

    void OnLevelStart() override {}
    void OnLevelEnd() override {}
    void OnLevelStop() override {}
    void OnLevelFreed() override {}
    void OnObjectClick(ZKLevelObject* object) override {}
    void OnUpdate() override {}
    void OnShutdown() override {}
    void OnMoneyChanged() override {}
    void OnStageAdvanced() override {}

    virtual void QueueMouseDown(int x, int y, int button, int clicks);
    virtual void QueueMouseUp(int x, int y, int button);
    virtual void QueueMouseMove(int x, int y);

    // Starts loading a level, on the caller's thread (the init thread inside "InitGame", or the
    // main thread inside a script call).
    void LoadLevel(const std::string& levelName);
    // The per-drawn-frame script step: "LevelUpdate" while the level runs, then every queued
    // press, release and move, each group first in, first out.
    void RunFrameScriptStep();
    // Collects a level thread that has ended; nothing while one runs.
    void JoinLevelThread();
    // At exit, once the loop has stopped: forgets the loads that never got their thread, and
    // the script work counted for them.
    void DropPendingLoads();

    std::string GetLevelName() const;

private:
    // Virtual-key codes of the debug keys.
    static constexpr int kKeyDebugAction = 0x75;  // F6
    static constexpr int kKeyReloadScripts = 0x77; // F8

    void ReloadDebugModule();
    void CallDebugAction();
    void DetachForLoad();
    // True when it started the level thread for the loads asked for.
    bool StartPendingLevelThread();
    void LevelThreadMain();
    void RunLoadLevel(const std::string& levelName);
    void DeliverQueuedMouse();

    std::deque<ZKBoardMouseMove> mMouseMoves;
    std::deque<ZKBoardMouseUp> mMouseUps;
    std::deque<ZKBoardMouseDown> mMouseDowns;
    std::string mLevelName;
    // When the drawing of the scene began, in tick milliseconds.
    uint32_t mDrawStartMs = 0;

    // Guards the level name, the pending names, the thread state and the hand-over of the
    // loading-completed flag between the main thread and the level thread.
    mutable std::mutex mLoadMutex;
    // The loads asked for whose level thread has not taken them yet, oldest first.
    std::deque<std::string> mPendingLevels;
    bool mLevelThreadRunning = false;
    std::thread mLevelThread;
};

// The one board; null while none exists.
extern ZKBoard_Game3* gBoardGame3;
ZKBoard_Game3* GetBoardGame3();

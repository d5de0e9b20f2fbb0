#pragma once

// The one way gScriptBusy is written. Script work is counted: the init thread and every level
// load each hold one share from the moment they are started until their last script call has
// returned, and the tear-down holds one while it frees the level and deletes the board.
// gScriptBusy is set while any share is held, so it is never clear between a load being asked
// for and its level thread finishing, however the threads interleave, and ending one piece of
// work never clears the flag for another.
void BeginScriptWork();
void EndScriptWork();

// One share for the life of the object.
class ZKScriptWorkShare {
public:
    ZKScriptWorkShare() { BeginScriptWork(); }
    ~ZKScriptWorkShare() { EndScriptWork(); }

    ZKScriptWorkShare(const ZKScriptWorkShare&) = delete;
    ZKScriptWorkShare& operator=(const ZKScriptWorkShare&) = delete;
};

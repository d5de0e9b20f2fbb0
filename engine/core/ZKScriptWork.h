#pragma once

// Script work on worker threads is counted: the init thread and every level load each hold one
// share from the moment they are started until their last script call has returned. gScriptBusy
// is set while any share is held, so it is never clear between a load being asked for and its
// level thread finishing, however the threads interleave.
void BeginScriptWork();
void EndScriptWork();

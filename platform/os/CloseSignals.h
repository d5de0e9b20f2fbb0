#pragma once
// SIGTERM and SIGINT as close requests: the handler only counts them, and the main loop takes
// the count on each pass and treats each signal as a close request of its own.
namespace zk::os {

// Installs the handler for both signals (before any thread starts, so that every thread shares
// it and the window layer keeps its hands off them).
void InstallCloseSignalHandlers();
// The signals that arrived since the last call.
int TakeCloseSignals();

} // namespace zk::os

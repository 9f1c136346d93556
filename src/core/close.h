// The request to end the game from outside it (the window's close button, a
// signal): one flag, set from any thread or a signal handler, tested by the loops.
#pragma once

#include <atomic>

extern std::atomic<bool> close_requested;

// Sets the flag and nothing else: safe on the library's threads and in signal
// handlers, so it can be handed to set_close_button_callback as it is.
void RequestClose();

// Makes SIGTERM, SIGINT and SIGHUP set the flag, in place of the library's
// handlers, which end the process at once (with abort() when one lands in a
// drawing call). Called after the library has installed its own.
void RequestCloseOnSignals();

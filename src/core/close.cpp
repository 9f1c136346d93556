#include "core/close.h"

#include <csignal>
#include <cstring>
#include <initializer_list>

// A signal handler may only touch a lock-free atomic.
static_assert(std::atomic<bool>::is_always_lock_free, "the close flag must be lock-free");

std::atomic<bool> close_requested(false);

void RequestClose() {
    close_requested = true;
}

static void CloseOnSignal(int) {
    RequestClose();
}

void RequestCloseOnSignals() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = CloseOnSignal;
    sigemptyset(&action.sa_mask);
    // Sleeps and reads go on after the handler: the loops see the flag.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

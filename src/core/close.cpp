#include "core/close.h"

// A signal handler may only touch a lock-free atomic.
static_assert(std::atomic<bool>::is_always_lock_free, "the close flag must be lock-free");

std::atomic<bool> close_requested(false);

void RequestClose() {
    close_requested = true;
}

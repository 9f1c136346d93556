/*
 * Sends the detail to standard error, flushed before the message is shown, then exits with
 * `status`.
 */
#include "core/fatal.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>

void Fatal(const std::string& message, int status, const std::string& detail) {
    std::fprintf(stderr, "infamy: %s\n", detail.c_str());
    std::fflush(stderr);
    allegro_message("%s", message.c_str());
    std::fflush(stdout);
    std::exit(status);
}

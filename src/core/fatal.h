// The way a fatal error ends the game, in a unit of its own so that a build
// that must come back from it (the fuzz targets) replaces only this.
#pragma once

#include <string>

// Shows `message` through allegro_message and ends the process with `status`,
// after one line on standard error that names what went wrong (`detail`).
[[noreturn]] void Fatal(const std::string& message, int status, const std::string& detail);

// What the targets that hand their input to one of the library's loaders
// share: the input as a file in a fresh folder (in memory where /dev/shm is),
// removed once the target has ended, and the time limit of a load, measured in the thread's
// processor time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Starts the library without a display, in 16-bit colour, and makes the
// folder; returns the path of the input file `name` inside it.
std::string StartLoaderInput(const std::string& name);

// Writes the input to the file at `path`, replacing it.
void WriteLoaderInput(const std::string& path, const unsigned char* data, std::size_t size);

// Aborts, so that libFuzzer keeps the input, when `load` takes longer than
// `limit_ms` of processor time; timed twice before it counts, so a busy
// machine alone does not fail it.
void ExpectLoadWithin(double limit_ms, const std::function<void()>& load);

// One input of such a target: `check` (the game's check of these bytes) reads
// a copy that ends at a guard page, so a read past the input traps; an input
// it takes is written to `path` and must load with `load` within `limit_ms`.
void CheckThenLoad(const unsigned char* data, std::size_t size,
                   const std::function<bool(const unsigned char*, std::size_t)>& check,
                   const std::string& path, double limit_ms, const std::function<void()>& load);

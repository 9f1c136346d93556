// The cost of presenting a frame scaled, beside the library's stretch_blit.
#pragma once

#include <map>
#include <string>

// Registers the present benchmarks (the back buffer scaled into a screen-sized
// memory bitmap at several sizes, and stretch_blit doing the same).
void RegisterPresentBenchmarks();
// The table of their ratios, from the fastest repetition's microseconds by name.
void PrintPresentRatios(const std::map<std::string, double>& micros);

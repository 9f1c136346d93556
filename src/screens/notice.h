// A notice over the frame last shown: dimmed, with a few lines of text, for a
// while (a playback that went otherwise says there where and why).
#pragma once

#include "input/input.h"

#include <allegro.h>

#include <string>
#include <vector>

// `frame` dimmed to half with `lines` on it, each broken to fit the frame.
void DrawNotice(BITMAP* frame, FONT* font, const std::vector<std::string>& lines);

// Shows the notice over the frame shown and waits `ms`, the keys polled:
// quit (Escape) or a close request ends the wait.
void ShowNotice(const std::vector<std::string>& lines, FONT* font, Input& input, int ms);

// The question Esc asks before it ends a run, when the settings say it should:
// over the frame last shown, dimmed, until it is answered.
#pragma once

#include "input/input.h"

#include <allegro.h>

#include <string>

// The question's two lines: what it asks, and which keys answer it.
std::string EndRunQuestion();
std::string EndRunHelp(const Bindings& bindings);

// Asks over the frame shown whether the run ends: once the Esc that asked is
// let go, quit or accept (Esc, Enter) ends it, true; any other key plays on,
// false, with quit latched so the press is not seen again. A close request
// ends it too. The clocks are held meanwhile: the animation clock is set
// back by the time the question took and the logic ticks owed are dropped,
// as a pause does.
bool AskToEndRun(FONT* font, Input& input);

// What a key's scancode answers: 1 ends the run, 0 plays on.
int EndRunAnswer(int scancode, const Bindings& bindings);

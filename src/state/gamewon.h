// The game-won marker that unlocks level skipping on later runs: read and
// written, with no screen.
#pragma once

// Whether `gamewon` in the state folder unlocks level skipping: its first
// word is exactly "toggle".
bool LevelToggle();

// Writes the marker "toggle " to `gamewon`, completely and closed on return;
// false when it could not be stored, which leaves any old marker as it was
// and is said on standard error.
bool MarkGameWon();

// Starting the library, the one way every program of the game does it.
#pragma once

// Starts Allegro with `system` (SYSTEM_NONE for no display, SYSTEM_AUTODETECT
// for the window); false when it does not start. File names are handed to it
// as the UTF-8 bytes they are, whatever the locale: left to itself it takes
// them as ASCII where no UTF-8 locale is set (a minimal install, cron, a
// container) and opens "caf^.bmp" for "café.bmp".
bool StartLibrary(int system);

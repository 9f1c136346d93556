// The game's window as the window measurements find it on an X display: the
// mapped top-level window with the game's title.
#pragma once

#include <X11/Xlib.h>

// The mapped top-level window titled "Infamy", or 0.
Window GameWindow(Display* display);

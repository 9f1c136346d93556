// The options screen's presses: each key, pad button and push of the pad's
// stick or d-pad as it goes down, and what each does to the menu. Reads the
// key states and the pad; draws nothing.
#pragma once

#include "input/input.h"
#include "options/menu.h"

#include <vector>

struct MenuPress {
    enum Kind { KEY, BUTTON, PUSH } kind;
    // The key's scancode or the button's number.
    int code = 0;
    // The way the stick or d-pad was pushed.
    MenuKey push = MenuKey::UP;
};

class Presses {
  public:
    // What is held as the screen opens is no press.
    Presses();
    // What went down since the last look, however briefly: keys, then
    // buttons, then pushes.
    std::vector<MenuPress> Look();

  private:
    KeyWatch watch;
    bool key_down[KEY_MAX] = {};
    bool button_down[MAX_JOYSTICK_BUTTONS] = {};
    PadPush push;
};

// What `press` does: the arrows, Enter, Esc and Backspace move about the
// menu whatever the bindings (so the way about can never be bound away), and
// so do the pad's pushes, its first button (Enter), its second and its Back
// (Esc) and its third (Backspace); the fullscreen and mute keys flip their
// lines. While the menu waits for a key, the key or button pressed is bound,
// and Esc, the pad's second button and its Back leave the wait.
MenuChange TakePress(OptionsMenu& menu, const MenuPress& press);

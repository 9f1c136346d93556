// The player's controls as named actions: their keys and pad buttons (defaults
// and lines of the settings file), and the key states turned into actions.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

// The level's actions first, then the picture and table screens' own.
enum class Action {
    RUN,
    CROUCH,
    FIRE,
    QUIT,
    SKIP,
    PAUSE,
    // Practice's ghost shown or not.
    GHOST,
    FULLSCREEN,
    MUTE,
    ACCEPT,
    // Opens the options screen from the title.
    OPTIONS,
    LETTER_UP,
    LETTER_DOWN,
    // The practice screen, from the title.
    PRACTICE,
    // The level packs' list, from the title.
    PACKS,
};
const int ACTION_COUNT = static_cast<int>(Action::PACKS) + 1;

// The settings name of an action ("run", "letter_up"...).
const char* ActionName(Action action);

// A key's name as Allegro gives it without a platform keyboard driver
// ("SPACE", "LCONTROL", "ENTER"); the scancode of a name in any case, or 0.
std::string KeyName(int scancode);
int KeyNamed(const std::string& name);
// Keys as a screen names them to the player: Allegro's names, joined by
// " or " ("ENTER or SPACE").
std::string KeysSaid(const std::vector<int>& keys);

// What one action is bound to: key scancodes and button numbers of the first
// pad.
class Binding {
  public:
    std::vector<int> keys;
    std::vector<int> buttons;
    // Set by a line of the settings file, rather than the game's defaults.
    bool keys_set = false;
    bool buttons_set = false;
};

class Bindings {
  public:
    Binding of[ACTION_COUNT];

    // The game's own keys: what every key does without a settings file.
    Bindings();

    const Binding& operator[](Action action) const { return of[static_cast<int>(action)]; }

    // Applies one setting, "bind.ACTION" with key names or "pad.ACTION" with
    // button numbers, comma-separated. Returns what is wrong with it, or ""
    // when it was applied; a refused setting changes nothing. A key named
    // here moves from another action of the same place (play or screens)
    // that still has its defaults, unless it is that action's only key; one
    // already named by an earlier setting refuses this one. So is a setting
    // that would lock a screen: the initials need an accept key (and an
    // accept button) that does not also quit.
    std::string Set(const std::string& name, const std::string& value);
    // Whether `name` is one of the names Set reads.
    static bool Handles(const std::string& name);

    // An action's keys (or buttons) as a settings value: "SPACE, LEFT".
    std::string List(Action action, bool buttons) const;
    // The keys (or buttons) of `action` that `other` is not bound to.
    std::vector<int> Apart(Action action, Action other, bool buttons) const;
    // Every binding as a settings line, in the order of the actions.
    std::string Describe() const;
};

// Which actions are held, as one sample saw them.
class Actions {
  public:
    bool held[ACTION_COUNT] = {};

    bool Held(Action action) const { return held[static_cast<int>(action)]; }
};

// Turns the key-state array and the first pad's state into actions. A key or
// button that ended a screen is latched: it counts as up until it has been
// seen let go, so the next screen or level never takes it for a fresh press.
class Input {
  public:
    Bindings bindings;
    // The key states read: the keyboard's, or a key-state array of the
    // caller's own (a script's keys, stepped on a thread beside the game).
    const volatile char* keys = key;

    explicit Input(const Bindings& bindings = Bindings()) : bindings(bindings) {}

    enum Source { KEYS = 1, PAD = 2, ALL = KEYS | PAD };

    // The actions held now, from `keys` and joy[0] (once a pad is installed).
    Actions Sample(int from = ALL);
    // Whether `action` is held by a key or button that `other` is not bound to.
    bool HeldApart(Action action, Action other);
    // The letter moves of the pad since the last call: +1 up, -1 down, 0 none.
    // The keyboard's come through the keyboard buffer, with its repeat.
    int PadLetterStep();
    // Latches the keys and buttons of `action` that are down now.
    void Latch(Action action);

  private:
    bool key_latched[KEY_MAX] = {};
    bool button_latched[MAX_JOYSTICK_BUTTONS] = {};
    bool pad_up = false;
    bool pad_down = false;

    // Every sample first unlatches what has been let go, whatever it asks for.
    void SeeReleases();
    static bool PadButton(int button);
    bool KeyDown(int scancode);
    bool ButtonDown(int button);
};

// A stick counts as pushed beyond half of its travel.
const int STICK_THRESHOLD = 64;

// Which ways the first pad's main stick or its d-pad is pushed now.
struct PadPush {
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
};
PadPush PadPushed();

// Starts Allegro's joystick driver; a pad that fails to start is one line on
// standard error, and the game plays on without it.
void InstallPad();
// Reads the pad's state into joy[]; once per logic tick or screen poll.
void PollPad();

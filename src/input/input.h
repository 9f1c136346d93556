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
    // The statistics' page, from the title.
    STATISTICS,
    // The level editor, from the title.
    EDIT,
};
const int ACTION_COUNT = static_cast<int>(Action::EDIT) + 1;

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

// Every press and release of a key, as the library's keyboard thread sees
// them, counted: a key pressed and let go between two looks at key[] is
// still seen to have gone down. WatchKeys hands the library SeeKeyEvent as
// its low-level keyboard callback (after install_keyboard); a test may call
// SeeKeyEvent as that thread would, with the scancode, bit 7 set for a
// release.
void WatchKeys();
void SeeKeyEvent(int scancode);

// What happened to the keys since its last look, for one watcher: which went
// down, however briefly, and which were let go.
class KeyWatch {
  public:
    // What came before it is not seen.
    KeyWatch();
    // Looks again: from now on WentDown and LetGo tell of the time since the
    // look before.
    void Look();
    bool WentDown(int scancode) const { return went_down[scancode]; }
    bool LetGo(int scancode) const { return let_go[scancode]; }

  private:
    unsigned presses[KEY_MAX] = {};
    unsigned releases[KEY_MAX] = {};
    bool went_down[KEY_MAX] = {};
    bool let_go[KEY_MAX] = {};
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
// The keyboard's keys of the actions that are presses (all but run, crouch
// and fire, which play samples as they are held) count as held at a sample
// when they went down since the sample before, however short the press.
class Input {
  public:
    Bindings bindings;
    // The key states read: the keyboard's, or a key-state array of the
    // caller's own (a script's keys, stepped on a thread beside the game).
    const volatile char* keys = key;

    explicit Input(const Bindings& bindings = Bindings()) : bindings(bindings) {}

    enum Source { KEYS = 1, PAD = 2, ALL = KEYS | PAD };

    // The actions held now, from `keys` and joy[0] (once a pad is installed),
    // and the keyboard's presses since the last sample.
    Actions Sample(int from = ALL);
    // Whether an action is a press, taken however short (see above), rather
    // than held in play.
    static bool TakesShortPresses(Action action);
    // Whether `action` is held by a key or button that `other` is not bound
    // to, at the last sample.
    bool HeldApart(Action action, Action other);
    // The letter moves of the pad since the last call: +1 up, -1 down, 0 none.
    // The keyboard's come through the keyboard buffer, with its repeat.
    int PadLetterStep();
    // Latches the keys and buttons of `action` that are down now.
    void Latch(Action action);

  private:
    bool key_latched[KEY_MAX] = {};
    // The keyboard's presses and releases up to the last sample, and which
    // keys went down between it and the one before.
    KeyWatch watch;
    bool button_latched[MAX_JOYSTICK_BUTTONS] = {};
    bool pad_up = false;
    bool pad_down = false;

    // Every sample first unlatches what has been let go, whatever it asks for.
    void SeeReleases();
    static bool PadButton(int button);
    bool KeyDown(int scancode);
    // Down now or, on the keyboard, pressed since the sample before; not
    // latched.
    bool KeyPressed(int scancode);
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

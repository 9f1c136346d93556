/*
 * Turns keys and gamepad state into the actions being asked for, by way of a table of bindings
 * that settings lines can change. Key events are counted as they arrive; Sample compares the
 * counts with those of the sample before, drops latches that have been let go, and then marks an
 * action held when one of its codes is down. WatchKeys has to be installed for short presses to be
 * noticed, and PollPad has to run before a sample for the pad's state to be fresh. Latches belong
 * to keys and buttons, not to actions.
 */
#include "input/input.h"

#include <allegro/internal/aintern.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

namespace {

// Indexed by the Action value, so the order must match the enum. The same words follow "bind." and
// "pad." in the settings.
const char* const ACTION_NAMES[ACTION_COUNT] = {
    "run",        "crouch", "fire",   "quit",    "skip",      "pause",       "ghost",
    "fullscreen", "mute",   "accept", "options", "letter_up", "letter_down", "practice",
    "packs",      "statistics", "edit",
};

// Counted for keys and buttons separately, after repeats in the line are dropped.
const std::size_t MOST_BOUND = 4;

// Where an action is asked for: in play, on the picture and table screens,
// or both. Two actions of different places may share a key, as crouch and the
// letter keys share Up and Down.
enum Place { PLAY = 1, SCREENS = 2, EVERYWHERE = PLAY | SCREENS };

// Set compares places with a bitwise AND: PLAY and SCREENS share no bit, so P can be both pause
// and packs, while mute clashes with either. An action not listed here counts as PLAY, so a new
// screen action needs its own case.
Place PlaceOf(Action action) {
    switch (action) {
    case Action::FULLSCREEN:
    case Action::MUTE:
        return EVERYWHERE;
    case Action::ACCEPT:
    case Action::OPTIONS:
    case Action::LETTER_UP:
    case Action::LETTER_DOWN:
    case Action::PRACTICE:
    case Action::PACKS:
    case Action::STATISTICS:
    case Action::EDIT:
        return SCREENS;
    default:
        return PLAY;
    }
}

// The buttons of a common pad as Linux numbers them.
const int PAD_A = 0, PAD_B = 1, PAD_BACK = 6, PAD_START = 7;

std::string Trimmed(const std::string& text) {
    // Text of nothing but blanks comes back empty, which Set reports as an empty name.
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char matters because tolower is undefined for negative values other
        // than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// "a,,b" gives an empty middle item, but "a," gives just "a" and an empty list gives no items,
// which is how Set comes to say that none were given.
std::vector<std::string> Items(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        items.push_back(Trimmed(item));
    }
    return items;
}

// The match is exact, case included, unlike that of key names. `action` is left unwritten when
// nothing matches.
bool ActionNamed(const std::string& name, Action* action) {
    for (int a = 0; a < ACTION_COUNT; ++a) {
        if (name == ACTION_NAMES[a]) {
            *action = static_cast<Action>(a);
            return true;
        }
    }
    return false;
}

// A button number as written in the settings file, or -1.
int ButtonNumbered(const std::string& text) {
    // Two digits at most keep atoi well within range; "07" reads as 7, while "-1" and "100" are
    // refused.
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c); })) {
        return -1;
    }
    int button = std::atoi(text.c_str());
    // The number later indexes the button latches, so it must stay below their count.
    return button < MAX_JOYSTICK_BUTTONS ? button : -1;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

std::vector<std::string> KeyNames(const std::vector<int>& keys) {
    std::vector<std::string> names;
    for (int k : keys) {
        names.push_back(KeyName(k));
    }
    return names;
}

std::vector<std::string> ButtonNames(const std::vector<int>& buttons) {
    std::vector<std::string> names;
    for (int b : buttons) {
        names.push_back(std::to_string(b));
    }
    return names;
}

// The initials take a letter only from an accept key (or button) that does not
// also quit, since Esc, which leaves the other screens, must not take one. A
// binding that left none would leave the player on that screen with no way
// on; what it is, or "" when there is one.
std::string InitialsLocked(const Bindings& bindings, bool pad) {
    // By default accept is Enter and Esc and quit is Esc, which leaves Enter. With accept on Esc
    // alone nothing would be left.
    if (!bindings.Apart(Action::ACCEPT, Action::QUIT, pad).empty()) {
        return "";
    }
    return std::string("no accept ") + (pad ? "button" : "key") + " would be left that does not " +
           "also quit (accept " + bindings.List(Action::ACCEPT, pad) + ", quit " +
           bindings.List(Action::QUIT, pad) + "): the initials take a letter only with one";
}

bool Pushed(int pos, int direction) {
    // The comparison is strict: a stick resting exactly at the threshold is not pushed.
    return direction > 0 ? pos > STICK_THRESHOLD : pos < -STICK_THRESHOLD;
}

} // namespace

const char* ActionName(Action action) {
    return ACTION_NAMES[static_cast<int>(action)];
}

std::string KeyName(int scancode) {
    if (scancode <= 0 || scancode >= KEY_MAX) {
        return "";
    }
    return _keyboard_common_names[scancode];
}

// Case is ignored and the lowest matching scancode wins. The search starts at 1, which frees 0 to
// mean that no key has the name.
int KeyNamed(const std::string& name) {
    std::string wanted = Lower(name);
    for (int k = 1; k < KEY_MAX; ++k) {
        if (Lower(_keyboard_common_names[k]) == wanted) {
            return k;
        }
    }
    return 0;
}

Bindings::Bindings() {
    // The `set` flags are not raised here, which is what lets a later settings line take a default
    // code away from its action.
    auto bind = [this](Action action, std::vector<int> keys, std::vector<int> buttons) {
        of[static_cast<int>(action)].keys = keys;
        of[static_cast<int>(action)].buttons = buttons;
    };
    bind(Action::RUN, {KEY_RIGHT}, {});
    bind(Action::CROUCH, {KEY_UP, KEY_DOWN, KEY_LCONTROL}, {PAD_B});
    bind(Action::FIRE, {KEY_SPACE, KEY_LEFT}, {PAD_A});
    bind(Action::QUIT, {KEY_ESC}, {PAD_BACK});
    bind(Action::SKIP, {KEY_TAB}, {});
    bind(Action::PAUSE, {KEY_P}, {PAD_START});
    bind(Action::GHOST, {KEY_G}, {});
    bind(Action::FULLSCREEN, {KEY_F11}, {});
    bind(Action::MUTE, {KEY_M}, {});
    bind(Action::ACCEPT, {KEY_ENTER, KEY_ESC}, {PAD_A});
    bind(Action::OPTIONS, {KEY_O}, {PAD_START});
    bind(Action::LETTER_UP, {KEY_UP}, {});
    bind(Action::LETTER_DOWN, {KEY_DOWN}, {});
    bind(Action::PRACTICE, {KEY_L}, {});
    // P pauses a level; on the title, where nothing pauses, it lists the packs.
    bind(Action::PACKS, {KEY_P}, {});
    bind(Action::STATISTICS, {KEY_T}, {});
    bind(Action::EDIT, {KEY_E}, {});
}

bool Bindings::Handles(const std::string& name) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return name.rfind("bind.", 0) == 0 || name.rfind("pad.", 0) == 0;
}

namespace {

// What a line binds, chosen once from its name: the keys ("bind.") or the
// pad's buttons ("pad."), with the words its complaints use for them.
class BoundCodes {
  public:
    bool pad;
    // Pointers to members let Set run the same code on either side, as in `binding.*side.codes`.
    std::vector<int> Binding::*codes;
    bool Binding::*set;
    const char* unit;
    const char* units;

    explicit BoundCodes(bool pad)
        : pad(pad), codes(pad ? &Binding::buttons : &Binding::keys),
          set(pad ? &Binding::buttons_set : &Binding::keys_set), unit(pad ? "button" : "key"),
          units(pad ? "buttons" : "keys") {}

    // The code an item of the line names, or -1.
    int Read(const std::string& item) const {
        if (pad) {
            return ButtonNumbered(item);
        }
        int code = KeyNamed(item);
        // Button 0 is a real button, so the failure value has to be -1 on both sides; KeyNamed's 0
        // is converted to it.
        return code > 0 ? code : -1;
    }
    std::string Name(int code) const {
        return pad ? "button " + std::to_string(code) : KeyName(code);
    }
    std::string List(const std::vector<int>& bound) const {
        return Joined(pad ? ButtonNames(bound) : KeyNames(bound));
    }
};

bool Contains(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

// Returns "" when the line took effect, otherwise the complaint, with the bindings as they were.
// For example, skip set to Space takes Space from fire, which keeps Left; mute set to P is
// refused, because P is pause's only key.
std::string Bindings::Set(const std::string& name, const std::string& value) {
    Action action;
    if (!Handles(name) || !ActionNamed(name.substr(name.find('.') + 1), &action)) {
        std::string known;
        for (const char* a : ACTION_NAMES) {
            known += std::string(known.empty() ? "" : ", ") + a;
        }
        // For a name without a dot, find gives npos and adding 1 wraps to 0, so the whole name is
        // quoted.
        return "no action '" + name.substr(name.find('.') + 1) + "' (the actions are " + known +
               ")";
    }
    const BoundCodes side(name.rfind("pad.", 0) == 0);
    const std::vector<int>& now = (*this)[action].*side.codes;
    // Worded before the checks because the complaints below end with it.
    std::string kept = std::string(ActionName(action)) + " stays " + side.List(now);
    if (side.pad && now.empty()) {
        kept = std::string(ActionName(action)) + " stays without a button";
    }
    std::vector<int> codes;
    for (const std::string& item : Items(value)) {
        if (item.empty()) {
            return "an empty name in the list; " + kept;
        }
        int code = side.Read(item);
        if (code < 0) {
            return std::string("no ") + side.unit + " '" + item + "'; " + kept;
        }
        if (!Contains(codes, code)) {
            codes.push_back(code);
        }
    }
    if (codes.empty()) {
        return std::string("no ") + side.units + " given; " + kept;
    }
    if (codes.size() > MOST_BOUND) {
        return "at most " + std::to_string(MOST_BOUND) + " " + side.units + " an action; " + kept;
    }
    // Changed on a copy: a line that would lock a screen changes nothing.
    Bindings next = *this;
    // Points into `next`, so `next` must not be replaced before the erasing below is done.
    std::vector<int>* gives_way[ACTION_COUNT] = {};
    for (int other = 0; other < ACTION_COUNT; ++other) {
        Action o = static_cast<Action>(other);
        if (o == action || (PlaceOf(o) & PlaceOf(action)) == 0) {
            continue;
        }
        std::vector<int>& taken = next.of[other].*side.codes;
        std::size_t shared = 0;
        for (int code : codes) {
            if (!Contains(taken, code)) {
                continue;
            }
            // Codes an earlier line chose are never taken away; defaults may give way.
            if (of[other].*side.set) {
                return side.Name(code) + " is bound to " + ActionName(o) + " by an earlier line; " +
                       kept;
            }
            ++shared;
            // Neither list holds repeats, so equal counts mean the other action would be left with
            // nothing.
            if (shared == taken.size()) {
                return side.Name(code) + " is " + ActionName(o) + "'s only " + side.unit +
                       "; bind " + ActionName(o) + " to another " + side.unit + " first; " + kept;
            }
        }
        if (shared > 0) {
            gives_way[other] = &taken;
        }
    }
    for (std::vector<int>* taken : gives_way) {
        if (taken != nullptr) {
            taken->erase(std::remove_if(taken->begin(), taken->end(),
                                        [&](int code) { return Contains(codes, code); }),
                         taken->end());
        }
    }
    Binding& binding = next.of[static_cast<int>(action)];
    binding.*side.codes = codes;
    binding.*side.set = true;
    // Checked after the change because moving quit can lock the screen as well: quit on Enter and
    // Esc would cover both of accept's default keys.
    std::string locked = InitialsLocked(next, side.pad);
    if (!locked.empty()) {
        return locked + "; " + kept;
    }
    *this = next;
    return "";
}

std::string Bindings::List(Action action, bool buttons) const {
    const Binding& binding = (*this)[action];
    return Joined(buttons ? ButtonNames(binding.buttons) : KeyNames(binding.keys));
}

// Codes of `action` that `other` lacks, in their bound order; an empty result means that `other`
// covers them all.
std::vector<int> Bindings::Apart(Action action, Action other, bool buttons) const {
    const std::vector<int>& mine = buttons ? (*this)[action].buttons : (*this)[action].keys;
    const std::vector<int>& theirs = buttons ? (*this)[other].buttons : (*this)[other].keys;
    std::vector<int> apart;
    for (int code : mine) {
        if (std::find(theirs.begin(), theirs.end(), code) == theirs.end()) {
            apart.push_back(code);
        }
    }
    return apart;
}

std::string KeysSaid(const std::vector<int>& keys) {
    std::string said;
    for (int k : keys) {
        said += (said.empty() ? "" : " or ") + KeyName(k);
    }
    return said;
}

std::string Bindings::Describe() const {
    std::string text;
    for (int a = 0; a < ACTION_COUNT; ++a) {
        text += std::string("bind.") + ACTION_NAMES[a] + " = " +
                List(static_cast<Action>(a), false) + "\n";
    }
    for (int a = 0; a < ACTION_COUNT; ++a) {
        // Actions without buttons are left out, since Set would refuse a line with an empty list.
        if (!of[a].buttons.empty()) {
            text += std::string("pad.") + ACTION_NAMES[a] + " = " +
                    List(static_cast<Action>(a), true) + "\n";
        }
    }
    return text;
}

namespace {

// Atomic because Allegro may call the keyboard callback outside the main thread. Running counts,
// rather than flags, let a reader find a press that came and went between two looks, and reading
// them uses nothing up.
std::atomic<unsigned> key_presses[KEY_MAX];
std::atomic<unsigned> key_releases[KEY_MAX];
// As the callback last saw each key: a key the library says went down again
// while down (a repeat) is no new press.
std::atomic<bool> key_seen_down[KEY_MAX];

} // namespace

void SeeKeyEvent(int scancode) {
    // Allegro sets bit 0x80 of the scancode for a release; the low seven bits are the key.
    const bool release = (scancode & 0x80) != 0;
    const int k = scancode & 0x7f;
    if (k <= 0 || k >= KEY_MAX) {
        return;
    }
    if (release) {
        key_seen_down[k] = false;
        ++key_releases[k];
    } else if (!key_seen_down[k].exchange(true)) {
        // Reached when exchange returned false, meaning the key was up until now; a held key's
        // repeats therefore add nothing.
        ++key_presses[k];
    }
}

void WatchKeys() {
    // Without this the counts stand still, and a key pressed and let go between two samples goes
    // unnoticed.
    keyboard_lowlevel_callback = SeeKeyEvent;
}

KeyWatch::KeyWatch() {
    // Takes the present counts as the starting point; the flags it raises are then cleared, so
    // presses from before this watch existed are not reported as new.
    Look();
    std::fill(std::begin(went_down), std::end(went_down), false);
    std::fill(std::begin(let_go), std::end(let_go), false);
}

void KeyWatch::Look() {
    for (int k = 0; k < KEY_MAX; ++k) {
        // Each count is read once and that same value is both compared and stored. An event
        // arriving meanwhile shows up at the next look instead of being lost.
        const unsigned pressed = key_presses[k], released = key_releases[k];
        went_down[k] = pressed != presses[k];
        let_go[k] = released != releases[k];
        presses[k] = pressed;
        releases[k] = released;
    }
}

bool Input::TakesShortPresses(Action action) {
    // Run, crouch and fire follow the key's state at the moment of sampling; the other actions
    // also notice a tap that fell between two samples.
    return action != Action::RUN && action != Action::CROUCH && action != Action::FIRE;
}

void Input::SeeReleases() {
    for (int k = 0; k < KEY_MAX; ++k) {
        // This can clear a latch but never set one: it lasts while the key stays down and ends
        // once the key is seen up.
        key_latched[k] = key_latched[k] && keys[k];
    }
    for (int b = 0; b < MAX_JOYSTICK_BUTTONS; ++b) {
        button_latched[b] = button_latched[b] && PadButton(b);
    }
}

bool Input::PadButton(int button) {
    // The order of the tests keeps the index within the buttons the pad has, and makes a missing
    // pad read as not pressed.
    return num_joysticks > 0 && button < joy[0].num_buttons && joy[0].button[button].b;
}

bool Input::KeyDown(int scancode) {
    return keys[scancode] && !key_latched[scancode];
}

bool Input::KeyPressed(int scancode) {
    // The watch counts the real keyboard's events, so they say nothing about `keys` when it points
    // at another array. The flag holds until the next Look.
    const bool went_down = keys == key && watch.WentDown(scancode);
    return (keys[scancode] || went_down) && !key_latched[scancode];
}

bool Input::ButtonDown(int button) {
    return PadButton(button) && !button_latched[button];
}

Actions Input::Sample(int from) {
    // Looking replaces the flags of the look before, so a sample of the pad alone must leave the
    // watch be, or it would swallow a key tap before the keys are sampled.
    if ((from & KEYS) && keys == key) {
        watch.Look();
        // A latched key let go and pressed again since the last sample is free.
        for (int k = 0; k < KEY_MAX; ++k) {
            // Such a key is down at both samples, so SeeReleases by itself would keep it latched.
            key_latched[k] = key_latched[k] && !watch.LetGo(k);
        }
    }
    SeeReleases();
    Actions actions;
    for (int a = 0; a < ACTION_COUNT; ++a) {
        bool held = false;
        if (from & KEYS) {
            const bool presses = TakesShortPresses(static_cast<Action>(a));
            for (int k : bindings.of[a].keys) {
                held = (presses ? KeyPressed(k) : KeyDown(k)) || held;
            }
        }
        if (from & PAD) {
            for (int b : bindings.of[a].buttons) {
                held = ButtonDown(b) || held;
            }
        }
        actions.held[a] = held;
    }
    if (from & PAD) {
        // Stick pushes are added straight to the result, past the bindings and the latches; up and
        // down both crouch in play and step letters on the screens.
        PadPush push = PadPushed();
        actions.held[static_cast<int>(Action::RUN)] |= push.right;
        actions.held[static_cast<int>(Action::CROUCH)] |= push.up || push.down;
        actions.held[static_cast<int>(Action::LETTER_UP)] |= push.up;
        actions.held[static_cast<int>(Action::LETTER_DOWN)] |= push.down;
    }
    return actions;
}

// Takes no new look at the keys, so short presses are those found by the latest Sample that read
// the keyboard.
bool Input::HeldApart(Action action, Action other) {
    SeeReleases();
    bool held = false;
    for (int k : bindings.Apart(action, other, false)) {
        held = (TakesShortPresses(action) ? KeyPressed(k) : KeyDown(k)) || held;
    }
    for (int b : bindings.Apart(action, other, true)) {
        held = ButtonDown(b) || held;
    }
    return held;
}

int Input::PadLetterStep() {
    Actions pad = Sample(PAD);
    bool up = pad.Held(Action::LETTER_UP), down = pad.Held(Action::LETTER_DOWN);
    // Steps on the change from not held to held, so a stick kept up gives +1 once and then 0 until
    // it is let go. If both start together, up wins.
    int step = up && !pad_up ? +1 : down && !pad_down ? -1 : 0;
    pad_up = up;
    pad_down = down;
    return step;
}

void Input::Latch(Action action) {
    const Binding& binding = bindings[action];
    for (int k : binding.keys) {
        // Codes that are up now are left unlatched. Since the latch is on the key, latching accept
        // while Esc is down also hides Esc from quit until it is let go.
        key_latched[k] = keys[k] != 0;
    }
    for (int b : binding.buttons) {
        button_latched[b] = PadButton(b);
    }
}

PadPush PadPushed() {
    PadPush push;
    if (num_joysticks <= 0) {
        return push;
    }
    // The main stick, and the last one, where Linux puts a pad's d-pad.
    const JOYSTICK_INFO& pad = joy[0];
    // With a single stick both entries are 0 and it is read twice, which changes nothing as the
    // pushes are ORed. With no sticks the entries are 0 and -1, and both are skipped.
    for (int s : {0, pad.num_sticks - 1}) {
        if (s < 0 || s >= pad.num_sticks || pad.stick[s].num_axis < 2 ||
            !(pad.stick[s].flags & JOYFLAG_SIGNED)) {
            // The thresholds lie on either side of zero, so a stick whose positions are not
            // signed, or that lacks a second axis, cannot be read this way.
            continue;
        }
        int x = pad.stick[s].axis[0].pos;
        int y = pad.stick[s].axis[1].pos;
        push.left = push.left || Pushed(x, -1);
        push.right = push.right || Pushed(x, +1);
        // A negative y is up.
        push.up = push.up || Pushed(y, -1);
        push.down = push.down || Pushed(y, +1);
    }
    return push;
}

void InstallPad() {
    // A failure is reported and otherwise ignored; the readers above check num_joysticks and find
    // no pad.
    if (install_joystick(JOY_TYPE_AUTODETECT) != 0) {
        std::fprintf(stderr, "infamy: no gamepad: %s\n", allegro_error);
    }
}

void PollPad() {
    if (num_joysticks > 0) {
        // Allegro refreshes `joy` only when polled, so PadButton and PadPushed see the state as of
        // the latest call.
        poll_joystick();
    }
}

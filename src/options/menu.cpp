/*
 * Holds the logic of the options menu: its tables of values, the lines of its three pages, what
 * each key does, and how a choice reaches the settings file. A change goes into two copies of the
 * settings, the one in force and the one stored, with the touched names left in `changed` and its
 * kind returned as a MenuChange. StoreChoices then writes those names, or puts the stored copy
 * back if it can't. Changes of keys and buttons all end in TakeBindings, while TakeFileChanges
 * brings differences between two stored copies into the settings in force.
 */
#include "options/menu.h"

#include "core/clocks.h"

#include <algorithm>

namespace {

const int VOLUME_STEP = 10;
const int MOST_SCALE = 4;
const int FULL_VOLUME = 100;

std::string OffOn(int value) {
    return value != 0 ? "on" : "off";
}

std::string Times(int value) {
    return "x" + std::to_string(value);
}

std::string Number(int value) {
    return std::to_string(value);
}

// The lines of the controls page after its actions.
const char* const ALL_DEFAULTS_LINE = "Every binding back to the defaults";
const char* const BACK_LINE = "Back";
const char* const CONTROLS_LINE = "Controls";
const char* const ASSISTS_LINE = "Assists and comfort";

std::string Percent(int value) {
    return std::to_string(value) + " %";
}

std::string TimesShown(int percent) {
    return "x" + TimesWord(percent);
}

std::string BloodShown(int value) {
    // The clamp keeps a value outside 0 to 2 from indexing past the words.
    return BLOOD_WORDS[std::clamp(value, 0, 2)];
}

std::string SplitsShown(int value) {
    return SPLITS_WORDS[std::clamp(value, 0, 2)];
}

std::string GhostShown(int value) {
    static const char* const SHOWN[] = {"off", "in practice", "in runs too"};
    // The clamped value is itself the index, so the words must stand in the order of the GHOST_
    // values.
    return SHOWN[std::clamp(value, GHOST_OFF, GHOST_RUN)];
}

std::string AfterRun(int value) {
    return value != 0 ? "the title" : "the end";
}

// PageValues returns a reference, so the controls page, which has no values, needs an empty list
// that lives on.
const std::vector<MenuValue> NO_VALUES;
// The assists page's first lines are the assists; the comfort follows.
const int ASSIST_LINES = 3;

std::string ActionLabel(Action action) {
    std::string label = ActionName(action);
    std::replace(label.begin(), label.end(), '_', ' ');
    return label;
}

// The setting's name for an action's keys or buttons, as Bindings::Set is given it.
std::string LineName(Action action, bool pad) {
    return std::string(pad ? "pad." : "bind.") + ActionName(action);
}

// What the settings file is told, for a key or a button.
std::string CodeValue(bool pad, int code) {
    return pad ? std::to_string(code) : KeyName(code);
}

std::string CodeNamed(bool pad, int code) {
    return pad ? "pad button " + std::to_string(code) : KeyName(code);
}

const std::vector<int>& CodesOf(const Binding& binding, bool pad) {
    return pad ? binding.buttons : binding.keys;
}

// A copy of `bindings` in which every key gives way as the game's defaults
// do: on this screen the player's newest choice wins over an older one, as
// a settings line wins over a default, and never leaves an action without
// its only key.
Bindings YieldingCopy(const Bindings& bindings) {
    Bindings copy = bindings;
    for (Binding& binding : copy.of) {
        // The marks cleared here are put back by KeepChosen once the new keys are settled.
        binding.keys_set = false;
        binding.buttons_set = false;
    }
    return copy;
}

// The actions of `after` whose keys (or buttons) differ from `before`'s,
// other than `action`: those that gave one away.
std::string Losers(const Bindings& before, const Bindings& after, Action action) {
    std::string losers;
    for (int a = 0; a < ACTION_COUNT; ++a) {
        Action other = static_cast<Action>(a);
        if (other == action) {
            continue;
        }
        for (bool pad : {false, true}) {
            if (CodesOf(before[other], pad) != CodesOf(after[other], pad)) {
                losers += (losers.empty() ? "" : " and ") + ActionLabel(other);
                // One difference is enough: an action that lost both a key and a button is named
                // once.
                break;
            }
        }
    }
    return losers;
}

// `after`'s keys with `before`'s record of which were chosen; an action
// whose keys moved counts as chosen from now on.
void KeepChosen(const Bindings& before, Bindings& after) {
    // Only the old marks are copied here. Marking the keys that moved is left to TakeBindings,
    // which compares them with the defaults, so it has to run afterwards.
    for (int a = 0; a < ACTION_COUNT; ++a) {
        after.of[a].keys_set = before.of[a].keys_set;
        after.of[a].buttons_set = before.of[a].buttons_set;
    }
}

// The names of the bindings whose lines differ between `was` and `now`.
std::vector<std::string> ChangedBindings(const Settings& was, const Settings& now) {
    std::vector<std::string> changed;
    for (const std::string& name : BindingNames()) {
        std::string before, after;
        // Whether there is a value at all is compared along with its text, so a line that appears
        // or goes counts as changed too.
        bool had = SettingValue(was, name, before);
        if (SettingValue(now, name, after) != had || before != after) {
            changed.push_back(name);
        }
    }
    return changed;
}

} // namespace

// Each row gives the label, lowest and highest value, step, reader, writer, wording, kind of
// change and the setting's name. The rows' order is the order on the page, and the cursor indexes
// them directly. Flip looks a row up by its kind and takes the first match, so a kind it is asked
// for should stand on one row here.
const std::vector<MenuValue>& MenuValues() {
    static const std::vector<MenuValue> values = {
        {"Fullscreen", 0, 1, 1, [](const Settings& s) { return int(s.fullscreen); },
         [](Settings& s, int v) { s.fullscreen = v != 0; }, OffOn, MenuChange::DISPLAY,
         "fullscreen"},
        {"Window scale", 1, MOST_SCALE, 1, [](const Settings& s) { return s.scale; },
         [](Settings& s, int v) { s.scale = v; }, Times, MenuChange::DISPLAY, "scale"},
        {"Wait for the retrace", 0, 1, 1, [](const Settings& s) { return int(s.vsync); },
         [](Settings& s, int v) { s.vsync = v != 0; }, OffOn, MenuChange::RETRACE, "vsync"},
        {"Effects volume", 0, FULL_VOLUME, VOLUME_STEP,
         [](const Settings& s) { return s.effects_volume; },
         [](Settings& s, int v) { s.effects_volume = v; }, Number, MenuChange::EFFECTS_VOLUME,
         "effects_volume"},
        {"Music volume", 0, FULL_VOLUME, VOLUME_STEP,
         [](const Settings& s) { return s.music_volume; },
         [](Settings& s, int v) { s.music_volume = v; }, Number, MenuChange::MUSIC_VOLUME,
         "music_volume"},
        {"Mute", 0, 1, 1, [](const Settings& s) { return int(s.muted); },
         [](Settings& s, int v) { s.muted = v != 0; }, OffOn, MenuChange::MUTE, "muted"},
        {"Sound device", 0, 1, 1, [](const Settings& s) { return int(s.sound); },
         [](Settings& s, int v) { s.sound = v != 0; }, OffOn, MenuChange::SOUND, "sound"},
        {"Run timer", 0, 1, 1, [](const Settings& s) { return int(s.timer); },
         [](Settings& s, int v) { s.timer = v != 0; }, OffOn, MenuChange::TIMER, "timer"},
        {"Ghost", GHOST_OFF, GHOST_RUN, 1, [](const Settings& s) { return s.ghost; },
         [](Settings& s, int v) { s.ghost = v; }, GhostShown, MenuChange::GHOST, "ghost"},
        {"Quick score count", 0, 1, 1, [](const Settings& s) { return int(s.quick_count); },
         [](Settings& s, int v) { s.quick_count = v != 0; }, OffOn, MenuChange::QUICK_COUNT,
         "quick_count"},
    };
    return values;
}

// The first ASSIST_LINES rows have to stay the assists, since ChangeValue picks its message by row
// number. A row's range and step decide its choices: the time limits go 100, 150, 200.
const std::vector<MenuValue>& AssistValues() {
    static const std::vector<MenuValue> values = {
        {"Game speed", SLOWEST_PACE, 100, PACE_STEP,
         [](const Settings& s) { return s.assist_speed; },
         [](Settings& s, int v) { s.assist_speed = v; }, Percent, MenuChange::SPEED, "assist.speed"},
        {"Time limits", 100, 200, 50, [](const Settings& s) { return s.assist_time; },
         [](Settings& s, int v) { s.assist_time = v; }, TimesShown, MenuChange::PLAY,
         "assist.time"},
        {"Abyss takes you back", 0, 1, 1, [](const Settings& s) { return int(s.assist_abyss); },
         [](Settings& s, int v) { s.assist_abyss = v != 0; }, OffOn, MenuChange::PLAY,
         "assist.abyss"},
        {"Blood", 0, 2, 1, [](const Settings& s) { return s.blood; },
         [](Settings& s, int v) { s.blood = v; }, BloodShown, MenuChange::PLAY, "blood"},
        {"Esc asks first", 0, 1, 1, [](const Settings& s) { return int(s.confirm_quit); },
         [](Settings& s, int v) { s.confirm_quit = v != 0; }, OffOn, MenuChange::PLAY,
         "confirm_quit"},
        {"After a run", 0, 1, 1, [](const Settings& s) { return int(s.back_to_title); },
         [](Settings& s, int v) { s.back_to_title = v != 0; }, AfterRun, MenuChange::PLAY,
         "back_to_title"},
        {"Head-up display", 1, 2, 1, [](const Settings& s) { return s.hud_scale; },
         [](Settings& s, int v) { s.hud_scale = v; }, Times, MenuChange::PLAY, "hud_scale"},
        {"Splits", 0, 2, 1, [](const Settings& s) { return s.splits; },
         [](Settings& s, int v) { s.splits = v; }, SplitsShown, MenuChange::PLAY, "splits"},
        {"Hints", 0, 1, 1, [](const Settings& s) { return int(s.hints); },
         [](Settings& s, int v) { s.hints = v != 0; }, OffOn, MenuChange::PLAY, "hints"},
    };
    return values;
}

OptionsMenu::OptionsMenu(const Settings& in_force, const Settings& stored)
    : in_force(in_force), stored(stored) {}

const std::vector<MenuValue>& OptionsMenu::PageValues() const {
    return page == MAIN ? MenuValues() : page == ASSISTS ? AssistValues() : NO_VALUES;
}

// Has to agree with Lines, because the cursor wraps on this count and Choose takes the last line
// for Back. The main page has its 10 values, then Controls, Assists and Back, 13 in all; the
// assists page has 9 values and Back, so 10; the controls page adds the defaults line and Back to
// its actions.
int OptionsMenu::LineCount() const {
    switch (page) {
    case MAIN:
        return static_cast<int>(MenuValues().size()) + 3;
    case ASSISTS:
        return static_cast<int>(AssistValues().size()) + 1;
    case CONTROLS:
        break;
    }
    return ACTION_COUNT + 2;
}

// The controls page lists the actions in the order of their enum, so the line number is the
// action's value. `action` is left untouched when the answer is false.
bool OptionsMenu::ActionAt(int line, Action& action) const {
    if (page != CONTROLS || line < 0 || line >= ACTION_COUNT) {
        return false;
    }
    action = static_cast<Action>(line);
    return true;
}

std::vector<MenuLine> OptionsMenu::Lines() const {
    std::vector<MenuLine> lines;
    if (page == MAIN || page == ASSISTS) {
        for (const MenuValue& v : PageValues()) {
            // The value shown is the one in force, which may differ from the stored one.
            lines.push_back({v.label, v.shown(v.get(in_force)), ""});
        }
        if (page == MAIN) {
            lines.push_back({CONTROLS_LINE, "", ""});
            lines.push_back({ASSISTS_LINE, "", ""});
        }
    } else {
        for (int a = 0; a < ACTION_COUNT; ++a) {
            Action action = static_cast<Action>(a);
            lines.push_back({ActionLabel(action), in_force.bindings.List(action, false),
                             in_force.bindings.List(action, true)});
        }
        lines.push_back({ALL_DEFAULTS_LINE, "", ""});
    }
    lines.push_back({BACK_LINE, "", ""});
    return lines;
}

// While a key is awaited, only BACK does anything, and it calls the wait off; other menu keys are
// swallowed so that they don't move the cursor meanwhile. Otherwise the message and `changed`
// start empty, so what they hold afterwards comes from this press alone.
MenuChange OptionsMenu::Press(MenuKey key) {
    if (waiting) {
        if (key == MenuKey::BACK) {
            waiting = false;
            message.clear();
        }
        return MenuChange::NONE;
    }
    message.clear();
    changed.clear();
    const int count = LineCount();
    switch (key) {
    case MenuKey::UP:
        // Adding the count first keeps the remainder from going negative: of 13 lines, going up
        // from 0 gives 12 % 13 = 12, the last.
        cursor = (cursor + count - 1) % count;
        return MenuChange::NONE;
    case MenuKey::DOWN:
        cursor = (cursor + 1) % count;
        return MenuChange::NONE;
    case MenuKey::LEFT:
        // On a line without a value the cursor lies past the end of the list, and ChangeValue
        // answers NONE.
        return ChangeValue(PageValues(), cursor, -1, false);
    case MenuKey::RIGHT:
        return ChangeValue(PageValues(), cursor, +1, false);
    case MenuKey::CHOOSE:
        return Choose();
    case MenuKey::BACK:
        if (page != MAIN) {
            // Back on the line that opened the page.
            cursor = static_cast<int>(MenuValues().size()) + (page == ASSISTS ? 1 : 0);
            page = MAIN;
            return MenuChange::NONE;
        }
        return MenuChange::LEAVE;
    case MenuKey::CLEAR: {
        Action action;
        return ActionAt(cursor, action) ? ResetAction(action) : MenuChange::NONE;
    }
    }
    return MenuChange::NONE;
}

// Steps a value of the main page whatever page or line is showing, going round at the end, so an
// on/off value flips. The assists page's values are not searched.
MenuChange OptionsMenu::Flip(MenuChange change) {
    message.clear();
    changed.clear();
    for (std::size_t line = 0; line < MenuValues().size(); ++line) {
        if (MenuValues()[line].change == change) {
            return ChangeValue(MenuValues(), static_cast<int>(line), +1, true);
        }
    }
    return MenuChange::NONE;
}

// Moves one value by a step, in force and in store alike. The step starts from the value in force,
// and the stored copy gets the same result even if it held another number. Without `wrap` a value
// at its end stays there and the answer is NONE, so nothing needs to be written.
MenuChange OptionsMenu::ChangeValue(const std::vector<MenuValue>& values, int line, int step,
                                    bool wrap) {
    if (line < 0 || line >= static_cast<int>(values.size())) {
        return MenuChange::NONE;
    }
    const MenuValue& v = values[line];
    int was = v.get(in_force);
    int next = was + step * v.step;
    // A volume of 95 stepped up gives 105: with `wrap` it becomes 0, without it the clamp below
    // makes it 100.
    if (wrap && next > v.high) {
        next = v.low;
    } else if (wrap && next < v.low) {
        next = v.high;
    }
    next = std::clamp(next, v.low, v.high);
    if (next == was) {
        return MenuChange::NONE;
    }
    v.put(in_force, next);
    v.put(stored, next);
    changed = {v.setting};
    if (v.change == MenuChange::SOUND) {
        message = std::string("The sound device is ") + (next ? "asked for" : "left alone") +
                  " from the next start";
    }
    // Both tables have rows 0 to 2, so the row number alone does not tell an assist. The address
    // does, since each table is a single static handed out by reference.
    if (line < ASSIST_LINES && &values == &AssistValues()) {
        message = in_force.Assisted()
                      ? "A run with an assist goes into the assisted table, not the Hall of Infamy"
                      : "No assist: runs go into the Hall of Infamy";
    }
    return v.change;
}

MenuChange OptionsMenu::Choose() {
    const int values = static_cast<int>(PageValues().size());
    // Back is the last line on every page, so it is dealt with before the pages are told apart.
    if (cursor == LineCount() - 1) {
        return Press(MenuKey::BACK);
    }
    if (page != CONTROLS && cursor < values) {
        return ChangeValue(PageValues(), cursor, +1, true);
    }
    if (page == MAIN) {
        // With the values and Back already handled, only the Controls and Assists lines are left
        // here.
        page = cursor == values ? CONTROLS : ASSISTS;
        cursor = 0;
        return MenuChange::NONE;
    }
    Action action;
    if (ActionAt(cursor, action)) {
        // From here the menu waits for BindKey or BindButton to bring the code; the cursor must
        // stay on this line, as Bind reads the action from it.
        waiting = true;
        message = "Press a key or pad button for " + ActionLabel(action) + " (Esc: no change)";
        return MenuChange::NONE;
    }
    // Only the defaults line is left by now. TakeBindings fills `changed` with the lines that
    // differ, so the longer list has to be set after this call.
    TakeBindings(Bindings());
    // Every line of a binding goes, those the game refused too: one of them
    // would otherwise take the key its clash held once the clash is gone.
    changed = BindingNames();
    message = "Every binding is back to the defaults";
    return MenuChange::BINDINGS;
}

MenuChange OptionsMenu::BindKey(int scancode) {
    return Bind(false, scancode);
}

MenuChange OptionsMenu::BindButton(int button) {
    return Bind(true, button);
}

// Adds a key or button to the action under the cursor. The code is appended to the action's list,
// and the whole list is given to Set on a yielding copy, where another action holding that code
// can lose it. The bindings in force are replaced only after Set has agreed; a refusal leaves them
// alone and puts its reason in the message. The wait is over in either case.
MenuChange OptionsMenu::Bind(bool pad, int code) {
    Action action;
    if (!waiting || !ActionAt(cursor, action)) {
        return MenuChange::NONE;
    }
    waiting = false;
    changed.clear();
    const Bindings& now = in_force.bindings;
    const std::string named = CodeNamed(pad, code);
    const std::vector<int>& mine = CodesOf(now[action], pad);
    if (std::find(mine.begin(), mine.end(), code) != mine.end()) {
        message = named + " is bound to " + ActionLabel(action) + " already";
        return MenuChange::NONE;
    }
    std::string list = now.List(action, pad);
    // A list "UP" given the key W becomes "UP, W"; an empty list becomes the new code alone.
    list += (list.empty() ? "" : ", ") + CodeValue(pad, code);
    Bindings next = YieldingCopy(now);
    std::string why = next.Set(LineName(action, pad), list);
    if (!why.empty()) {
        message = why;
        return MenuChange::NONE;
    }
    // Must be worked out before TakeBindings, because `now` refers to the bindings in force, which
    // that call overwrites.
    std::string losers = Losers(now, next, action);
    KeepChosen(now, next);
    TakeBindings(next);
    message = losers.empty() ? named + " bound to " + ActionLabel(action)
                             : named + " moved from " + losers + " to " + ActionLabel(action);
    return MenuChange::BINDINGS;
}

// Gives one action its default keys and buttons again, in the same way as Bind: on a yielding
// copy, so that others give up what they took. Both kinds are reset together.
MenuChange OptionsMenu::ResetAction(Action action) {
    const Bindings defaults;
    const Bindings& now = in_force.bindings;
    Bindings next = YieldingCopy(now);
    for (bool pad : {false, true}) {
        // An action with no default of this kind just has its list emptied, without going through
        // Set.
        if (CodesOf(defaults[action], pad).empty()) {
            (pad ? next.of[static_cast<int>(action)].buttons
                 : next.of[static_cast<int>(action)].keys)
                .clear();
            continue;
        }
        std::string why = next.Set(LineName(action, pad), defaults.List(action, pad));
        if (!why.empty()) {
            // Only the local copy has been touched so far, so a refusal at the buttons also drops
            // the keys already reset.
            message = why;
            return MenuChange::NONE;
        }
    }
    std::string losers = Losers(now, next, action);
    KeepChosen(now, next);
    // KeepChosen has just put the old marks back, so they are cleared after it. TakeBindings marks
    // the action again only if its keys or buttons still differ from the defaults.
    Binding& reset = next.of[static_cast<int>(action)];
    reset.keys_set = false;
    reset.buttons_set = false;
    // Compared while `now` still holds the old keys; after TakeBindings both sides would be equal
    // every time.
    bool same = now.List(action, false) == next.List(action, false) &&
                now.List(action, true) == next.List(action, true);
    TakeBindings(next);
    message =
        ActionLabel(action) + (same ? " has its own keys already" : " has its own keys again");
    if (!losers.empty()) {
        message += ", taken back from " + losers;
    }
    return same ? MenuChange::NONE : MenuChange::BINDINGS;
}

// The one place where new bindings go into both copies of the settings. `changed` comes from
// comparing with the stored copy, so it must be filled before that copy is overwritten.
void OptionsMenu::TakeBindings(const Bindings& bindings) {
    const Bindings defaults;
    Bindings taken = bindings;
    // An action whose keys are not the defaults is written down, so that the
    // file read again gives these keys, whatever moved them.
    for (int a = 0; a < ACTION_COUNT; ++a) {
        Binding& binding = taken.of[a];
        // A mark already set stays, even when the keys are the same as the defaults.
        binding.keys_set = binding.keys_set || binding.keys != defaults.of[a].keys;
        binding.buttons_set = binding.buttons_set || binding.buttons != defaults.of[a].buttons;
    }
    Settings after = stored;
    after.bindings = taken;
    changed = ChangedBindings(stored, after);
    in_force.bindings = taken;
    stored.bindings = taken;
}

// Scrolls no further than it takes to keep the cursor in view. With 13 lines, room for 5 and the
// top at 0, moving the cursor to 5 gives a top of 1, and moving it to 12 gives 8. When all lines
// fit, or there is no room, the top is 0.
int ScrolledTop(int top, int cursor, int count, int room) {
    if (room <= 0 || count <= room) {
        return 0;
    }
    if (cursor < top) {
        top = cursor;
    } else if (cursor >= top + room) {
        top = cursor - room + 1;
    }
    // The clamp matters when the list has become shorter: a top of 8 with 10 lines and room for 5
    // comes back to 5, which leaves no empty rows at the end.
    return std::clamp(top, 0, count - room);
}

// Writes the settings named in `changed`, and succeeds at once when there are none. `was_stored`
// has to be a copy taken before the change, as it is what the menu goes back to on failure.
bool StoreChoices(OptionsMenu& menu, const Settings& was_stored, const std::string& path) {
    if (menu.changed.empty()) {
        return true;
    }
    std::string why;
    if (path.empty()) {
        menu.message = "No settings file (no absolute XDG_CONFIG_HOME or HOME): kept for this "
                       "run only";
    } else if (!SaveSettings(path, menu.stored, menu.changed, why)) {
        menu.message = "Could not write " + path + " (" + why + "); it stays as it was";
    } else {
        return true;
    }
    // Only the stored copy goes back. The settings in force keep the choice, so it holds for this
    // run, and a later save does not start from a value that was never written.
    menu.stored = was_stored;
    return false;
}

// Carries over only what differs between the two stored copies, so a value in force that differs
// from the file for another reason survives. With a volume of 50 in force, a stored 80 that is
// still 80 leaves 50, while a stored 80 that is now 30 gives 30.
Settings TakeFileChanges(const Settings& in_force, const Settings& was_stored,
                         const Settings& now_stored) {
    Settings taken = in_force;
    for (const std::vector<MenuValue>* page : {&MenuValues(), &AssistValues()}) {
        for (const MenuValue& v : *page) {
            if (v.get(was_stored) != v.get(now_stored)) {
                v.put(taken, v.get(now_stored));
            }
        }
    }
    // Bindings are taken as a whole: one differing line replaces them all, since keys moved
    // between actions only make sense together.
    if (!ChangedBindings(was_stored, now_stored).empty()) {
        taken.bindings = now_stored.bindings;
    }
    return taken;
}

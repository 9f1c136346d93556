// The options screen's model: its two pages of lines, the cursor, what each
// key changes in the settings and the bindings, and the word the screen shows
// about it. It draws nothing and reads no device, so it is tested headless.
#pragma once

#include "input/input.h"
#include "settings/settings.h"

#include <string>
#include <vector>

// What the player asks of the screen, whatever key or pad button said it.
enum class MenuKey { UP, DOWN, LEFT, RIGHT, CHOOSE, BACK, CLEAR };

// What a key changed, for the screen to carry out on the devices and store.
enum class MenuChange {
    NONE,
    DISPLAY,
    EFFECTS_VOLUME,
    MUSIC_VOLUME,
    MUTE,
    SOUND,
    TIMER,
    GHOST,
    RETRACE,
    QUICK_COUNT,
    BINDINGS,
    // The game's speed, which the clocks take at once.
    SPEED,
    // A choice the next run or level takes (the assists and comfort but the speed).
    PLAY,
    // Back to the title.
    LEAVE,
};

// One line of a page as the screen draws it.
struct MenuLine {
    std::string label;
    std::string value;
    // An action's pad buttons, beside its keys in `value`.
    std::string pad;
};

// A choice of the settings file that a line of the first page changes: a
// whole number from `low` to `high` in steps of `step` (0 and 1 for off and
// on).
struct MenuValue {
    const char* label;
    int low;
    int high;
    int step;
    int (*get)(const Settings& settings);
    void (*put)(Settings& settings, int value);
    std::string (*shown)(int value);
    MenuChange change;
    // The settings file's name for it.
    const char* setting;
};

// The first page's values, in the order the page lists them: every choice of
// the settings file but the bindings, which the controls page holds, and the
// assists and comfort, which their own page holds.
const std::vector<MenuValue>& MenuValues();
// The assists and comfort page's values, in the order it lists them.
const std::vector<MenuValue>& AssistValues();

class OptionsMenu {
  public:
    enum Page { MAIN, CONTROLS, ASSISTS };

    // The settings in force, which the game plays with (the file's, with the
    // command line's choices on top), and the file's own: a change made here
    // goes into both, and only `stored` is written.
    Settings in_force;
    Settings stored;
    Page page = MAIN;
    int cursor = 0;
    // Enter on an action: the next key or pad button pressed is bound to it.
    bool waiting = false;
    // What the last key did or could not do, for the line under the page.
    std::string message;
    // The settings file's names whose lines the last change is stored in.
    std::vector<std::string> changed;

    OptionsMenu(const Settings& in_force, const Settings& stored);

    std::vector<MenuLine> Lines() const;
    // Up and Down move (wrapping round), Left and Right change a value,
    // Choose opens, toggles or starts a binding, Back goes up a level (and
    // leaves a wait), Clear puts the action under the cursor back to its
    // defaults.
    MenuChange Press(MenuKey key);
    // While waiting: binds the key (or pad button) to the action under the
    // cursor, on top of its others, as a settings line would: a key of
    // another action moves here unless it is that action's only one.
    MenuChange BindKey(int scancode);
    MenuChange BindButton(int button);
    // The fullscreen and mute keys on this screen: steps on (wrapping round)
    // the first value that makes `change`, wherever the cursor is.
    MenuChange Flip(MenuChange change);

    // The action of a line of the controls page; false for the lines after
    // the actions.
    bool ActionAt(int line, Action& action) const;
    // The values the page shows before its other lines (none on the
    // controls page).
    const std::vector<MenuValue>& PageValues() const;

  private:
    int LineCount() const;
    MenuChange ChangeValue(const std::vector<MenuValue>& values, int line, int step, bool wrap);
    MenuChange Choose();
    MenuChange Bind(bool pad, int code);
    MenuChange ResetAction(Action action);
    // The result of a change of the bindings, into both copies.
    void TakeBindings(const Bindings& bindings);
};

// The first line a page shows when it has room for `room` of its `count`
// lines: `top` as it was, moved only as far as keeps the `cursor`'s line in
// view, and never past the page's last line's showing at the foot.
int ScrolledTop(int top, int cursor, int count, int room);

// `keys` (names joined by ", ") cut to the last whole name that fits
// `fits(text)`, with ", ..." saying that more follow; as it is when it fits
// whole, and the first name alone when nothing shorter would do.
template <typename Fits> std::string FittedKeys(const std::string& keys, Fits fits) {
    if (fits(keys)) {
        return keys;
    }
    const std::string more = ", ...";
    for (std::size_t cut = keys.rfind(", "); cut != std::string::npos && cut > 0;
         cut = keys.rfind(", ", cut - 1)) {
        std::string shorter = keys.substr(0, cut) + more;
        if (fits(shorter) || keys.rfind(", ", cut - 1) == std::string::npos) {
            return shorter;
        }
    }
    return keys;
}

// Stores the last change of `menu.stored` (the lines of `menu.changed`) in
// the settings file at `path` as it stands now. When that fails the old file
// stays, the menu's message says so and why, and `menu.stored` is
// `was_stored` again: it says what the file holds. False then.
bool StoreChoices(OptionsMenu& menu, const Settings& was_stored, const std::string& path);

// The settings in force once the file has been read again, as the screen
// opens: what the file now says differently from `was_stored` (edited by
// hand meanwhile) replaces what is in force; what it still says the same
// keeps the choice of this run's command line, or of a change made in this
// run that could not be stored. So do the bindings, all of them the file's
// once one of its lines changed.
Settings TakeFileChanges(const Settings& in_force, const Settings& was_stored,
                         const Settings& now_stored);

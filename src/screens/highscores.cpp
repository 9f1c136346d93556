/*
 * Takes a score through a hall's table: one that does not qualify is told so and goes no further,
 * one that does asks for initials, is stored and is then shown in its row. The drawing functions
 * get all they show as arguments, so the live screens and the timed playback share them. Live, the
 * screens run one after another through RunScreens, and the entry's state is shared by its update,
 * its drawing and the code that reads the result afterwards. Waiting for keys to come up keeps the
 * press that ends one step from also answering the next.
 */
#include "screens/highscores.h"

#include "core/clocks.h"
#include "core/close.h"
#include "core/datafiles.h"
#include "core/frame.h"
#include "loop/page.h"
#include "loop/screen_loop.h"
#include "paths/paths.h"
#include "screens/splash.h"
#include "sound/sound.h"

#include <algorithm>
#include <cstddef>
#include <memory>

// Only the sign of `step` counts: +5 moves one letter, just as +1 does. 'Z' steps forward to 'A'
// and 'A' back to 'Z'; a step of 0 gives the candidate back, which is how an idle pad leaves the
// letter alone.
char StepLetter(char candidate, int step) {
    if (step > 0) {
        return candidate == 'Z' ? 'A' : candidate + 1;
    }
    if (step < 0) {
        return candidate == 'A' ? 'Z' : candidate - 1;
    }
    return candidate;
}

static bool BoundTo(const Binding& binding, int scancode) {
    return std::find(binding.keys.begin(), binding.keys.end(), scancode) != binding.keys.end();
}

// The letter_up keys are looked at first, so a key bound to both actions goes forward.
char NextLetter(char candidate, int scancode, const Bindings& bindings) {
    if (BoundTo(bindings[Action::LETTER_UP], scancode)) {
        return StepLetter(candidate, +1);
    }
    if (BoundTo(bindings[Action::LETTER_DOWN], scancode)) {
        return StepLetter(candidate, -1);
    }
    return candidate;
}

// The help lines, with every key or, with `first_only`, each action's first.
static std::vector<std::string> HelpLines(const Bindings& bindings, bool first_only) {
    // The keys come in by value, so cutting the list leaves the bindings as they are. The size is
    // tested first because resizing an empty list to 1 would add a key with scancode 0.
    auto said = [first_only](std::vector<int> keys) {
        if (first_only && keys.size() > 1) {
            keys.resize(1);
        }
        return KeysSaid(keys);
    };
    std::vector<int> up = bindings[Action::LETTER_UP].keys;
    std::vector<int> down = bindings[Action::LETTER_DOWN].keys;
    // The slash between the two actions gets spaces round it as soon as either of them names more
    // than one key.
    bool several = !first_only && (up.size() > 1 || down.size() > 1);
    return {"(press " + said(bindings.Apart(Action::ACCEPT, Action::QUIT, false)) +
                " to accept a letter)",
            "(" + said(up) + (several ? " / " : "/") + said(down) +
                " to change the letter selection)"};
}

// One line wider than the frame switches both to the short form, which is not measured again.
// There are two lines either way, and DrawInitials relies on that when it takes them by index.
std::vector<std::string> InitialsHelp(const Bindings& bindings, FONT* f) {
    std::vector<std::string> help = HelpLines(bindings, false);
    for (const std::string& line : help) {
        if (text_length(f, line.c_str()) > FRAME_W) {
            return HelpLines(bindings, true);
        }
    }
    return help;
}

// The candidate is drawn straight after the accepted letters: "AB" with candidate 'C' reads "ABC".
// A score of 0 is still a score and is shown; a negative one leaves out both the score and the
// line about taking a letter back.
void DrawInitials(BITMAP* back, FONT* f, const std::string& accepted, char candidate,
                  const Bindings& bindings, int score) {
    int black = makecol(0, 0, 0);
    int x = FRAME_W / 2;
    DrawPage(back);
    textout_centre_ex(back, f, "HIGH SCORE!  Enter 3 initials:", x, 30, black, -1);
    if (score >= 0) {
        textprintf_centre_ex(back, f, x, INITIALS_SCORE_Y, black, -1, "Score %d", score);
    }
    textprintf_centre_ex(back, f, x, 250, makecol(255, 0, 0), -1, "%s%c", accepted.c_str(),
                         candidate);
    std::vector<std::string> help = InitialsHelp(bindings, f);
    textout_centre_ex(back, f, help[0].c_str(), x, 450, black, -1);
    textout_centre_ex(back, f, help[1].c_str(), x, 500, black, -1);
    if (score >= 0) {
        textout_centre_ex(back, f, TAKE_BACK_HELP, x, TAKE_BACK_Y, black, -1);
    }
}

// With "AB" accepted and 'F' as the candidate, Backspace leaves "A" accepted and 'B' as the
// candidate; the 'F' is dropped. False means neither argument was touched, so the caller may go on
// to read the key as a letter key.
bool TakeLetterBack(std::string& accepted, char& candidate, int scancode) {
    if (scancode != KEY_BACKSPACE || accepted.empty()) {
        return false;
    }
    candidate = accepted.back();
    accepted.pop_back();
    return true;
}

std::string NotInTheHall(const std::list<Score>& table, int score) {
    return "Score " + std::to_string(score) + ": the Hall's lowest is " +
           std::to_string(LowestKept(table));
}

void DrawNotInTheHall(BITMAP* back, FONT* f, const std::string& told, const char* heading) {
    int black = makecol(0, 0, 0);
    int x = FRAME_W / 2;
    DrawPage(back);
    textout_centre_ex(back, f, heading, x, 20, black, -1);
    textout_centre_ex(back, f, told.c_str(), x, NOT_IN_THE_HALL_Y, black, -1);
    textout_centre_ex(back, f, "Press Enter to Continue", x, FRAME_H - 50, black, -1);
}

// Rows start at 100 and are 50 apart, so eight of them end at 450 and leave 500 free for the note
// about saving.
void DrawTable(BITMAP* back, FONT* f, const std::vector<TableRow>& rows, bool saved,
               const char* heading) {
    const int FIRST_ROW_Y = 100;
    const int ROW_STEP = 50;
    int black = makecol(0, 0, 0);
    int red = makecol(255, 0, 0);
    int x = FRAME_W / 2;
    DrawPage(back);
    textout_centre_ex(back, f, heading, x, 20, black, -1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        textprintf_centre_ex(back, f, x, FIRST_ROW_Y + ROW_STEP * static_cast<int>(r),
                             rows[r].is_new ? red : black, -1, "%s: %d", rows[r].name.c_str(),
                             rows[r].score);
    }
    if (!saved) {
        textout_centre_ex(back, f, UNSAVED_NOTE, x, UNSAVED_NOTE_Y, black, -1);
    }
}

// Moving through the letters blips lower than choosing one.
static const int BROWSE_PITCH = 800;
// The heading in DrawInitials spells this number out as well, so the two have to change together.
static const int INITIALS = 3;

namespace {

// Esc leaves the pictures and the table but has no effect on the initials:
// a letter is taken by the accept keys that do not also quit.
bool AcceptsLetter(Input& input) {
    return input.HeldApart(Action::ACCEPT, Action::QUIT);
}

// The initials as they are entered: a letter is chosen once accept is up,
// changed by the letter keys, and taken when accept goes down and up again.
// Accept is seen only through the key state, after each key from the buffer;
// the letter keys only through the buffer (the pad's through its state).
class Initials {
  public:
    std::string accepted;
    char candidate = 'A';
    // The first phase waits for a key still down from before the screen, the second lets the
    // letter change, and the third has seen accept go down and waits for it to come up.
    enum Phase { ACCEPT_UP_BEFORE, CHOOSING, ACCEPT_UP_AFTER };
    Phase phase = ACCEPT_UP_BEFORE;

    // This member hides the screen loop's function of the same name inside the class, which is why
    // Update writes ::Done() to end the screen.
    bool Done() const { return accepted.size() == INITIALS; }

    // Called once a pass, it makes at most one phase change, based on a single reading of accept.
    // The first release only opens the choice; each later press and release takes one letter.
    Next Update(Turn& turn) {
        Input& input = turn.input;
        bool accepting = AcceptsLetter(input);
        switch (phase) {
        case ACCEPT_UP_BEFORE:
            if (!accepting) {
                Choose(turn);
            }
            break;
        case CHOOSING:
            if (accepting) {
                phase = ACCEPT_UP_AFTER;
            } else {
                Step(turn);
            }
            break;
        case ACCEPT_UP_AFTER:
            if (!accepting) {
                // The letter is taken on release, not on the press. With "AB" accepted and 'C'
                // chosen, the release makes "ABC", Done turns true, the closing sound plays and
                // the screen ends without starting another letter.
                accepted += candidate;
                PlayEffect(Done() ? Effect::ACCEPT : Effect::LETTER);
                if (Done()) {
                    return ::Done();
                }
                Choose(turn);
            }
            break;
        }
        return Stay();
    }

  private:
    void Choose(Turn& turn) {
        candidate = 'A';
        // The pad is asked and its answer dropped, so a step it reports at this moment does not
        // move the fresh 'A'.
        turn.input.PadLetterStep();
        phase = CHOOSING;
        turn.redraw = true;
    }

    void Step(Turn& turn) {
        char next = candidate;
        // At most one key is taken from the buffer a pass, and the pad is asked only when the
        // buffer is empty. The test must come before readkey, which would otherwise wait for a key
        // and hold up the loop.
        if (keypressed()) {
            // Allegro puts the scancode above the low byte, which holds the character.
            int scancode = readkey() >> 8;
            // Backspace is tried before the letter keys, so if it is also bound to one of them, it
            // changes the letter only while nothing is accepted.
            if (TakeLetterBack(accepted, candidate, scancode)) {
                PlayEffect(Effect::LETTER, BROWSE_PITCH);
                turn.redraw = true;
                return;
            }
            next = NextLetter(candidate, scancode, turn.input.bindings);
        } else {
            next = StepLetter(candidate, turn.input.PadLetterStep());
        }
        // Keys that leave the letter as it was make no sound and cause no redraw.
        if (next != candidate) {
            PlayEffect(Effect::LETTER, BROWSE_PITCH);
            candidate = next;
            turn.redraw = true;
        }
    }
};

// The table, shown once: nothing else draws on the screen while it waits for
// accept, once the key that took the last letter is up (or quit is held).
Screen TableScreen(const std::vector<TableRow>& rows, bool saved, FONT* f, const Hall& hall) {
    // The flag is shared rather than captured by value, so the update can change it and copies of
    // the screen's function see the same one.
    auto released = std::make_shared<bool>(false);
    Screen table;
    // The rows are copied into the screen, but the hall is held by reference and must outlive it.
    table.draw = [rows, saved, f, &hall](BITMAP* frame) {
        DrawTable(frame, f, rows, saved, hall.heading);
    };
    table.update = [released](Turn& turn) {
        // Enter still down from the last initial keeps the screen waiting. Once that key is up, or
        // quit is held, the flag stays set and this test no longer holds anything back.
        if (!*released && AcceptsLetter(turn.input) && !turn.held.Held(Action::QUIT)) {
            return Stay();
        }
        *released = true;
        if (turn.held.Held(Action::ACCEPT)) {
            turn.input.Latch(Action::ACCEPT);
            return Done();
        }
        return Stay();
    };
    return table;
}

// A score that does not get in, told until accept, once the key that left
// the picture before is up.
Screen NotInTheHallScreen(const std::string& told, FONT* f, const Hall& hall) {
    Screen screen;
    // Only the pointer is kept, so the heading's text must last as long as the screen.
    const char* heading = hall.heading;
    screen.draw = [told, f, heading](BITMAP* frame) { DrawNotInTheHall(frame, f, told, heading); };
    screen.update = [](Turn& turn) {
        if (turn.held.Held(Action::ACCEPT)) {
            turn.input.Latch(Action::ACCEPT);
            return Done();
        }
        return Stay();
    };
    return screen;
}

} // namespace

std::string HighScores(int score, FONT* ourfont, Input& input, const Hall& hall) {
    std::list<Score> table = LoadScores(StateFile(hall.file));
    // A close already asked for ends here, before a screen is shown or the table is changed.
    if (close_requested) {
        return "";
    }
    if (!Qualifies(table, score)) {
        RunScreens(NotInTheHallScreen(NotInTheHall(table, score), ourfont, hall), input);
        return "";
    }
    // The entry is shared because both functions of the screen use it and it is read again after
    // the screen has ended.
    auto entered = std::make_shared<Initials>();
    Screen initials;
    initials.update = [entered](Turn& turn) { return entered->Update(turn); };
    initials.draw = [entered, ourfont, &input, score](BITMAP* frame) {
        DrawInitials(frame, ourfont, entered->accepted, entered->candidate, input.bindings, score);
    };
    RunScreens(initials, input);
    // Closed half-way, the entry stores nothing, as Escape from a level does.
    if (!entered->Done()) {
        return "";
    }
    // Stored before the wait, so leaving the game from the table keeps it.
    StoredTable stored = StoreEntry(table, entered->accepted, score, hall);
    RunScreens(TableScreen(stored.rows, stored.saved, ourfont, hall), input);
    return entered->accepted;
}

void ReplayHighScores(int score, FONT* ourfont, Input& input, const std::string& initials,
                      const Hall& hall) {
    const int LETTER_MS = 600;
    const int TABLE_MS = 3000;
    // The table is read at playback, so whether the score gets in depends on the file as it is
    // now, not as it was during the run.
    std::list<Score> table = LoadScores(StateFile(hall.file));
    if (!Qualifies(table, score)) {
        const std::string told = NotInTheHall(table, score);
        RunScreens(Still([&](BITMAP* frame) { DrawNotInTheHall(frame, ourfont, told, hall.heading); },
                         TABLE_MS),
                   input);
        return;
    }
    // A score that qualifies but has no initials shows neither the letters nor the table.
    if (initials.empty()) {
        return;
    }
    // For "ABC" the passes show "A", "AB" and "ABC", 600 ms each, with the letter sound after the
    // first two and the accept sound after the last. A close request stops it between letters.
    for (size_t i = 0; i < initials.size() && !close_requested; ++i) {
        RunScreens(Still(
                       [&](BITMAP* frame) {
                           DrawInitials(frame, ourfont, initials.substr(0, i), initials[i],
                                        input.bindings, score);
                       },
                       LETTER_MS),
                   input);
        PlayEffect(i + 1 < initials.size() ? Effect::LETTER : Effect::ACCEPT);
    }
    std::vector<TableRow> rows = TableRows(table, initials, score);
    // Nothing is written here, so `saved` is passed as true to keep the note off the picture.
    RunScreens(
        Still([&](BITMAP* frame) { DrawTable(frame, ourfont, rows, true, hall.heading); }, TABLE_MS),
        input);
}

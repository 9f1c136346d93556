#include "screens/highscores.h"

#include "core/clocks.h"
#include "core/close.h"
#include "core/datafiles.h"
#include "core/frame.h"
#include "paths/paths.h"
#include "present/present.h"
#include "screens/splash.h"
#include "sound/sound.h"

#include <algorithm>
#include <cstddef>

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
    auto said = [first_only](std::vector<int> keys) {
        if (first_only && keys.size() > 1) {
            keys.resize(1);
        }
        return KeysSaid(keys);
    };
    std::vector<int> up = bindings[Action::LETTER_UP].keys;
    std::vector<int> down = bindings[Action::LETTER_DOWN].keys;
    bool several = !first_only && (up.size() > 1 || down.size() > 1);
    return {"(press " + said(bindings.Apart(Action::ACCEPT, Action::QUIT, false)) +
                " to accept a letter)",
            "(" + said(up) + (several ? " / " : "/") + said(down) +
                " to change the letter selection)"};
}

std::vector<std::string> InitialsHelp(const Bindings& bindings, FONT* f) {
    std::vector<std::string> help = HelpLines(bindings, false);
    for (const std::string& line : help) {
        if (text_length(f, line.c_str()) > FRAME_W) {
            return HelpLines(bindings, true);
        }
    }
    return help;
}

void DrawInitials(BITMAP* back, FONT* f, const std::string& accepted, char candidate,
                  const Bindings& bindings) {
    int black = makecol(0, 0, 0);
    int x = FRAME_W / 2;
    clear_to_color(back, makecol(255, 255, 255));
    textout_centre_ex(back, f, "HIGH SCORE!  Enter 3 initials:", x, 30, black, -1);
    textprintf_centre_ex(back, f, x, 250, makecol(255, 0, 0), -1, "%s%c", accepted.c_str(),
                         candidate);
    std::vector<std::string> help = InitialsHelp(bindings, f);
    textout_centre_ex(back, f, help[0].c_str(), x, 450, black, -1);
    textout_centre_ex(back, f, help[1].c_str(), x, 500, black, -1);
}

void DrawTable(BITMAP* back, FONT* f, const std::vector<TableRow>& rows, bool saved) {
    const int FIRST_ROW_Y = 100;
    const int ROW_STEP = 50;
    int black = makecol(0, 0, 0);
    int red = makecol(255, 0, 0);
    int x = FRAME_W / 2;
    clear_to_color(back, makecol(255, 255, 255));
    textout_centre_ex(back, f, "The Hall of Infamy", x, 20, black, -1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        textprintf_centre_ex(back, f, x, FIRST_ROW_Y + ROW_STEP * static_cast<int>(r),
                             rows[r].is_new ? red : black, -1, "%s: %d", rows[r].name.c_str(),
                             rows[r].score);
    }
    if (!saved) {
        textout_centre_ex(back, f, UNSAVED_NOTE, x, UNSAVED_NOTE_Y, black, -1);
    }
}

static void Show(BITMAP* back) {
    Present(back);
}

// Moving through the letters blips lower than choosing one.
static const int BROWSE_PITCH = 800;

// Esc leaves the pictures and the table but has no effect on the initials:
// a letter is taken by the accept keys that do not also quit.
static bool AcceptsLetter(Input& input) {
    PollPad();
    return input.HeldApart(Action::ACCEPT, Action::QUIT);
}

static void WaitForAcceptUp(Input& input) {
    while (AcceptsLetter(input) && !close_requested) {
        PollSoundKeys();
        ServiceDisplay();
        rest(KEY_POLL_MS);
    }
}

// Accept is seen only through the key state, after each key from the buffer;
// the letter keys only through the buffer (the pad's through its state).
// False when the game was asked to close before the letter was accepted.
static bool EnterLetter(BITMAP* back, FONT* f, const std::string& accepted, Input& input,
                        char& letter) {
    char candidate = 'A';
    WaitForAcceptUp(input);
    input.PadLetterStep();
    while (!AcceptsLetter(input) && !close_requested) {
        DrawInitials(back, f, accepted, candidate, input.bindings);
        Show(back);
        int pad_step = 0;
        while (!keypressed() && pad_step == 0 && !input.Sample(Input::PAD).Held(Action::ACCEPT) &&
               !close_requested) {
            PollSoundKeys();
            ServiceDisplay();
            rest(KEY_POLL_MS);
            PollPad();
            pad_step = input.PadLetterStep();
        }
        if (close_requested) {
            return false;
        }
        char next = keypressed() ? NextLetter(candidate, readkey() >> 8, input.bindings)
                                 : StepLetter(candidate, pad_step);
        if (next != candidate) {
            PlayEffect(Effect::LETTER, BROWSE_PITCH);
        }
        candidate = next;
    }
    WaitForAcceptUp(input);
    letter = candidate;
    return !close_requested;
}

// The table is shown once: nothing else draws on the screen while it waits.
static void WaitForLeave(BITMAP* back, Input& input) {
    Show(back);
    while (AcceptsLetter(input) && !input.Sample().Held(Action::QUIT) && !close_requested) {
        PollSoundKeys();
        ServiceDisplay();
        rest(KEY_POLL_MS);
    }
    while (!input.Sample().Held(Action::ACCEPT) && !close_requested) {
        PollSoundKeys();
        ServiceDisplay();
        rest(KEY_POLL_MS);
        PollPad();
    }
    input.Latch(Action::ACCEPT);
}

std::string HighScores(int score, FONT* ourfont, Input& input) {
    const int INITIALS = 3;
    std::list<Score> table = LoadScores(StateFile(TABLE_FILE));
    if (!Qualifies(table, score) || close_requested) {
        return "";
    }
    BITMAP* back = create_bitmap(FRAME_W, FRAME_H);
    // Without room for the screens nobody can enter initials: the table stays as it was.
    if (back == nullptr) {
        return "";
    }
    std::string initials;
    for (int i = 0; i < INITIALS; ++i) {
        char letter;
        // Closed half-way, the entry stores nothing, as Escape from a level does.
        if (!EnterLetter(back, ourfont, initials, input, letter)) {
            destroy_bitmap(back);
            return "";
        }
        initials += letter;
        PlayEffect(i + 1 < INITIALS ? Effect::LETTER : Effect::ACCEPT);
    }
    // Stored before the wait, so leaving the game from the table keeps it.
    StoredTable stored = StoreEntry(table, initials, score);
    DrawTable(back, ourfont, stored.rows, stored.saved);
    WaitForLeave(back, input);
    destroy_bitmap(back);
    return initials;
}

void ReplayHighScores(int score, FONT* ourfont, Input& input, const std::string& initials) {
    const int LETTER_MS = 600;
    const int TABLE_MS = 3000;
    std::list<Score> table = LoadScores(StateFile(TABLE_FILE));
    BITMAP* back = create_bitmap(FRAME_W, FRAME_H);
    if (initials.empty() || !Qualifies(table, score) || back == nullptr) {
        if (back != nullptr) {
            destroy_bitmap(back);
        }
        return;
    }
    for (size_t i = 0; i < initials.size() && !close_requested; ++i) {
        DrawInitials(back, ourfont, initials.substr(0, i), initials[i], input.bindings);
        Show(back);
        WaitAWhile(LETTER_MS, input);
        PlayEffect(i + 1 < initials.size() ? Effect::LETTER : Effect::ACCEPT);
    }
    DrawTable(back, ourfont, TableRows(table, initials, score));
    Show(back);
    WaitAWhile(TABLE_MS, input);
    destroy_bitmap(back);
}

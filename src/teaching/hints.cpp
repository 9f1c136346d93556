/*
 * Shows short teaching texts at set stretches of a level until the player does what each one
 * teaches. HintPlaces reads the places from a text file; Hints follows the run through its
 * listener, with Step choosing at most one hint to show and Draw painting it. `shown` is the index
 * of that hint, or -1, and `done` marks by the same index the hints that need not return.
 */
#include "teaching/hints.h"

#include "core/datafiles.h"
#include "core/fileread.h"
#include "core/fittext.h"
#include "core/frame.h"
#include "core/namevalue.h"
#include "player/player.h"

#include <algorithm>
#include <iterator>
#include <sstream>

// The most hints a file may give: far more than a game teaches.
static const std::size_t MOST_HINTS = 200;
// A map is never wider than this many cells (the level list's bound).
static const long MOST_COLUMN = 1000000;

// Lines are gathered in `read` and handed over only if none is wrong, so a faulty file leaves no
// places. "1 5 9 jump Press Up" becomes level 0, columns 4 to 8, the deed jump and the text "Press
// Up".
std::string HintPlaces::Read(const std::string& file, int levels) {
    places.clear();
    std::vector<HintPlace> read;
    // One line that says something: "" or what is wrong with it.
    auto hint_line = [&](const std::string& t) -> std::string {
        std::istringstream words(t);
        std::string level_word, from_word, to_word, deed_word;
        words >> level_word >> from_word >> to_word >> deed_word;
        std::string said;
        // The rest of the line is the text, spaces included. It is also empty when an earlier word
        // is missing, so one test covers both.
        std::getline(words, said);
        said = Trim(said);
        if (said.empty()) {
            return "expected: LEVEL FROM TO DEED TEXT";
        }
        long level = 0, from = 0, to = 0;
        if (!ReadNumber(level_word, 1, levels, level)) {
            return "'" + Printable(level_word) + "' is no level number from 1 to " +
                   std::to_string(levels);
        }
        // `from` must be read first, as it is the lower bound for `to`.
        if (!ReadNumber(from_word, 1, MOST_COLUMN, from) ||
            !ReadNumber(to_word, from, MOST_COLUMN, to)) {
            return "the columns '" + Printable(from_word) + " " + Printable(to_word) +
                   "' are no stretch from one column (from 1) to one at or after it";
        }
        const auto deed = std::find(std::begin(DEED_WORDS), std::end(DEED_WORDS), deed_word);
        if (deed == std::end(DEED_WORDS)) {
            return "'" + Printable(deed_word) +
                   "' is no deed (jump, land, low_kill, shot, autofire or pass)";
        }
        if (!FontDraws(said) || said.size() > MOST_HINT_CHARS) {
            return "a hint's text has 1 to " + std::to_string(MOST_HINT_CHARS) +
                   " printable ASCII characters";
        }
        if (read.size() == MOST_HINTS) {
            return "more than " + std::to_string(MOST_HINTS) + " hints";
        }
        HintPlace place;
        place.level = static_cast<int>(level) - 1;
        place.from = static_cast<int>(from) - 1;
        place.to = static_cast<int>(to) - 1;
        // The word's index becomes the deed, so DEED_WORDS must keep the order of the Deed values.
        place.deed = static_cast<Deed>(deed - std::begin(DEED_WORDS));
        place.text = said;
        read.push_back(place);
        return "";
    };
    std::string wrong = EachSaidLine(file, MAX_TEXT_FILE_BYTES, error_line, error_what, hint_line);
    if (wrong.empty()) {
        places = read;
    }
    return wrong;
}

HintPlaces HintsBeside(const std::string& level_list, int levels) {
    HintPlaces places;
    ReadBeside(
        level_list, HINTS_FILE, [&](const std::string& file) { return places.Read(file, levels); },
        "the game gives no hints");
    return places;
}

Hints::Hints(const HintPlaces& places) : places(places), done(places.places.size(), false) {}

// Answers from this step's events, except for autofire, which needs the count Step keeps, and for
// pass, which Step judges by column.
bool Hints::DeedDone(const Run& run, Deed deed) const {
    const StepEvents& events = run.events;
    switch (deed) {
    case Deed::JUMP:
        return events.jumped;
    case Deed::LAND:
        // Onto a floor no lower than the one left: the floor a jump aimed at.
        return events.landed && events.fall_rows <= 0;
    case Deed::LOW_KILL:
        for (CellKind kind : events.killed) {
            if (kind == CHILD || kind == OLD_MAN) {
                return true;
            }
        }
        return false;
    case Deed::SHOT:
        return events.shot;
    case Deed::AUTOFIRE:
        // The second shot without letting go of fire; a release between two shots sets the count
        // back to 0.
        return shots_held >= 2;
    case Deed::PASS:
        return false;
    }
    return false;
}

// The shot count is brought up to date first because DeedDone reads it.
void Hints::Step(const Run& run) {
    if (!run.held.Held(Action::FIRE)) {
        shots_held = 0;
    } else if (run.events.shot) {
        ++shots_held;
    }
    // The zero-based map column: with tiles 32 wide, an mx of 170 is in column 5.
    const int column = static_cast<int>(run.me.pos.mx) / run.assets->levels.TileWidth();
    if (shown >= 0) {
        const HintPlace& place = places.places[shown];
        if (DeedDone(run, place.deed) ||
            (place.deed == Deed::PASS && run.me.jumpable && column > place.to)) {
            done[shown] = true;
            shown = -1;
        } else if (run.me.jumpable && (column < place.from || column > place.to)) {
            // Left on a floor, undone: it shows again there.
            shown = -1;
        }
        if (shown >= 0) {
            return;
        }
    }
    // The first undone hint in file order wins where stretches overlap. A hint finished in this
    // step can be followed at once by another.
    for (std::size_t i = 0; i < places.places.size(); ++i) {
        const HintPlace& place = places.places[i];
        if (!done[i] && place.level == run.level && column >= place.from && column <= place.to) {
            shown = static_cast<int>(i);
            return;
        }
    }
}

// `done` is kept, so a hint already learnt stays away in the next attempt while an undone one can
// show again.
void Hints::Hide() {
    shown = -1;
    shots_held = 0;
}

PlayListener Hints::Listener() {
    PlayListener listener;
    listener.step_done = [this](const Run& run) { Step(run); };
    listener.ended = [this](const Run&) { Hide(); };
    return listener;
}

void Hints::Draw(BITMAP* buffer, FONT* font) const {
    if (shown < 0 || font == nullptr) {
        return;
    }
    const std::string& text = places.places[shown].text;
    const int PAD = 8;
    const int w = text_length(font, text.c_str());
    const int h = text_height(font);
    const int left = HINT_X - w / 2 - PAD;
    // Rounded up where `left` rounds down, so an odd width still fits: 101 puts 50 to the left and
    // 51 to the right, plus the padding.
    const int right = HINT_X + (w + 1) / 2 + PAD;
    rectfill(buffer, left, HINT_Y - PAD, right, HINT_Y + h + PAD / 2, makecol(255, 246, 222));
    rect(buffer, left, HINT_Y - PAD, right, HINT_Y + h + PAD / 2, makecol(120, 84, 40));
    // The -1 leaves the text's background undrawn, so the box shows through.
    textout_centre_ex(buffer, font, text.c_str(), HINT_X, HINT_Y, makecol(60, 36, 16), -1);
}

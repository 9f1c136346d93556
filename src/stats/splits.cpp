/*
 * Times a run level by level in logic ticks and keeps the fastest won run in a text file.
 * SplitsKeeper loads the best run when made; its listener then adds a tick at each step and moves
 * the count into `mine` when a level is won. After the last level, Store writes `mine` if it beats
 * what the file holds by then. SplitsText writes the form ReadSplits accepts, so the two must
 * change together.
 */
#include "stats/splits.h"

#include "core/fileread.h"
#include "core/files.h"
#include "playback/playback.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

// The text format, version 1:
//
//   infamy-splits 1
//   levels 5d41402a        the level set, as a demo names it
//   level 1 612            logic ticks over each level, in order
//   level 2 1540
static const char* const MAGIC = "infamy-splits";
static const int VERSION = 1;
static const std::size_t MAX_FILE_BYTES = 1u << 20;
static const long MOST_TICKS = 999999999999L;
static const std::size_t MOST_LEVELS = 100000;

long Splits::Total() const {
    return Through(static_cast<int>(ticks.size()) - 1);
}

// A negative level gives 0, which is how Total answers for an empty list; a level past the end
// gives the whole sum.
long Splits::Through(int level) const {
    long sum = 0;
    for (int i = 0; i <= level && i < static_cast<int>(ticks.size()); ++i) {
        sum += ticks[static_cast<std::size_t>(i)];
    }
    return sum;
}

std::string DifferenceText(long ticks, long best_ticks) {
    if (best_ticks <= 0) {
        return "";
    }
    long difference = ticks - best_ticks;
    // Sixty ticks make a second and the remainder is dropped: 75 ticks fewer than the best give
    // 125 hundredths, shown as -1.25. Equal times read +0.00.
    long hundredths = std::labs(difference) * 100 / 60;
    char text[40];
    std::snprintf(text, sizeof text, "%c%ld.%02ld", difference < 0 ? '-' : '+', hundredths / 100,
                  hundredths % 100);
    return text;
}

SplitsRead ReadSplits(std::istream& in, const std::string& name) {
    SplitsRead read;
    // Clears what was read so far, so an error never comes with half a list.
    auto fail = [&](int line, const std::string& what) {
        read.error = name + ":" + std::to_string(line) + ": " + what;
        read.splits = Splits();
        return false;
    };
    bool header = false, have_levels = false;
    EachLine(in, [&](int number, const std::string& text) {
        std::istringstream words_in(text.substr(0, text.find('#')));
        std::vector<std::string> words;
        for (std::string word; words_in >> word;) {
            words.push_back(word);
        }
        if (words.empty()) {
            return true;
        }
        if (!header) {
            if (words.size() != 2 || words[0] != MAGIC || words[1] != std::to_string(VERSION)) {
                return fail(number, "not the game's splits file (the first line must be \"" +
                                        std::string(MAGIC) + " " + std::to_string(VERSION) +
                                        "\")");
            }
            header = true;
        } else if (words[0] == "levels") {
            char* end = nullptr;
            // `end` stays null unless there are exactly two words; the test below must check the
            // count before it looks at *end.
            unsigned long sum = words.size() == 2 ? std::strtoul(words[1].c_str(), &end, 16) : 0;
            if (have_levels || words.size() != 2 || words[1].size() != 8 || *end != '\0') {
                return fail(number, "expected \"levels CHECKSUM\" (8 hex digits) once, first");
            }
            read.splits.levels = static_cast<uint32_t>(sum);
            have_levels = true;
        } else if (words[0] == "level") {
            long level = 0, ticks = 0;
            // A time's place in the list is its level, so no gap is allowed: with two times read,
            // next is 3 and level 4 is refused.
            std::size_t next = read.splits.ticks.size() + 1;
            if (!have_levels || words.size() != 3 ||
                !ReadNumber(words[1], 1, static_cast<long>(MOST_LEVELS), level) ||
                !ReadNumber(words[2], 1, MOST_TICKS, ticks)) {
                return fail(number, "expected \"level N TICKS\" (from 1) after the levels line");
            }
            if (static_cast<std::size_t>(level) != next) {
                return fail(number, "level " + words[1] + " where level " + std::to_string(next) +
                                        " comes next");
            }
            read.splits.ticks.push_back(ticks);
        } else {
            return fail(number, "expected \"levels CHECKSUM\" or \"level N TICKS\", not '" +
                                    words[0] + "'");
        }
        return true;
    });
    return read;
}

SplitsRead LoadSplits(const std::string& path) {
    return LoadStateFile(path, MAX_FILE_BYTES, ReadSplits);
}

std::string SplitsText(const Splits& splits) {
    std::ostringstream out;
    char sum[16];
    // Padded to eight digits because the reader refuses any other length: 0x1a2b is written
    // 00001a2b.
    std::snprintf(sum, sizeof sum, "%08x", static_cast<unsigned>(splits.levels));
    out << MAGIC << " " << VERSION << "\n" << "levels " << sum << "\n";
    for (std::size_t i = 0; i < splits.ticks.size(); ++i) {
        out << "level " << i + 1 << " " << splits.ticks[i] << "\n";
    }
    return out.str();
}

// A file made on other levels is neither used nor refused: `best` stays empty and Store may later
// replace the file. A file that cannot be read sets `refused`, which stops Store.
SplitsKeeper::SplitsKeeper(const std::string& path, uint32_t levels) : path(path), levels(levels) {
    SplitsRead read = LoadSplits(path);
    if (!read.error.empty()) {
        refused = read.error;
        std::fprintf(stderr,
                     "infamy: %s; the splits file is left as it is, and no best run is kept "
                     "until it is mended or removed\n",
                     refused.c_str());
    } else if (read.splits.levels == levels) {
        best = read.splits;
    }
    mine.levels = levels;
}

static long BestAt(const Splits& best, int level) {
    return level >= 0 && level < static_cast<int>(best.ticks.size())
               ? best.ticks[static_cast<std::size_t>(level)]
               : 0;
}

std::string SplitsKeeper::LevelLine(int level) const {
    long ticks = BestAt(mine, level);
    std::string line = "Level " + std::to_string(level + 1) + " " + RunTimeText(ticks);
    std::string difference = DifferenceText(ticks, BestAt(best, level));
    return difference.empty() ? line : line + "  " + difference;
}

bool SplitsKeeper::HasBest(int level) const {
    return BestAt(best, level) > 0;
}

// An equal time counts as ahead. With no best time here the comparison is with 0, so the answer
// means something only where HasBest is true.
bool SplitsKeeper::Ahead(int level) const {
    return BestAt(mine, level) <= BestAt(best, level);
}

std::string SplitsKeeper::TotalText() const {
    std::string difference =
        best.ticks.size() == mine.ticks.size() ? DifferenceText(mine.Total(), best.Total()) : "";
    return RunTimeText(mine.Total()) + (difference.empty() ? "" : "  " + difference);
}

std::string SplitsKeeper::LiveText(int level) const {
    return DifferenceText(level_ticks, BestAt(best, level));
}

bool SplitsKeeper::LiveAhead(int level) const {
    return level_ticks <= BestAt(best, level);
}

// The callbacks hold this keeper's address, so it must outlive the listener.
PlayListener SplitsKeeper::Listener() {
    PlayListener listener;
    listener.step_done = [this](const Run&) { ++level_ticks; };
    listener.settled = [this](const Run& run, const Settled& settled) {
        // A lost attempt returns before level_ticks is cleared, so its time stays in the level's:
        // 200 ticks lost and 412 more to win store 612.
        if (settled.ending != WIN) {
            return;
        }
        // Once spoiled, a run stays so. The last test catches a run that did not begin at the
        // first level: winning zero-based level 3 with no time stored compares 3 with 0. It must
        // come before push_back, which changes the size.
        spoiled = spoiled || run.level_skipped || run.assists.Any() ||
                  settled.level != static_cast<int>(mine.ticks.size());
        mine.ticks.push_back(level_ticks);
        level_ticks = 0;
        if (settled.last) {
            Store();
        }
    };
    return listener;
}

// `best` is not updated here, so TotalText still compares with the run loaded at the start.
void SplitsKeeper::Store() {
    if (spoiled || path.empty() || !refused.empty()) {
        return;
    }
    MakeFoldersFor(path);
    // Compared with the file as it is now, the folder locked: another copy of
    // the game may have kept a faster run since this one began.
    FolderLock lock(path);
    SplitsRead now = LoadSplits(path);
    if (!now.error.empty()) {
        std::fprintf(stderr, "infamy: %s; the best run's splits are not kept\n", now.error.c_str());
        return;
    }
    Splits kept = now.splits.levels == levels ? now.splits : Splits();
    // Times for other levels were replaced by an empty list above, so the sizes differ and this
    // run is stored. At equal sizes a tie keeps the old file.
    bool better = kept.ticks.size() != mine.ticks.size() || mine.Total() < kept.Total();
    if (!better) {
        return;
    }
    std::string why;
    if (!ReplaceFile(path, SplitsText(mine), why)) {
        std::fprintf(stderr, "infamy: %s: cannot be written: %s; the best run's splits are not kept\n",
                     path.c_str(), why.c_str());
    }
}

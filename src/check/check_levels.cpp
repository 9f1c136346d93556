// The level list and the maps it names: tiles, the level records, and what each
// map's colours make of a level (start, targets and the floors under them).
#include "check/checks.h"
#include "check/level_rules.h"

#include "levels/acts.h"

#include "levels/levels.h"
#include "levels/list_layout.h"
#include "levels/names.h"
#include "packs/pack.h"
#include "teaching/hints.h"

#include <map>
#include <set>
#include <unistd.h>

namespace {

// Checks a level list with the tiles and maps it names, for the data folder or for a pack.
// CheckLevels opens the list and hands it to a ListChecker, which goes through tiles, count and
// records in that order, because maps are judged by the middle tile's size and the records are
// walked by the count. Judgements on maps, kill counts and time limits come back as findings,
// which Tell turns into report lines. The level count and tile size left by the walk then go to
// the checks of the acts, names and hints files.
const char* const LIST_FILE = LEVEL_LIST;

// Tells each finding as one of `file` at `line` (0: the file alone).
void Tell(const std::vector<Finding>& findings, const std::string& file, int line,
          Report& report) {
    for (const Finding& f : findings) {
        if (f.error) {
            report.Error(file, line, f.text);
        } else {
            report.Warning(file, line, f.text);
        }
    }
}

MapFacts CheckMap(const std::string& name, BITMAP* map, int tile_width, int tile_height,
                  Report& report) {
    std::vector<Finding> findings;
    MapFacts facts = MapFindings(map, tile_width, tile_height, TargetFigures::Load(), findings);
    Tell(findings, name, 0, report);
    return facts;
}

// One walk over one list. The caller makes sure that the words were read and are not empty, then
// calls Run once and reads `levels`, `tile_width` and `tile_height`, which keep -1 and 0 for
// whatever the walk could not learn. A copy must not be made: its `in` would still refer to the
// first object's words.
class ListChecker {
  public:
    Report& report;
    Images& images;
    // The pack whose list this is, or null for the data folder's.
    const Pack* pack;
    // Must stay declared before `in`, which is bound to its words: members are initialised in the
    // order of their declaration.
    ListLayout list;
    // The words past the count, walked in order: after a number that is
    // missing the next level is read from the word that stands in its place.
    TokenFile& in;
    int tile_width = 0; // 0 while the middle tile is unknown
    int tile_height = 0;
    // By name as the list writes it, so a map that several levels share is loaded and has its
    // findings told once.
    std::map<std::string, MapFacts> maps;

    ListChecker(Report& r, Images& i, const Pack* p)
        : report(r), images(i), pack(p), list(Path(p, LIST_FILE)), in(list.words) {}

    // Where the list's file `name` is: a pack's in its folder, the data
    // folder's in the working directory.
    static std::string Path(const Pack* pack, const std::string& name) {
        return pack != nullptr ? pack->File(name) : name;
    }

    // Why a pack's list may not name `name`; empty for the data folder's.
    std::string Refused(const std::string& name) const {
        if (pack == nullptr) {
            return "";
        }
        PackFileJudgement judged = JudgePackFile(*pack, name);
        // A missing file is told as the game's own list tells it.
        return judged.fault == PackFileFault::MISSING ? "" : judged.problem;
    }

    // False when the list ends before the tiles are all named.
    bool Tiles() {
        const int MIN_TILE_WIDTH = 2;
        // Targets fall at up to 15 pixels a tick; a lower tile lets a standing
        // target sink past its floor's top row.
        const int MIN_TILE_HEIGHT = 16;
        // A refused or unloadable tile is reported and the loop goes on, so one run tells of all
        // three roles. Only a missing name stops it, as the words after it are missing too.
        for (int t = 0; t < LIST_TILES; ++t) {
            const std::string role = TILE_ROLES[t];
            if (list.Tile(t) == nullptr) {
                report.Error(LIST_FILE, in.last_line,
                             role + " tile name is missing at the end of the file");
                return false;
            }
            const Token& name = *list.Tile(t);
            std::string what = role + " tile " + Quoted(name.text);
            std::string refused = Refused(name.text);
            if (!refused.empty()) {
                report.Error(LIST_FILE, name.line, what + " " + refused);
                continue;
            }
            const ImageResult& tile = images.Check(Path(pack, name.text));
            if (!tile.ok) {
                report.Error(LIST_FILE, name.line, what + " " + tile.problem);
                continue;
            }
            // Only the middle tile's size is kept. If that tile was refused or did not load, one
            // of the steps above has already left the loop body and the size stays 0, meaning
            // unknown.
            if (t != MIDDLE_TILE) {
                continue;
            }
            tile_width = tile.w;
            tile_height = tile.h;
            // A size below the minimum is reported but kept, so the maps are still checked with
            // it. A tile 1 wide and 10 high gets both messages.
            if (tile.w < MIN_TILE_WIDTH) {
                report.Error(LIST_FILE, name.line,
                             what + " is " + std::to_string(tile.w) +
                                 " pixel wide, but tiles must be at least 2 pixels wide");
            }
            if (tile.h < MIN_TILE_HEIGHT) {
                report.Warning(LIST_FILE, name.line,
                               what + " is " + std::to_string(tile.h) +
                                   " pixels high: below 16, targets may sink through floors");
            }
        }
        return true;
    }

    // The level count, or -1 when there is none to go by.
    int Count() {
        if (list.CountWord() == nullptr) {
            report.Error(LIST_FILE, in.last_line, "level count is missing at the end of the file");
            return -1;
        }
        const Token& word = *list.CountWord();
        // Record() takes its words from here on, so this has to happen before the first record is
        // read. Tiles and count are looked up by their place in the layout instead.
        in.next = ListLayout::FIRST_RECORD;
        int count;
        if (!ParseInt(word.text, count)) {
            report.Error(LIST_FILE, word.line, "level count " + NotANumber(word.text));
            return -1;
        }
        if (count < 0) {
            report.Error(LIST_FILE, word.line, "level count " + word.text + " is below 0");
            return -1;
        }
        // Zero is still a count, not a failure: Run then reads no record, and any words left over
        // are reported as ignored text.
        if (count == 0) {
            report.Warning(LIST_FILE, word.line, "level count is 0: there is nothing to play");
        }
        return count;
    }

    // Gives the facts of map `name`, loading and checking it at its first mention. A map that
    // failed is remembered too: if levels 1 and 4 name the same broken map, level 1 gets the full
    // reason and level 4 only that it does not load.
    const MapFacts& Map(const std::string& name, int line, const std::string& level) {
        auto found = maps.find(name);
        if (found != maps.end()) {
            if (!found->second.loaded) {
                report.Error(LIST_FILE, line, level + ": map " + Quoted(name) + " does not load");
            }
            return found->second;
        }
        std::string problem = Refused(name);
        // The name is judged before anything is loaded, so a refused one is not opened. From here
        // a null `map` means failure, with the reason in `problem`.
        BITMAP* map = problem.empty() ? Images::Load(Path(pack, name), problem) : nullptr;
        if (map != nullptr && pack != nullptr) {
            problem = PackMapProblem(map->w, map->h);
            if (!problem.empty()) {
                // A pack's map outside the bounds is freed here and set to null, which leads to
                // the error below and keeps it from being freed a second time after CheckMap.
                destroy_bitmap(map);
                map = nullptr;
            }
        }
        MapFacts facts;
        if (map == nullptr) {
            report.Error(LIST_FILE, line, level + ": map " + Quoted(name) + " " + problem);
        } else {
            facts = CheckMap(name, map, tile_width, tile_height, report);
            destroy_bitmap(map);
        }
        // Returns the entry in `maps`, not the local. It stays valid while later maps are added,
        // since std::map does not move its entries.
        return maps[name] = facts;
    }

    // False when the list ends inside the record.
    bool Record(int i, int count) {
        std::string level = "level " + std::to_string(i);
        if (in.AtEnd()) {
            report.Error(LIST_FILE, in.last_line,
                         level + " of " + std::to_string(count) +
                             " is missing: the file ends before its map name");
            return false;
        }
        const Token& name = in.Take();
        const MapFacts& facts = Map(name.text, name.line, level);
        int kills = 0, kills_line = 0;
        NumberRead read_kills =
            TakeNumber(in, LIST_FILE, level + ": kill count", report, kills, kills_line);
        // With `a.bmp b.bmp 5 60`, level 1 has no kill count: b.bmp is left unread, this returns
        // true, and level 2 starts at b.bmp.
        if (read_kills == MISSING) {
            // The time limit is missing with it.
            return !in.AtEnd();
        }
        int time = 0, time_line = 0;
        NumberRead read_time =
            TakeNumber(in, LIST_FILE, level + ": time limit", report, time, time_line);
        // TakeNumber has already reported a number it could not read, so only those it got are
        // judged. A bad kill count does not keep the time limit from being judged.
        if (read_kills == GOT) {
            Kills(level, name.text, kills, kills_line, facts);
        }
        if (read_time == GOT) {
            Time(level, name.text, time, time_line, facts);
        }
        // A missing time limit with words left means the next record starts there. At the end of
        // the file the walk stops, so the next level is not reported as missing as well.
        return !(read_time == MISSING && in.AtEnd());
    }

    void Kills(const std::string& level, const std::string& map, int kills, int line,
               const MapFacts& facts) {
        std::vector<Finding> findings;
        KillsFindings(level, map, kills, facts, findings);
        Tell(findings, LIST_FILE, line, report);
    }

    void Time(const std::string& level, const std::string& map, int time, int line,
              const MapFacts& facts) {
        std::vector<Finding> findings;
        // `tile_width` is still 0 here when the middle tile did not load.
        TimeFindings(level, map, time, tile_width, facts, findings);
        Tell(findings, LIST_FILE, line, report);
    }

    // The levels the list holds, once its count is read.
    int levels = -1;

    void Run() {
        if (!Tiles()) {
            return;
        }
        int count = Count();
        if (count < 0) {
            return;
        }
        // Set before the records are walked, so a list that breaks off later still gives its count
        // to the checks of the files beside it.
        levels = count;
        for (int i = 1; i <= count; ++i) {
            // Stops the walk at the first record past the limit, however large the count claims to
            // be. If the words have run out, Record tells of the missing level instead.
            if (i > MAX_LEVELS && !in.AtEnd()) {
                report.Error(LIST_FILE, in.Peek().line,
                             "more than " + std::to_string(MAX_LEVELS) +
                                 " levels: the game refuses the list");
                return;
            }
            if (!Record(i, count)) {
                return;
            }
        }
        if (!in.AtEnd()) {
            report.Warning(LIST_FILE, in.Peek().line,
                           "text after the last level record is ignored by the game: " +
                               Quoted(in.Peek().text));
        }
    }
};

} // namespace

void CheckLevels(Report& report, Images& images, const Pack* pack) {
    PackFileJudgement refused =
        pack != nullptr ? JudgePackFile(*pack, LIST_FILE) : PackFileJudgement();
    // A missing list is let through to the IsFile check below, which words it the same way for a
    // pack and for the data folder.
    if (!refused.problem.empty() && refused.fault != PackFileFault::MISSING) {
        report.Error(LIST_FILE, 0, refused.problem);
        return;
    }
    std::string list = ListChecker::Path(pack, LIST_FILE);
    if (!IsFile(list)) {
        report.Error(LIST_FILE, 0, NotAFile(list, "the game reads its levels from it"));
        return;
    }
    ListChecker checker(report, images, pack);
    if (!checker.in.refused.empty()) {
        report.Error(LIST_FILE, 0, checker.in.refused);
        return;
    }
    if (checker.in.tokens.empty()) {
        report.Error(LIST_FILE, 1, "is empty: it must name three tiles and the levels");
        return;
    }
    checker.Run();
    // These run even when the walk stopped early, and decide by the values it left whether they
    // have enough to go by.
    CheckActs(report, ListChecker::Path(pack, ACTS_FILE), checker.levels, checker.tile_width,
              checker.tile_height);
    CheckLevelNames(report, ListChecker::Path(pack, LEVEL_NAMES_FILE), checker.levels);
    CheckHints(report, ListChecker::Path(pack, HINTS_FILE), checker.levels);
}

// The file is optional, so its absence is no problem. Findings carry the plain HINTS_FILE name,
// while `file` is the path to read, which for a pack lies in its folder.
void CheckHints(Report& report, const std::string& file, int levels) {
    if (!IsFile(file)) {
        return;
    }
    if (levels < 0) {
        report.Note(HINTS_FILE, 0, "not checked: the level list does not read");
        return;
    }
    HintPlaces hints;
    if (!hints.Read(file, levels).empty()) {
        report.Error(HINTS_FILE, hints.error_line,
                     hints.error_what + "; the game gives no hints");
    }
}

void CheckActs(Report& report, const std::string& file, int levels, int tile_width,
               int tile_height) {
    if (!IsFile(file)) {
        return;
    }
    // Acts need the tile size as well as the count, so a middle tile that did not load also leaves
    // them unchecked.
    if (levels < 0 || tile_width == 0) {
        report.Note(ACTS_FILE, 0, "not checked: the level list does not read");
        return;
    }
    Acts acts;
    if (acts.Read(file, levels, tile_width, tile_height).empty()) {
        return;
    }
    report.Error(ACTS_FILE, acts.error_line,
                 acts.error_what + ": the game shows the levels without their acts");
}
void CheckLevelNames(Report& report, const std::string& file, int levels) {
    if (!IsFile(file)) {
        return;
    }
    if (levels < 0) {
        report.Note(LEVEL_NAMES_FILE, 0, "not checked: the level list does not read");
        return;
    }
    LevelNames names;
    // Read returns an empty text on success. Otherwise the line and the wording come from the
    // reader's error fields.
    if (!names.Read(file, levels).empty()) {
        report.Error(LEVEL_NAMES_FILE, names.error_line,
                     names.error_what + "; the game tells the levels by their numbers alone");
    }
}

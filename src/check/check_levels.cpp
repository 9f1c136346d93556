// The level list and the maps it names: tiles, the level records, and what each
// map's colours make of a level (start, targets and the floors under them).
#include "check/checks.h"

#include "levels/acts.h"

#include "levels/levels.h"
#include "packs/pack.h"
#include "player/player.h"

#include <set>

namespace {

const char* const LIST_FILE = LEVEL_LIST;

// What a level record needs to know of its map.
class MapFacts {
  public:
    bool loaded = false;
    int targets = 0;
    // How far the floor the start drops onto runs behind the player's feet,
    // in pixels; -1 when the start has no wall below it.
    int ground_behind = -1;
};

bool WallBelow(BITMAP* map, int cx, int cy) {
    const int black = makecol(0, 0, 0);
    for (int y = cy + 1; y < map->h; ++y) {
        if (getpixel(map, cx, y) == black) {
            return true;
        }
    }
    return false;
}

std::string Cell(int cx, int cy) {
    return "cell (" + std::to_string(cx) + ", " + std::to_string(cy) + ")";
}

// The player stands on a line 100 pixels wide around its feet, which start at
// the start cell's left edge; columns are found by truncating division, as the
// game's wall test does, so x just left of 0 still tests column 0.
bool FloorUnderStart(BITMAP* map, int cx, int cy, int tile_width) {
    const int HALF_SPAN = 50;
    if (tile_width <= 0) {
        return WallBelow(map, cx, cy);
    }
    std::set<int> columns;
    for (int x = cx * tile_width - HALF_SPAN; x < cx * tile_width + HALF_SPAN; ++x) {
        columns.insert(x / tile_width);
    }
    for (int column : columns) {
        if (WallBelow(map, column, cy)) {
            return true;
        }
    }
    return false;
}

// The floor under the start cell reaches this far left of the player's feet,
// which stand on the cell's left edge: a conservative bound, since the feet
// line is 100 px wide. -1 when no wall is below the start.
int GroundBehindStart(BITMAP* map, int cx, int cy, int tile_width) {
    const int black = makecol(0, 0, 0);
    for (int y = cy + 1; y < map->h; ++y) {
        if (getpixel(map, cx, y) == black) {
            int first = cx;
            while (first > 0 && getpixel(map, first - 1, y) == black) {
                --first;
            }
            return (cx - first) * tile_width;
        }
    }
    return -1;
}

// Colours are compared as the game compares them: the map was converted to the
// 16-bit format when it loaded, and makecol gives the same format.
MapFacts CheckMap(const std::string& name, BITMAP* map, int tile_width, int tile_height,
                  Report& report) {
    const int red = CellColour(START);
    MapFacts facts;
    facts.loaded = true;
    // Counted the game's way first: a map it refuses is not looked into
    // target by target, which could take hours.
    long targets = Levels::CountTargets(map);
    if (targets > MAX_TARGETS) {
        report.Error(name, 0,
                     "has " + std::to_string(targets) + " targets, more than the " +
                         std::to_string(MAX_TARGETS) + " the game plays: it refuses the list");
        facts.targets = static_cast<int>(targets);
        return facts;
    }
    int starts = 0, start_x = 0, start_y = 0;
    for (int cy = 0; cy < map->h; ++cy) {
        for (int cx = 0; cx < map->w; ++cx) {
            int pix = getpixel(map, cx, cy);
            if (pix == red) {
                if (starts++ == 0) {
                    start_x = cx;
                    start_y = cy;
                }
                continue;
            }
            for (CellKind target : TARGET_KINDS) {
                const LegendEntry& kind = LEGEND[target];
                if (pix != kind.Colour()) {
                    continue;
                }
                ++facts.targets;
                if (!WallBelow(map, cx, cy)) {
                    report.Error(name, 0,
                                 std::string(kind.name) + " at " + Cell(cx, cy) +
                                     " has no wall below it in its column: it falls for ever");
                }
                break;
            }
        }
    }
    if (starts == 0) {
        report.Error(name, 0, "has no start: no red (255, 0, 0) cell");
        return facts;
    }
    if (starts > 1) {
        report.Warning(name, 0,
                       std::to_string(starts) + " red start cells, and only the first, at " +
                           Cell(start_x, start_y) + ", counts");
    }
    if (!FloorUnderStart(map, start_x, start_y, tile_width)) {
        report.Warning(name, 0,
                       "the start at " + Cell(start_x, start_y) +
                           " has no wall anywhere below it: the player falls into the abyss");
    }
    facts.ground_behind = GroundBehindStart(map, start_x, start_y, tile_width);
    CheckTargetsInReach(name, map, tile_width, tile_height, report);
    return facts;
}

class ListChecker {
  public:
    Report& report;
    Images& images;
    // The pack whose list this is, or null for the data folder's.
    const Pack* pack;
    TokenFile in;
    int tile_width = 0; // 0 while the middle tile is unknown
    int tile_height = 0;
    std::map<std::string, MapFacts> maps;

    ListChecker(Report& r, Images& i, const Pack* p)
        : report(r), images(i), pack(p), in(Path(p, LIST_FILE)) {}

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
        std::string problem = PackFileProblem(*pack, name);
        // A missing file is told as the game's own list tells it.
        return problem == "is missing" ? "" : problem;
    }

    // False when the list ends before the tiles are all named.
    bool Tiles() {
        const int MIN_TILE_WIDTH = 2;
        // Targets fall at up to 15 pixels a tick; a lower tile lets a standing
        // target sink past its floor's top row.
        const int MIN_TILE_HEIGHT = 16;
        for (const char* role : {"left", "middle", "right"}) {
            if (in.AtEnd()) {
                report.Error(LIST_FILE, in.last_line,
                             std::string(role) + " tile name is missing at the end of the file");
                return false;
            }
            const Token& name = in.Take();
            std::string what = std::string(role) + " tile " + Quoted(name.text);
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
            if (std::string(role) != "middle") {
                continue;
            }
            tile_width = tile.w;
            tile_height = tile.h;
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
        if (in.AtEnd()) {
            report.Error(LIST_FILE, in.last_line, "level count is missing at the end of the file");
            return -1;
        }
        const Token& word = in.Take();
        int count;
        if (!ParseInt(word.text, count)) {
            report.Error(LIST_FILE, word.line, "level count " + NotANumber(word.text));
            return -1;
        }
        if (count < 0) {
            report.Error(LIST_FILE, word.line, "level count " + word.text + " is below 0");
            return -1;
        }
        if (count == 0) {
            report.Warning(LIST_FILE, word.line, "level count is 0: there is nothing to play");
        }
        return count;
    }

    const MapFacts& Map(const std::string& name, int line, const std::string& level) {
        auto found = maps.find(name);
        if (found != maps.end()) {
            if (!found->second.loaded) {
                report.Error(LIST_FILE, line, level + ": map " + Quoted(name) + " does not load");
            }
            return found->second;
        }
        std::string problem = Refused(name);
        BITMAP* map = problem.empty() ? Images::Load(Path(pack, name), problem) : nullptr;
        if (map != nullptr && pack != nullptr) {
            problem = PackMapProblem(map->w, map->h);
            if (!problem.empty()) {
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
        if (read_kills == MISSING) {
            // The time limit is missing with it.
            return !in.AtEnd();
        }
        int time = 0, time_line = 0;
        NumberRead read_time =
            TakeNumber(in, LIST_FILE, level + ": time limit", report, time, time_line);
        if (read_kills == GOT) {
            Kills(level, name.text, kills, kills_line, facts);
        }
        if (read_time == GOT && time <= 0) {
            report.Error(LIST_FILE, time_line,
                         level + ": time limit " + std::to_string(time) +
                             " is not above 0 seconds: the time is up at once");
        } else if (read_time == GOT) {
            GroundBehind(level, name.text, time, time_line, facts);
        }
        return !(read_time == MISSING && in.AtEnd());
    }

    void Kills(const std::string& level, const std::string& map, int kills, int line,
               const MapFacts& facts) {
        if (kills <= 0) {
            report.Warning(LIST_FILE, line,
                           level + ": kill count " + std::to_string(kills) +
                               " is met at once: the level is won as it starts");
        } else if (facts.loaded && kills > facts.targets) {
            report.Error(LIST_FILE, line,
                         level + " needs " + std::to_string(kills) + " kills but map " +
                             Quoted(map) + " has only " + std::to_string(facts.targets) +
                             (facts.targets == 1 ? " target" : " targets") + ": it cannot be won");
        }
    }

    // Nothing slows the player but recoil, so a newcomer who stands and fires
    // drifts back for the whole level: the start needs ground behind it for
    // the fastest drift over the time limit and the second in which it runs
    // out.
    void GroundBehind(const std::string& level, const std::string& map, int time, int line,
                      const MapFacts& facts) {
        const int TICKS_PER_SECOND = 60;
        const int push = static_cast<int>(-Player::LEFT_LIMIT);
        // The game refuses tiles narrower than 2 pixels before it plays a map.
        if (!facts.loaded || facts.ground_behind < 0 || tile_width < 2) {
            return;
        }
        long needed = static_cast<long>(push) * TICKS_PER_SECOND * (time + 1);
        if (needed <= facts.ground_behind) {
            return;
        }
        long cells = (needed - facts.ground_behind + tile_width - 1) / tile_width;
        report.Warning(LIST_FILE, line,
                       level + ": firing from a standstill, recoil can push the player off the "
                               "start's floor in map " +
                           Quoted(map) + " within the " + std::to_string(time) +
                           " s limit: it has " + std::to_string(facts.ground_behind) +
                           " px of floor behind the start, " + std::to_string(needed) +
                           " px are needed (" + std::to_string(cells) + " cells more)");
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
        levels = count;
        for (int i = 1; i <= count; ++i) {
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
    std::string refused = pack != nullptr ? PackFileProblem(*pack, LIST_FILE) : "";
    if (!refused.empty() && refused != "is missing") {
        report.Error(LIST_FILE, 0, refused);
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
    CheckActs(report, ListChecker::Path(pack, ACTS_FILE), checker.levels, checker.tile_width,
              checker.tile_height);
}

void CheckActs(Report& report, const std::string& file, int levels, int tile_width,
               int tile_height) {
    if (!IsFile(file)) {
        return;
    }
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

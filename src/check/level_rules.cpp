// The rules a level is held to: its map's start, floors and targets, which
// targets a shot can reach, and its record's kill count and time limit.
#include "check/level_rules.h"

#include "check/checks.h"
#include "levels/levels.h"
#include "player/player.h"

#include <algorithm>
#include <set>

namespace {

void Add(std::vector<Finding>& findings, bool error, int cx, int cy, const std::string& text) {
    Finding f;
    f.error = error;
    f.cx = cx;
    f.cy = cy;
    f.text = text;
    findings.push_back(f);
}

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
    const int FEET_HALF_SPAN = 50;
    if (tile_width <= 0) {
        return WallBelow(map, cx, cy);
    }
    std::set<int> columns;
    for (int x = cx * tile_width - FEET_HALF_SPAN; x < cx * tile_width + FEET_HALF_SPAN; ++x) {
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

TargetFigures::Figure ReadFigure(const std::string& anim) {
    TargetFigures::Figure figure;
    TokenFile in(anim);
    int count = 0;
    if (in.AtEnd() || !ParseInt(in.Take().text, count) || count < 1) {
        return figure;
    }
    for (int i = 0; i < count; ++i) {
        if (in.AtEnd()) {
            return figure;
        }
        std::string problem;
        BITMAP* frame = Images::Load(in.Take().text, problem);
        if (frame == nullptr || in.AtEnd()) {
            if (frame != nullptr) {
                destroy_bitmap(frame);
            }
            return figure;
        }
        in.Take();
        const int mask = makecol(255, 0, 255);
        figure.w = std::max(figure.w, frame->w);
        if (static_cast<int>(figure.seen_at.size()) < frame->h) {
            figure.seen_at.resize(frame->h, false);
        }
        for (int y = 0; y < frame->h; ++y) {
            for (int x = 0; x < frame->w && !figure.seen_at[frame->h - 1 - y]; ++x) {
                if (getpixel(frame, x, y) != mask) {
                    figure.seen_at[frame->h - 1 - y] = true;
                }
            }
        }
        destroy_bitmap(frame);
    }
    figure.known = true;
    return figure;
}

// Where shots leave the player, from the feet, and how they fly: about level,
// to the right, up to 580 px beyond the muzzle at top speed.
const int MUZZLE_AHEAD = 94;
const int MUZZLE_HEIGHT = 250;
const int SHOT_RANGE = 580;
// A jump at top speed lifts the feet, and the muzzle with them, about 165 px
// and carries the player about 20 cells; the feet line reaches 50 px to each
// side, so the player stands until 50 px past a ledge.
const int JUMP_HEIGHT = 165;
const int JUMP_CELLS = 20;
const int HALF_SPAN = 50;
// The view keeps the feet 400 px from either side, 450 px from the top and
// 150 px from the bottom.
const int VIEW_HALF_WIDTH = 400;
const int VIEW_ABOVE = 450;
const int VIEW_BELOW = 150;

// A horizontal run of wall cells that nothing stands in: a floor.
class Floor {
  public:
    int row, first, end; // cells [first, end) of the row
};

bool IsWall(BITMAP* map, int cx, int cy) {
    return getpixel(map, cx, cy) == CellColour(WALL);
}

std::vector<Floor> Floors(BITMAP* map) {
    std::vector<Floor> floors;
    for (int cy = 0; cy < map->h; ++cy) {
        for (int cx = 0; cx < map->w;) {
            if (!IsWall(map, cx, cy) || IsWall(map, cx, cy - 1)) {
                ++cx;
                continue;
            }
            Floor f{cy, cx, cx};
            while (f.end < map->w && IsWall(map, f.end, cy) && !IsWall(map, f.end, cy - 1)) {
                ++f.end;
            }
            floors.push_back(f);
            cx = f.end;
        }
    }
    return floors;
}

// The floor that a body dropped at the top of cell (cx, cy) lands on, or -1.
int FloorBelow(const std::vector<Floor>& floors, int cx, int cy) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(floors.size()); ++i) {
        const Floor& f = floors[i];
        if (f.row > cy && f.first <= cx && cx < f.end && (best < 0 || f.row < floors[best].row)) {
            best = i;
        }
    }
    return best;
}

// Generous on purpose: every floor the player might get onto from the floors
// already reached, by running off their right end onto anything lower that
// goes on past it, or by a jump onto a floor up to a jump's height higher and
// a jump's length on.
std::vector<bool> Reachable(const std::vector<Floor>& floors, int start, int tile_height) {
    std::vector<bool> reached(floors.size(), false);
    if (start < 0) {
        return reached;
    }
    const int jump_rows = JUMP_HEIGHT / tile_height;
    std::vector<int> todo = {start};
    reached[start] = true;
    while (!todo.empty()) {
        const Floor from = floors[todo.back()];
        todo.pop_back();
        for (size_t i = 0; i < floors.size(); ++i) {
            const Floor& to = floors[i];
            // A lower floor is met past the end of this one; a higher one (or
            // one across a pit) by a jump from anywhere on it.
            bool by_falling = to.row > from.row && to.end >= from.end;
            bool by_jumping = to.row <= from.row && to.row >= from.row - jump_rows &&
                              to.end > from.first && to.first <= from.end + JUMP_CELLS;
            if (!reached[i] && (by_falling || by_jumping)) {
                reached[i] = true;
                todo.push_back(static_cast<int>(i));
            }
        }
    }
    return reached;
}

struct Kind {
    int colour;
    const char* name;
    const TargetFigures::Figure& figure;
    bool walks;
};


} // namespace

TargetFigures TargetFigures::Load() {
    TargetFigures figures;
    figures.troll = ReadFigure(TROLL_ANIM);
    figures.child = ReadFigure(CHILD_ANIM);
    figures.old = ReadFigure(OLD_ANIM);
    return figures;
}

void TargetsInReachFindings(BITMAP* map, int tile_width, int tile_height,
                            const TargetFigures& figures, std::vector<Finding>& findings) {
    // The game refuses tiles narrower than 2 pixels before it plays a map.
    if (tile_width < 2 || tile_height <= 0) {
        return;
    }
    const Kind kinds[] = {{CellColour(TROLL), LEGEND[TROLL].name, figures.troll, true},
                          {CellColour(CHILD), LEGEND[CHILD].name, figures.child, true},
                          {CellColour(OLD_MAN), LEGEND[OLD_MAN].name, figures.old, false}};
    std::vector<Floor> floors = Floors(map);
    int start = -1;
    for (int cy = 0; cy < map->h && start < 0; ++cy) {
        for (int cx = 0; cx < map->w; ++cx) {
            if (getpixel(map, cx, cy) == CellColour(START)) {
                start = FloorBelow(floors, cx, cy);
                break;
            }
        }
    }
    std::vector<bool> reached = Reachable(floors, start, tile_height);
    for (const Kind& kind : kinds) {
        const TargetFigures::Figure& figure = kind.figure;
        if (!figure.known) {
            continue;
        }
        const int height = static_cast<int>(figure.seen_at.size());
        for (int cy = 0; cy < map->h; ++cy) {
            for (int cx = 0; cx < map->w; ++cx) {
                if (getpixel(map, cx, cy) != kind.colour) {
                    continue;
                }
                int stand = FloorBelow(floors, cx, cy);
                if (stand < 0) {
                    continue; // it falls for ever: reported elsewhere
                }
                const Floor& home = floors[stand];
                // Walkers go from end to end of their floor; old men stay.
                int left = kind.walks ? home.first * tile_width : cx * tile_width + tile_width / 2;
                int right = kind.walks ? home.end * tile_width : left;
                int feet = home.row * tile_height;
                bool seen = false, shot = false;
                for (size_t i = 0; i < floors.size(); ++i) {
                    if (!reached[i]) {
                        continue;
                    }
                    const Floor& f = floors[i];
                    int player_left = f.first * tile_width - HALF_SPAN;
                    int player_right = f.end * tile_width + HALF_SPAN;
                    int player_feet = f.row * tile_height;
                    seen = seen || (right + figure.w / 2 > player_left - VIEW_HALF_WIDTH &&
                                    left - figure.w / 2 < player_right + VIEW_HALF_WIDTH &&
                                    feet > player_feet - VIEW_ABOVE &&
                                    feet - height < player_feet + VIEW_BELOW);
                    bool in_range = right + figure.w / 2 > player_left + MUZZLE_AHEAD &&
                                    left - figure.w / 2 < player_right + MUZZLE_AHEAD + SHOT_RANGE;
                    // The shot's height above the target's feet, standing and
                    // at every point of a jump.
                    int low = MUZZLE_HEIGHT - (player_feet - feet);
                    for (int h = std::max(0, low);
                         in_range && !shot && h < height && h <= low + JUMP_HEIGHT; ++h) {
                        shot = figure.seen_at[h];
                    }
                }
                if (seen && !shot) {
                    Add(findings, false, cx, cy,
                        std::string(kind.name) + " at cell (" + std::to_string(cx) + ", " +
                            std::to_string(cy) +
                            ") is in view of floors the player can reach but can be "
                            "shot from none of them: shots leave " +
                            std::to_string(MUZZLE_HEIGHT) + " px above the player's feet");
                }
            }
        }
    }
}

namespace {

// Colours are compared as the game compares them: the map was converted to the
// 16-bit format when it loaded, and makecol gives the same format.
} // namespace

MapFacts MapFindings(BITMAP* map, int tile_width, int tile_height, const TargetFigures& figures,
                     std::vector<Finding>& findings) {
    const int red = CellColour(START);
    MapFacts facts;
    facts.loaded = true;
    // Counted the game's way first: a map it refuses is not looked into
    // target by target, which could take hours.
    long targets = Levels::CountTargets(map);
    if (targets > MAX_TARGETS) {
        Add(findings, true, -1, -1,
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
                    Add(findings, true, cx, cy,
                        std::string(kind.name) + " at " + Cell(cx, cy) +
                                     " has no wall below it in its column: it falls for ever");
                }
                break;
            }
        }
    }
    if (starts == 0) {
        Add(findings, true, -1, -1, "has no start: no red (255, 0, 0) cell");
        return facts;
    }
    if (starts > 1) {
        Add(findings, false, start_x, start_y,
            std::to_string(starts) + " red start cells, and only the first, at " +
                           Cell(start_x, start_y) + ", counts");
    }
    if (!FloorUnderStart(map, start_x, start_y, tile_width)) {
        Add(findings, false, start_x, start_y,
            "the start at " + Cell(start_x, start_y) +
                           " has no wall anywhere below it: the player falls into the abyss");
    }
    facts.ground_behind = GroundBehindStart(map, start_x, start_y, tile_width);
    facts.start_x = start_x;
    facts.start_y = start_y;
    TargetsInReachFindings(map, tile_width, tile_height, figures, findings);
    return facts;
}


void KillsFindings(const std::string& level, const std::string& map, int kills,
                   const MapFacts& facts, std::vector<Finding>& findings) {
    if (kills <= 0) {
        Add(findings, false, -1, -1,
            level + ": kill count " + std::to_string(kills) +
                " is met at once: the level is won as it starts");
    } else if (facts.loaded && kills > facts.targets) {
        Add(findings, true, -1, -1,
            level + " needs " + std::to_string(kills) + " kills but map " + Quoted(map) +
                " has only " + std::to_string(facts.targets) +
                (facts.targets == 1 ? " target" : " targets") + ": it cannot be won");
    }
}

// Nothing slows the player but recoil, so a newcomer who stands and fires
// drifts back for the whole level: the start needs ground behind it for the
// fastest drift over the time limit and the second in which it runs out.
void TimeFindings(const std::string& level, const std::string& map, int time, int tile_width,
                  const MapFacts& facts, std::vector<Finding>& findings) {
    if (time <= 0) {
        Add(findings, true, -1, -1,
            level + ": time limit " + std::to_string(time) +
                " is not above 0 seconds: the time is up at once");
        return;
    }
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
    Add(findings, false, facts.start_x, facts.start_y,
        level + ": firing from a standstill, recoil can push the player off the start's floor "
                "in map " +
            Quoted(map) + " within the " + std::to_string(time) + " s limit: it has " +
            std::to_string(facts.ground_behind) + " px of floor behind the start, " +
            std::to_string(needed) + " px are needed (" + std::to_string(cells) + " cells more)");
}

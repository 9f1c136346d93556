// Targets in plain view that no shot can reach: which floors the player can
// get onto from the start, which targets each floor shows, and at what
// heights a shot fired from it crosses each target's figure.
#include "check/checks.h"

#include <algorithm>
#include <vector>

namespace {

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

// The heights above its feet at which a figure shows a visible pixel in some
// frame of its animation; unknown when the animation or a frame is broken.
class Figure {
  public:
    bool known = false;
    int w = 0;
    std::vector<bool> seen_at; // by height in pixels above the feet
};

Figure ReadFigure(const std::string& anim) {
    Figure figure;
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
    const char* anim;
    bool walks;
};

} // namespace

void CheckTargetsInReach(const std::string& name, BITMAP* map, int tile_width, int tile_height,
                         Report& report) {
    // The game refuses tiles narrower than 2 pixels before it plays a map.
    if (tile_width < 2 || tile_height <= 0) {
        return;
    }
    const Kind kinds[] = {{CellColour(TROLL), LEGEND[TROLL].name, TROLL_ANIM, true},
                          {CellColour(CHILD), LEGEND[CHILD].name, CHILD_ANIM, true},
                          {CellColour(OLD_MAN), LEGEND[OLD_MAN].name, OLD_ANIM, false}};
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
        Figure figure = ReadFigure(kind.anim);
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
                    report.Warning(name, 0,
                                   std::string(kind.name) + " at cell (" + std::to_string(cx) +
                                       ", " + std::to_string(cy) +
                                       ") is in view of floors the player can reach but can be "
                                       "shot from none of them: shots leave " +
                                       std::to_string(MUZZLE_HEIGHT) +
                                       " px above the player's feet");
                }
            }
        }
    }
}

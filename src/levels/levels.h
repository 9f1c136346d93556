// The level set: the level list, the level maps with their colour code, the
// wall test, the player's start, the targets' spawning and walking, and level drawing.
#pragma once

#include "anim/anim.h"
#include "anim/pixels.h"
#include "core/bitmap.h"
#include "core/clocks.h"
#include "core/datafiles.h"
#include "core/fatal.h"
#include "core/frame.h"
#include "core/random.h"
#include "core/vec2.h"
#include "levels/acts.h"
#include "levels/legend.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

// Whether spawning on this thread traces each figure on standard output, as
// the game does; a thread that plays runs by hand beside the game (a search,
// the replays of a script) keeps quiet, without touching the stream the
// game's own thread writes to. Reached through a function defined beside its
// thread-local flag: a sanitizer build misreads such a flag used inline from
// other units.
bool& SpawnTraceQuiet();

// This thread's spawns untraced for the lifetime of the object.
class QuietSpawns {
  public:
    QuietSpawns() : was(SpawnTraceQuiet()) { SpawnTraceQuiet() = true; }
    ~QuietSpawns() { SpawnTraceQuiet() = was; }
    QuietSpawns(const QuietSpawns&) = delete;
    QuietSpawns& operator=(const QuietSpawns&) = delete;

  private:
    bool was;
};

// The colours of one row of a level map's cells, as getpixel reads them: -1
// outside the map. Read straight from the row where the map's rows allow it.
class MapRow {
  public:
    MapRow(BITMAP* map, int cy)
        : map(map), cy(cy), inside(cy >= 0 && cy < map->h),
          row(inside && RowsWritable(map) ? reinterpret_cast<const uint16_t*>(map->line[cy])
                                          : nullptr) {}

    int At(int cx) const {
        if (!inside || cx < 0 || cx >= map->w) {
            return -1;
        }
        return row != nullptr ? row[cx] : getpixel(map, cx, cy);
    }

  private:
    BITMAP* map;
    int cy;
    bool inside;
    const uint16_t* row;
};

class Level {
  public:
    BITMAP* content = nullptr;
    int kills = 0;
    int time = 0;
};

// A figure to shoot: trolls and children walk the floors, old men stand.
// The kind shows only in the walk animation and the speed.
class Target {
  public:
    Vec2f pos; // the feet: the middle of the image's bottom edge
    Vec2f vel; // pixels per logic tick
    Animation* walk = nullptr;
    int animoff = 0; // animation ticks added to the clock, so figures of a kind walk out of step
};

// What no level needs: lists and maps beyond these stop the game at load time.
constexpr int MAX_LEVELS = 1000;
constexpr long MAX_TARGETS = 100000;

class Levels {
  public:
    BITMAP* left = nullptr;
    BITMAP* middle = nullptr;
    BITMAP* right = nullptr;
    int count = 0;
    Level* levels = nullptr;
    // The tiles as run-length sprites, drawn with the same pixels as masked
    // drawing of the images, at a fraction of the cost.
    Sprite left_sprite;
    Sprite middle_sprite;
    Sprite right_sprite;
    // From the acts file beside the list, when there is one that reads.
    Acts acts;

    // The list names the left, middle and right tiles, then a level count and,
    // for every level, its map image, its kill requirement and its time limit.
    // The images are named from the list's own folder: a list in a pack's
    // folder names the pack's images.
    explicit Levels(std::string file);
    ~Levels();

    // The acts file sits beside the list. It only adds looks: one that does
    // not read is named on standard error, and the levels play as without it.
    void ReadActs(const std::string& list_name);

    Levels(const Levels&) = delete;
    Levels& operator=(const Levels&) = delete;

    int TileWidth() const { return middle->w; }
    int TileHeight() const { return middle->h; }

    void Verify(int level) const {
        if (level < 0 || level >= count) {
            Fatal("I can't draw a level which does not exist!  And yet I'm asked to do it ... so I "
                  "die.",
                  1,
                  "level index " + std::to_string(level) + " is outside 0 to " +
                      std::to_string(count - 1));
        }
    }

    int Width(int level) const {
        Verify(level);
        return levels[level].content->w * TileWidth() + FRAME_W;
    }

    int Height(int level) const {
        Verify(level);
        return levels[level].content->h * TileHeight() + FRAME_H;
    }

    int KillsRequired(int level) const {
        Verify(level);
        return levels[level].kills;
    }

    int TimeLimit(int level) const {
        Verify(level);
        return levels[level].time;
    }

    // The top pixel row of every cell row is never solid, so bodies rest with
    // their feet in it. Divisions truncate toward zero: x in (-tile_width, 0)
    // tests column 0.
    bool Collide(Vec2f p, int level) const {
        Verify(level);
        return Solid(p, levels[level].content, CellColour(WALL));
    }

    // Collide on a level's map with the wall's colour, for a caller that
    // tests many points and looks both up once.
    bool Solid(Vec2f p, BITMAP* map, int wall) const {
        int yi = static_cast<int>(p.my);
        if (yi % TileHeight() == 0) {
            return false;
        }
        int cx = static_cast<int>(p.mx) / TileWidth();
        int cy = yi / TileHeight();
        return MapRow(map, cy).At(cx) == wall;
    }

    Vec2f StartPos(int level) const {
        Verify(level);
        BITMAP* map = levels[level].content;
        int red = CellColour(START);
        for (int cy = 0; cy < map->h; ++cy) {
            for (int cx = 0; cx < map->w; ++cx) {
                if (getpixel(map, cx, cy) == red) {
                    return Vec2f(static_cast<float>(cx * TileWidth()),
                                 static_cast<float>(cy * TileHeight()));
                }
            }
        }
        Fatal("Level is missing starting position; cannot play!", 1,
              "level " + std::to_string(level + 1) + " has no red start cell in its map");
    }

    // The map's spawn cells in row order. The random draws (direction, then
    // offset for walkers; offset only for old men) come from the one sequence
    // that the blood also uses, so their order must not change.
    std::vector<Target> Targets(int level, Animation* troll, Animation* child, Animation* old,
                              Random& random) const {
        Verify(level);
        if (!SpawnTraceQuiet()) {
            std::cout << "Getting targets list" << std::endl;
        }
        const int ANIM_OFFSETS = 20;
        BITMAP* map = levels[level].content;
        int troll_colour = CellColour(TROLL);
        int child_colour = CellColour(CHILD);
        int old_colour = CellColour(OLD_MAN);
        std::vector<Target> targets;
        for (int cy = 0; cy < map->h; ++cy) {
            for (int cx = 0; cx < map->w; ++cx) {
                int pix = getpixel(map, cx, cy);
                Animation* walk = nullptr;
                const char* trace = nullptr;
                if (pix == troll_colour) {
                    walk = troll;
                    trace = "Adding troll to target list";
                } else if (pix == child_colour) {
                    walk = child;
                    trace = "Adding child to target list";
                } else if (pix == old_colour) {
                    walk = old;
                    trace = "Adding old man to target list";
                } else {
                    continue;
                }
                Target t;
                // In the air at the top of its own (empty) cell: it falls onto
                // the floor below in its first steps.
                t.pos = Vec2f(static_cast<float>(cx * TileWidth() + TileWidth() / 2),
                              static_cast<float>(cy * TileHeight()));
                if (pix != old_colour) {
                    t.vel = Vec2f(static_cast<float>(2 * (random.Next() % 2) - 1), 0);
                }
                t.animoff = random.Next() % ANIM_OFFSETS;
                t.walk = walk;
                targets.push_back(t);
                if (!SpawnTraceQuiet()) {
                    std::cout << trace << std::endl;
                }
            }
        }
        return targets;
    }

    // One logic step of every target: fall, turn where the floor ends ahead,
    // move, and rest on a wall by being lifted to the top row of the cell it
    // sank into. Walls in the way do not turn a walker: only the floor counts.
    void MoveTargets(std::vector<Target>& targets, int level) const {
        Verify(level);
        const double GRAVITY = 0.3;
        // Must stay below the tile height, or a standing target sinks through
        // a floor one cell thick.
        const float FALL_LIMIT = 15;
        BITMAP* map = levels[level].content;
        const int wall = CellColour(WALL);
        for (Target& t : targets) {
            t.vel.my = static_cast<float>(t.vel.my + GRAVITY);
            if (t.vel.my > FALL_LIMIT) {
                t.vel.my = FALL_LIMIT;
            }
            bool ahead = Solid(t.pos + Vec2f(t.vel.mx, 1), map, wall);
            if (!ahead && Solid(t.pos + Vec2f(0, 1), map, wall)) {
                t.vel.mx = -t.vel.mx;
            }
            t.pos += t.vel;
            // The top row of a cell row tests free, so one lift ends the loop.
            while (Solid(t.pos, map, wall)) {
                t.pos.my -= static_cast<float>(static_cast<int>(t.pos.my) % TileHeight());
            }
        }
    }

    // Paints what lies behind the level as seen from the view origin (x, y):
    // white, or the act's backdrop. Only what the level's drawing leaves
    // uncovered is painted: no sky behind an opaque layer, nothing below the map.
    void DrawBackground(int x, int y, int level, BITMAP* dest) const {
        Verify(level);
        const Act* act = acts.Of(level);
        if (act == nullptr || !act->HasBackdrop()) {
            clear_to_color(dest, makecol(255, 255, 255));
            return;
        }
        const int rows = levels[level].content->h;
        const int below_map = std::max(0, std::min(FRAME_H, TileHeight() * rows - y));
        const int layers = static_cast<int>(act->layers.size());
        // Where each layer starts to hide everything behind it, and the row
        // from which a layer or one in front of it hides everything.
        std::array<int, MAX_LAYERS + 1> hidden_from;
        hidden_from[layers] = WallsHideFrom(x, y, level, below_map);
        for (int i = layers - 1; i >= 0; --i) {
            const BackdropLayer& layer = act->layers[i];
            int solid = LayerBottom(layer, y, rows, TileHeight()) - layer.sprite.h + layer.solid_from;
            hidden_from[i] = layer.solid_from == layer.sprite.h
                                 ? hidden_from[i + 1]
                                 : std::min(hidden_from[i + 1], std::max(0, solid));
        }
        for (int row = 0; row < hidden_from[0]; ++row) {
            FillRect(dest, 0, row, FRAME_W - 1, row, act->sky[row]);
        }
        int cl, ct, cr, cb;
        get_clip_rect(dest, &cl, &ct, &cr, &cb);
        for (int i = 0; i < layers; ++i) {
            const BackdropLayer& layer = act->layers[i];
            const int end = hidden_from[i + 1];
            const int bottom = LayerBottom(layer, y, rows, TileHeight());
            if (end <= 0 || bottom - layer.sprite.h >= end) {
                continue;
            }
            set_clip_rect(dest, cl, ct, cr, cb);
            add_clip_rect(dest, 0, 0, FRAME_W - 1, end - 1);
            for (int left = LayerLeft(layer, x); left < FRAME_W; left += layer.sprite.w) {
                layer.sprite.Draw(dest, left, bottom - layer.sprite.h);
            }
            // Below its image a layer goes on in the colour of its bottom row.
            if (bottom < end && layer.solid_from < layer.sprite.h) {
                int ground = getpixel(layer.image.get(), 0, layer.sprite.h - 1);
                FillRect(dest, 0, std::max(0, bottom), FRAME_W - 1, end - 1, ground);
            }
        }
        set_clip_rect(dest, cl, ct, cr, cb);
    }

    // The first row of the frame from which every row down to `bottom` is
    // hidden by the wall tiles Draw paints, seen from (x, y): whole rows of
    // the map that are wall from the frame's left edge to its right, when the
    // tiles are opaque and a cell's size; `bottom` when there are none.
    int WallsHideFrom(int x, int y, int level, int bottom) const {
        const Act* act = acts.Of(level);
        const bool own = act != nullptr && act->HasTiles();
        const int tw = TileWidth(), th = TileHeight();
        for (const Sprite* tile : {own ? &act->left_sprite : &left_sprite,
                                   own ? &act->middle_sprite : &middle_sprite,
                                   own ? &act->right_sprite : &right_sprite}) {
            if (!tile->Opaque() || tile->w != tw || tile->h != th) {
                return bottom;
            }
        }
        BITMAP* map = levels[level].content;
        // As Draw picks its rows and columns.
        const int first_row = y / th, first_column = x / tw;
        const int row_end = std::min(map->h, first_row + FRAME_H / th + 1);
        const int last_column = (x + FRAME_W - 1) / tw;
        if (x < 0 || last_column >= first_column + FRAME_W / tw + 2) {
            return bottom;
        }
        const int wall = CellColour(WALL);
        int hidden = bottom;
        for (int cy = std::min(row_end, (y + bottom - 1) / th + 1) - 1; cy >= first_row; --cy) {
            // Each row must reach down to what is already hidden.
            if (th * cy - y + th < hidden) {
                break;
            }
            MapRow cells(map, cy);
            for (int cx = first_column; cx <= last_column; ++cx) {
                if (cells.At(cx) != wall) {
                    return hidden;
                }
            }
            hidden = std::max(0, th * cy - y);
        }
        return hidden;
    }

    // Paints the level as seen from the view origin (x, y): black margins where
    // the view looks past the map, the wall runs as tiles, then the targets.
    void Draw(int x, int y, int level, const std::vector<Target>& targets, BITMAP* dest) const {
        Verify(level);
        BITMAP* map = levels[level].content;
        int tw = TileWidth();
        int th = TileHeight();
        int black = makecol(0, 0, 0);
        // The right margin starts at the third-last column, so the last three
        // columns show on black; their tiles are still drawn over it.
        if (x + FRAME_W > tw * (map->w - 3)) {
            FillRect(dest, tw * (map->w - 3) - x, 0, FRAME_W, FRAME_H, black);
        }
        if (x < tw) {
            FillRect(dest, 0, 0, tw - x, FRAME_H, black);
        }
        if (y + FRAME_H > th * map->h) {
            FillRect(dest, 0, th * map->h - y, FRAME_W, FRAME_H, black);
        }
        // One row more than fit whole on the screen, but two columns more.
        int first_row = y / th;
        int first_column = x / tw;
        int row_end = std::min(map->h, first_row + FRAME_H / th + 1);
        int column_end = std::min(map->w, first_column + FRAME_W / tw + 2);
        const int wall = CellColour(WALL);
        const Act* act = acts.Of(level);
        const bool own = act != nullptr && act->HasTiles();
        const Sprite& l = own ? act->left_sprite : left_sprite;
        const Sprite& m = own ? act->middle_sprite : middle_sprite;
        const Sprite& r = own ? act->right_sprite : right_sprite;
        for (int cy = first_row; cy < row_end; ++cy) {
            // Each cell is read once and seen three times: as the right
            // neighbour, as the cell and as the left neighbour.
            MapRow cells(map, cy);
            bool before = cells.At(first_column - 1) == wall;
            bool here = cells.At(first_column) == wall;
            for (int cx = first_column; cx < column_end; ++cx) {
                bool after = cells.At(cx + 1) == wall;
                if (here) {
                    DrawWall(before, after, tw * cx - x, th * cy - y, l, m, r, dest);
                }
                before = here;
                here = after;
            }
        }
        for (const Target& t : targets) {
            t.walk->Draw2(static_cast<int>(t.pos.mx) - x, static_cast<int>(t.pos.my) - y,
                          anim_time + t.animoff, t.vel.mx, dest);
        }
    }

    // A wall cell shows by its horizontal neighbours: `left` starts a run,
    // `middle` continues it and `right` ends it, standing on the cell's bottom
    // so a taller image reaches upwards. A lone wall cell stays invisible.
    // `wall_left` and `wall_right` tell whether the cells to its left and right
    // are walls (cells outside the map are not); (sx, sy) is the cell's corner
    // on `dest`; `l`, `m` and `r` are the tiles.
    void DrawWall(bool wall_left, bool wall_right, int sx, int sy, const Sprite& l,
                  const Sprite& m, const Sprite& r, BITMAP* dest) const {
        if (!wall_left && wall_right) {
            l.Draw(dest, sx, sy);
        } else if (wall_left && wall_right) {
            m.Draw(dest, sx, sy);
        } else if (wall_left && !wall_right) {
            r.Draw(dest, sx, sy - (r.h - TileHeight()));
        }
    }

    // The spawn cells of a map: trolls, children and old men.
    static long CountTargets(BITMAP* map) {
        int troll_colour = CellColour(TROLL);
        int child_colour = CellColour(CHILD);
        int old_colour = CellColour(OLD_MAN);
        long n = 0;
        for (int cy = 0; cy < map->h; ++cy) {
            for (int cx = 0; cx < map->w; ++cx) {
                int pix = getpixel(map, cx, cy);
                n += pix == troll_colour || pix == child_colour || pix == old_colour;
            }
        }
        return n;
    }
};

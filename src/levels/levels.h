// The level set: the level list, the level maps with their colour code, the
// wall test, the player's start, the targets' spawning and walking, and level drawing.
#pragma once

#include "anim/anim.h"
#include "core/helper.h"
#include "core/vec2.h"

#include <fstream>
#include <list>
#include <string>
#include <vector>

class Level {
  public:
    BITMAP* content = nullptr;
    int kills = 0;
    int time = 0;
};

class Levels {
  public:
    BITMAP* left = nullptr;
    BITMAP* middle = nullptr;
    BITMAP* right = nullptr;
    int count = 0;
    Level* levels = nullptr;

    // The list names the left, middle and right tiles, then a level count and,
    // for every level, its map image, its kill requirement and its time limit.
    explicit Levels(std::string file) {
        const std::string list_name = file;
        std::ifstream in(list_name);
        // The names are read into `file`: a read that finds nothing leaves the
        // previous name there, so a missing or empty list hands the loader the
        // list's own name, which is no image.
        in >> file;
        left = Bitmap(file);
        in >> file;
        middle = Bitmap(file);
        in >> file;
        right = Bitmap(file);
        // The ground probe steps by one pixel less than a tile.
        if (middle->w < 2) {
            Fatal("Tile images must be at least 2 pixels wide!", 1,
                  list_name + ": middle tile '" + file + "' is " + std::to_string(middle->w) +
                      " pixel wide");
        }
        if (!(in >> count) || count < 0) {
            Fatal("Level list is malformed!", 1,
                  list_name + ": the level count after the three tile names is missing, "
                              "not a number or negative");
        }
        std::vector<Level> read;
        for (int i = 0; i < count; ++i) {
            Level level;
            if (!(in >> file)) {
                Fatal("Level list is malformed!", 1,
                      list_name + ": level record " + std::to_string(i + 1) + " of " +
                          std::to_string(count) + " is missing");
            }
            level.content = Bitmap(file);
            if (!(in >> level.kills) || !(in >> level.time)) {
                Fatal("Level list is malformed!", 1,
                      list_name + ": level record " + std::to_string(i + 1) + " ('" + file +
                          "') needs a kill count and a time limit");
            }
            read.push_back(level);
        }
        levels = new Level[count];
        for (int i = 0; i < count; ++i) {
            levels[i] = read[i];
        }
    }

    ~Levels() {
        for (int i = 0; i < count; ++i) {
            destroy_bitmap(levels[i].content);
        }
        destroy_bitmap(left);
        destroy_bitmap(middle);
        destroy_bitmap(right);
        delete[] levels;
    }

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
        return levels[level].content->w * TileWidth() + SCREEN_W;
    }

    int Height(int level) const {
        Verify(level);
        return levels[level].content->h * TileHeight() + SCREEN_H;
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
        int yi = static_cast<int>(p.my);
        if (yi % TileHeight() == 0) {
            return false;
        }
        int cx = static_cast<int>(p.mx) / TileWidth();
        int cy = yi / TileHeight();
        return getpixel(levels[level].content, cx, cy) == makecol(0, 0, 0);
    }

    Vec2f StartPos(int level) const {
        Verify(level);
        BITMAP* map = levels[level].content;
        int red = makecol(255, 0, 0);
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
};

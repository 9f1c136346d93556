// The frame drawn the straightforward way, as the level loop first drew it:
// the target list copied, three map reads per wall cell, every tile and figure
// drawn as a masked bitmap (the figures' images loaded from their files, which
// the game itself does not keep), and a sine for every end of every line of
// the bullets and the drops.
// It is the measure of the game's own drawing: the frame checksum test demands
// the same pixels, and the benchmarks show what the game's drawing saves.
#pragma once

#include "game/play.h"

#include <allegro.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <list>
#include <map>
#include <string>

namespace reference {

// The folder the figures' image files are read from: the data folder.
inline std::string image_folder = ".";

// The image file of a frame, loaded once.
inline BITMAP* Bitmap(const Image* image) {
    static std::map<std::string, BITMAP*> loaded;
    BITMAP*& bitmap = loaded[image->file];
    if (bitmap == nullptr) {
        bitmap = load_bitmap((image_folder + "/" + image->file).c_str(), nullptr);
        if (bitmap == nullptr) {
            std::cerr << "cannot load " << image_folder << "/" << image->file << "\n";
            std::exit(2);
        }
    }
    return bitmap;
}

// Animation::Draw2 with the frame's bitmap.
inline void DrawFigure(const Animation& anim, int x, int y, int tics, float vx, BITMAP* dest) {
    BITMAP* image = Bitmap(anim.GetImage(tics));
    int left = x - image->w / 2;
    int top = y - image->h;
    if (vx >= 0) {
        draw_sprite(dest, image, left, top);
    } else {
        draw_sprite_h_flip(dest, image, left, top);
    }
}

// Player::Draw with the frame's bitmap.
inline void DrawPlayer(const Player& me, BITMAP* dest) {
    const float FAST_WALK = 2;
    const Animation* anim = me.slow;
    if (me.state == CROUCH) {
        anim = me.crouch;
    } else if (me.state == SHOOT) {
        anim = me.shoot;
    } else if (me.vel.mx > FAST_WALK) {
        anim = me.fast;
    }
    DrawFigure(*anim, SCREEN_W / 2, 3 * SCREEN_H / 4, anim_time, 0, dest);
}

// Everything behind the level: white, or the act's sky painted row by row and
// every layer whole, copy after copy across, each going on below its image in
// the colour of its bottom row.
inline void DrawBackground(const Levels& set, int x, int y, int level, BITMAP* dest) {
    const Act* act = set.acts.Of(level);
    if (act == nullptr || !act->HasBackdrop()) {
        clear_to_color(dest, makecol(255, 255, 255));
        return;
    }
    for (int row = 0; row < SCREEN_H; ++row) {
        hline(dest, 0, row, SCREEN_W - 1, act->sky[row]);
    }
    const int rows = set.levels[level].content->h;
    for (const BackdropLayer& layer : act->layers) {
        BITMAP* image = layer.image.get();
        int bottom = LayerBottom(layer, y, rows, set.TileHeight());
        for (int left = LayerLeft(layer, x); left < SCREEN_W; left += image->w) {
            draw_sprite(dest, image, left, bottom - image->h);
        }
        if (layer.solid_from < image->h && bottom < SCREEN_H) {
            rectfill(dest, 0, bottom, SCREEN_W - 1, SCREEN_H - 1, getpixel(image, 0, image->h - 1));
        }
    }
}

inline void DrawTile(const Levels& set, BITMAP* map, int cx, int cy, int sx, int sy, int level,
                     BITMAP* dest) {
    int pix = getpixel(map, cx, cy);
    if (pix != makecol(0, 0, 0)) {
        return;
    }
    const Act* act = set.acts.Of(level);
    bool own = act != nullptr && act->HasTiles();
    BITMAP* left = own ? act->left.get() : set.left;
    BITMAP* middle = own ? act->middle.get() : set.middle;
    BITMAP* right = own ? act->right.get() : set.right;
    bool wall_left = getpixel(map, cx - 1, cy) == pix;
    bool wall_right = getpixel(map, cx + 1, cy) == pix;
    if (!wall_left && wall_right) {
        draw_sprite(dest, left, sx, sy);
    } else if (wall_left && wall_right) {
        draw_sprite(dest, middle, sx, sy);
    } else if (wall_left && !wall_right) {
        draw_sprite(dest, right, sx, sy - (right->h - set.TileHeight()));
    }
}

inline void DrawLevel(const Levels& set, int x, int y, int level, std::vector<Target> targets,
                      BITMAP* dest) {
    set.Verify(level);
    BITMAP* map = set.levels[level].content;
    int tw = set.TileWidth();
    int th = set.TileHeight();
    int black = makecol(0, 0, 0);
    if (x + SCREEN_W > tw * (map->w - 3)) {
        rectfill(dest, tw * (map->w - 3) - x, 0, SCREEN_W, SCREEN_H, black);
    }
    if (x < tw) {
        rectfill(dest, 0, 0, tw - x, SCREEN_H, black);
    }
    if (y + SCREEN_H > th * map->h) {
        rectfill(dest, 0, th * map->h - y, SCREEN_W, SCREEN_H, black);
    }
    int first_row = y / th;
    int first_column = x / tw;
    for (int cy = first_row; cy < map->h && cy < first_row + SCREEN_H / th + 1; ++cy) {
        for (int cx = first_column; cx < map->w && cx < first_column + SCREEN_W / tw + 2; ++cx) {
            DrawTile(set, map, cx, cy, tw * cx - x, th * cy - y, level, dest);
        }
    }
    for (const Target& t : targets) {
        DrawFigure(*t.walk, static_cast<int>(t.pos.mx) - x, static_cast<int>(t.pos.my) - y,
                   anim_time + t.animoff, t.vel.mx, dest);
    }
}

inline void DrawBullet(const Bullet& b, int x, int y, BITMAP* dest) {
    const int red = makecol(255, 0, 0);
    const int phase = anim_time / 5;
    auto wave = [phase](int i) { return 20 * std::sin(0.05 * (i + phase)); };
    for (int ix = static_cast<int>(b.pos.mx) - 10; ix < b.pos.mx + 10; ++ix) {
        line(dest, ix - x, static_cast<int>(b.pos.my + wave(ix) - y), ix - x + 1,
             static_cast<int>(b.pos.my + wave(ix + 1) - y), red);
        line(dest, ix - x, static_cast<int>(b.pos.my - wave(ix) - y), ix - x + 1,
             static_cast<int>(b.pos.my - wave(ix + 1) - y), red);
    }
    int radius = static_cast<int>(5 * std::fabs(std::sin(0.005 * b.pos.mx))) + 2;
    circlefill(dest, static_cast<int>(b.pos.mx) - x, static_cast<int>(b.pos.my) - y, radius, red);
}

inline void DrawBlood(const Blood& d, int x, int y, BITMAP* dest) {
    const int red = makecol(255, 0, 0);
    auto sway = [&d](int i) { return 10 * std::sin(0.04 * (i + d.offset)); };
    for (int iy = static_cast<int>(d.pos.my) - 5; iy < d.pos.my + 5; ++iy) {
        line(dest, static_cast<int>(d.pos.mx + sway(iy) - x), iy - y,
             static_cast<int>(d.pos.mx + sway(iy + 1) - x), iy - y + 1, red);
    }
}

// Run::DrawFrame as it was first written, on the same run, behind it what
// lies behind the level.
inline void DrawFrame(Run& run, BITMAP* buffer, FONT* font) {
    int x0 = static_cast<int>(run.me.pos.mx) - SCREEN_W / 2;
    int y0 = static_cast<int>(run.me.pos.my) - (3 * SCREEN_H) / 4;
    DrawBackground(run.assets->levels, x0, y0, run.level, buffer);
    DrawLevel(run.assets->levels, x0, y0, run.level, run.targets, buffer);
    DrawPlayer(run.me, buffer);
    for (const Blood& drop : run.blood) {
        DrawBlood(drop, x0, y0, buffer);
    }
    for (const Bullet& bullet : run.bullets) {
        DrawBullet(bullet, x0, y0, buffer);
    }
    for (const HudText& line : run.HudLines(font)) {
        DrawHudText(buffer, font, line);
    }
}

} // namespace reference

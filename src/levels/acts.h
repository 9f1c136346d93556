// The acts: runs of levels that share a look and a piece of music, read from
// the acts file beside the level list. Each act may give its own wall tiles,
// a backdrop (a sky and distant layers that scroll slower than the level) and
// the music of its levels; what it leaves out is as the level list has it.
#pragma once

#include "anim/sprite.h"

#include <allegro.h>

#include <memory>
#include <string>
#include <vector>

// The most layers a backdrop has: more than any needs, and each costs a pass
// over part of the frame.
constexpr int MAX_LAYERS = 8;

// A distant layer of a backdrop: an image repeated across, see-through where
// it is magenta, moving at `scroll` percent of the level's pace both ways.
class BackdropLayer {
  public:
    std::shared_ptr<BITMAP> image;
    Sprite sprite;
    int scroll = 0;
    // The first row from which every row down to the bottom is opaque from
    // side to side: what lies behind it there is never seen.
    int solid_from = 0;
};

class Act {
  public:
    int first = 0; // its first level, counted from 0; it runs to the next act's first
    // The wall tiles, when the act has its own: the left end, the inside, the right end.
    std::shared_ptr<BITMAP> left, middle, right;
    Sprite left_sprite, middle_sprite, right_sprite;
    // The sky, one colour a row of the frame (the last repeats below its
    // image), and the layers in front of it, farthest first. An act without
    // a sky has no backdrop: the level shows on white.
    std::vector<int> sky;
    std::vector<BackdropLayer> layers;
    std::string music; // a WAV file, looping under the act's levels; empty: the game's own choice
    // The act's lines after its 'act' line, as written, and the files they
    // name: what a copy of the act for one of its levels alone is made of.
    std::vector<std::string> lines;
    std::vector<std::string> files;

    bool HasTiles() const { return middle != nullptr; }
    bool HasBackdrop() const { return !sky.empty(); }
};

// The acts in the order of their levels.
class Acts {
  public:
    std::vector<Act> acts;
    // Where the last Read went wrong: the line (0 for the whole file) and what.
    int error_line = 0;
    std::string error_what;

    // The act of a level (counted from 0), or null when there are no acts.
    const Act* Of(int level) const;
    // Its number, counted from 1; 0 when there are no acts.
    int NumberOf(int level) const;

    // Reads the acts file `file` for a list of `levels` levels whose tiles are
    // `tile_w` x `tile_h` pixels. Returns "" when it reads, else what is wrong
    // as "FILE:LINE: what" (the acts are then empty). Images and sounds are
    // plain names of files in the acts file's own folder, as a pack's are.
    std::string Read(const std::string& file, int levels, int tile_w, int tile_h);
};

// The view origin (x, y) of the level's drawing as the backdrop sees it: where
// a layer's bottom edge lies on the frame, for a map `map_rows` rows of
// `tile_h` pixels. A layer rests with its bottom on the frame's bottom edge
// while the player stands on the floor two rows above the map's bottom, and
// moves from there at its own share of the view's moves.
int LayerBottom(const BackdropLayer& layer, int y, int map_rows, int tile_h);
// The layer's left edge on the frame, at or left of 0: the first of its copies.
int LayerLeft(const BackdropLayer& layer, int x);

// The rules a level is held to, each finding tied to the cell it is about:
// its map (the start, the floors under the start and the targets, whether a
// target can be shot) and its record in the list (the kill count, the time
// limit). The checker reports them by file and line; the editor lists them
// beside the map as the level changes.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

class Finding {
  public:
    // An error: the game fails or the level cannot be won. Else a warning.
    bool error = false;
    // The cell it is about; -1, -1 for the level as a whole.
    int cx = -1;
    int cy = -1;
    std::string text;

    bool operator==(const Finding& o) const {
        return error == o.error && cx == o.cx && cy == o.cy && text == o.text;
    }
};

// What a level record's rules need to know of its map.
class MapFacts {
  public:
    bool loaded = false;
    int targets = 0;
    // The first start cell; -1, -1 when there is none.
    int start_x = -1;
    int start_y = -1;
    // How far the floor the start drops onto runs behind the player's feet,
    // in pixels; -1 when the start has no wall below it.
    int ground_behind = -1;
};

// The heights above its feet at which each kind of target shows a visible
// pixel in some frame of its animation, read from the animation files in the
// working directory (the data folder); a kind whose animation is broken is
// unknown, and its targets are not judged.
class TargetFigures {
  public:
    class Figure {
      public:
        bool known = false;
        int w = 0;
        std::vector<bool> seen_at; // by height in pixels above the feet
    };
    Figure troll, child, old;

    static TargetFigures Load();
};

// The map's findings, in the order the checker tells them (the targets in
// reach last), and what its record needs to know of it. Colours are compared
// as the game compares them: in the colour depth the map was loaded in.
MapFacts MapFindings(BITMAP* map, int tile_width, int tile_height, const TargetFigures& figures,
                     std::vector<Finding>& findings);
// Every target of the map that the player can see from a floor it can reach,
// but can shoot from none of them: a warning each.
void TargetsInReachFindings(BITMAP* map, int tile_width, int tile_height,
                            const TargetFigures& figures, std::vector<Finding>& findings);
// The record's kill count against its map; `level` names the level
// ("level 3"), `map` its map's file.
void KillsFindings(const std::string& level, const std::string& map, int kills,
                   const MapFacts& facts, std::vector<Finding>& findings);
// The record's time limit, and the floor behind the start for it.
void TimeFindings(const std::string& level, const std::string& map, int time, int tile_width,
                  const MapFacts& facts, std::vector<Finding>& findings);

// Fixtures of the level tests: level sets and animations written into a
// temporary folder, which the test makes its working directory (WorkIn).
#pragma once

#include "support.h"

#include <sstream>
#include <string>
#include <vector>

// A tile image: its size and fixture colour.
struct TileSpec {
    int w;
    int h;
    char colour;
};

// Writes the three tiles and one map per entry of `maps`, and a list named
// "levels" that gives level i the kills 10 * (i + 1) and the time 60 * (i + 1).
inline std::string WriteLevelSet(const TempDir& dir,
                                 const std::vector<std::vector<std::string>>& maps,
                                 TileSpec left = {32, 32, 'b'}, TileSpec middle = {32, 32, 'x'},
                                 TileSpec right = {32, 32, 'S'}) {
    SaveSolid(dir / "left.bmp", left.w, left.h, left.colour);
    SaveSolid(dir / "middle.bmp", middle.w, middle.h, middle.colour);
    SaveSolid(dir / "right.bmp", right.w, right.h, right.colour);
    std::ostringstream list;
    list << "left.bmp middle.bmp right.bmp\n" << maps.size() << "\n";
    for (size_t i = 0; i < maps.size(); ++i) {
        std::string name = "map" + std::to_string(i) + ".bmp";
        SaveGrid(dir / name, maps[i]);
        list << name << " " << 10 * (i + 1) << " " << 60 * (i + 1) << "\n";
    }
    return dir.Write("levels", list.str());
}

// One frame of a test animation: its image as a character grid and its duration.
struct FrameSpec {
    std::vector<std::string> rows;
    int tics;
};

// Writes `name` and one image per frame (named after the animation).
inline std::string WriteAnim(const TempDir& dir, const std::string& name,
                             const std::vector<FrameSpec>& frames) {
    std::ostringstream text;
    text << frames.size() << "\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        std::string image = name + std::to_string(i) + ".bmp";
        SaveGrid(dir / image, frames[i].rows);
        text << image << " " << frames[i].tics << "\n";
    }
    return dir.Write(name, text.str());
}

#include "levels/levels.h"

#include "core/datafiles.h"
#include "core/fileread.h"

#include <sstream>

bool& SpawnTraceQuiet() {
    thread_local bool quiet = false;
    return quiet;
}

Levels::Levels(std::string file) {
    const std::string list_name = file;
    const std::string folder = list_name.substr(0, list_name.find_last_of('/') + 1);
    // One byte more than a list may hold tells a list that is too long.
    std::string text;
    std::string why;
    bool readable = ReadFileStart(list_name, MAX_TEXT_FILE_BYTES + 1, text, why);
    if (text.size() > MAX_TEXT_FILE_BYTES) {
        Fatal("Level list is malformed!", 1,
              list_name + ": the level list is larger than " + std::to_string(MAX_TEXT_FILE_BYTES) +
                  " bytes");
    }
    std::istringstream in(text);
    // The names are read into `file`: a read that finds nothing leaves the
    // previous name there. A missing or empty list would hand the loader the
    // list's own name, which is no image; it fails the same way, but says why.
    if (!(in >> file)) {
        BitmapLoadFailed(list_name + ": the level list " + (readable ? "is empty" : why));
    }
    left = Bitmap(folder + file);
    in >> file;
    middle = Bitmap(folder + file);
    const std::string middle_name = file;
    in >> file;
    right = Bitmap(folder + file);
    // The ground probe steps by one pixel less than a tile.
    if (middle->w < 2) {
        Fatal("Tile images must be at least 2 pixels wide!", 1,
              list_name + ": middle tile '" + middle_name + "' is " + std::to_string(middle->w) +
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
        if (i == MAX_LEVELS) {
            Fatal("Level list is malformed!", 1,
                  list_name + ": more than " + std::to_string(MAX_LEVELS) + " levels");
        }
        if (!(in >> file)) {
            Fatal("Level list is malformed!", 1,
                  list_name + ": level record " + std::to_string(i + 1) + " of " +
                      std::to_string(count) + " is missing");
        }
        level.content = Bitmap(folder + file);
        long targets = CountTargets(level.content);
        if (targets > MAX_TARGETS) {
            Fatal("Level list is malformed!", 1,
                  list_name + ": level " + std::to_string(i + 1) + "'s map '" + file + "' has " +
                      std::to_string(targets) + " targets, more than " +
                      std::to_string(MAX_TARGETS));
        }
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
    left_sprite = Sprite(left, false);
    middle_sprite = Sprite(middle, false);
    right_sprite = Sprite(right, false);
    ReadActs(list_name);
}

void Levels::ReadActs(const std::string& list_name) {
    ReadBeside(
        list_name, ACTS_FILE,
        [&](const std::string& file) { return acts.Read(file, count, TileWidth(), TileHeight()); },
        "the levels are played without their acts");
}

Levels::~Levels() {
    for (int i = 0; i < count; ++i) {
        destroy_bitmap(levels[i].content);
    }
    destroy_bitmap(left);
    destroy_bitmap(middle);
    destroy_bitmap(right);
    delete[] levels;
}

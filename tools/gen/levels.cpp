// Levels: a list of map sources with their kill counts and time limits, each
// map a grid of characters, one per cell. Maps become BMPs with one pixel per
// cell in the colours the game reads; the list becomes the `levels` file.
#include "gen.h"

#include "core/datafiles.h"
#include "levels/legend.h"
#include "levels/names.h"
#include "teaching/hints.h"

#include <algorithm>
#include <fstream>
#include <unistd.h>

// A space in a map source is an empty cell too.
static const LegendEntry* Kind(char c) {
    return LegendOf(c == ' ' ? '.' : c);
}

// These are the cells that count towards a level's kills. CheckMap also holds them to a stricter
// floor rule than the start.
static bool IsTarget(char c) {
    return c == 'T' || c == 'C' || c == 'O';
}

struct Map {
    // From the source's first line, "# Level N: NAME"; "" without one.
    std::string name;
    std::vector<std::string> rows;
    std::vector<int> lines;
    int width = 0;
    // Takes any coordinates. What lies outside the map or past the end of a short row reads as
    // empty, which CheckMap relies on when it looks at x - 1 and x + 1 at the edges.
    char At(int x, int y) const {
        return y >= 0 && y < int(rows.size()) && x >= 0 && x < int(rows[y].size()) ? rows[y][x]
                                                                                   : '.';
    }
};

static const std::string NAME_LINE = "# Level ";

// The name in a source's first line, "# Level N: NAME", where N is the level's
// place in the list.
static std::string NameOf(const std::string& file, const SourceLine& line, int number) {
    const std::string& t = line.text;
    if (line.number != 1 || t.compare(0, NAME_LINE.size(), NAME_LINE) != 0) {
        return "";
    }
    const std::string::size_type colon = t.find(':');
    const std::string said = t.substr(NAME_LINE.size(), colon - NAME_LINE.size());
    if (colon == std::string::npos || said != std::to_string(number)) {
        Fail(file, line.number,
             "the first line names the level as \"# Level " + std::to_string(number) +
                 ": NAME\" (its place in the list)");
    }
    std::string name = t.substr(colon + 1);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty() || name.size() > MOST_NAME_CHARS) {
        Fail(file, line.number,
             "a level's name has 1 to " + std::to_string(MOST_NAME_CHARS) + " characters");
    }
    return name;
}

static Map ReadMap(const std::string& file, int number) {
    Map m;
    for (const SourceLine& line : ReadLines(file)) {
        const std::string& t = line.text;
        if (!t.empty() && t[0] == '#' && (t.size() == 1 || t[1] == ' ')) {
            if (m.name.empty()) {
                m.name = NameOf(file, line, number);
            }
            continue;
        }
        for (size_t x = 0; x < t.size(); x++) {
            if (Kind(t[x]) == nullptr) {
                Fail(file, line.number,
                     std::string("unknown cell '") + t[x] + "' in column " + std::to_string(x + 1) +
                         " (use # wall, S start, T troll, C child, O old man, . empty)");
            }
        }
        if (t.empty() && m.rows.empty()) {
            continue;
        }
        m.rows.push_back(t);
        m.lines.push_back(line.number);
        m.width = std::max(m.width, int(t.size()));
    }
    while (!m.rows.empty() && m.rows.back().empty()) {
        m.rows.pop_back();
        m.lines.pop_back();
    }
    if (m.rows.empty() || m.width == 0) {
        Fail(file, 0, "the map has no rows");
    }
    return m;
}

// The first wall below a cell, or -1 when it would fall out of the level.
static int FloorBelow(const Map& m, int x, int y) {
    // The search starts one row down and rows count downwards, so the first wall met is the one a
    // falling figure lands on. A cell in the bottom row gets -1.
    for (int below = y + 1; below < int(m.rows.size()); below++) {
        if (m.At(x, below) == '#') {
            return below;
        }
    }
    return -1;
}

// Checks what would make a level unplayable and returns its target count.
static int CheckMap(const std::string& file, const Map& m) {
    int starts = 0, targets = 0;
    for (int y = 0; y < int(m.rows.size()); y++) {
        for (int x = 0; x < m.width; x++) {
            char c = m.At(x, y);
            if (c == 'S') {
                starts++;
                if (starts > 1) {
                    Fail(file, m.lines[y], "a second start 'S' (a level has exactly one)");
                }
            }
            if (c != 'S' && !IsTarget(c)) {
                continue;
            }
            // Adds 1 for a target and 0 for the start, which comes this far only for its floor
            // check.
            targets += IsTarget(c);
            int floor = FloorBelow(m, x, y);
            std::string what =
                std::string("the ") + Kind(c)->name + " in column " + std::to_string(x + 1);
            if (floor < 0) {
                Fail(file, m.lines[y],
                     what + " has no wall below it and would fall out of the level");
            }
            // A lone wall cell is solid but never drawn: targets would stand on air.
            if (IsTarget(c) && m.At(x - 1, floor) != '#' && m.At(x + 1, floor) != '#') {
                // Reported at the floor's line, the row that has to change. A target above "..#.."
                // fails when the '#' is its floor, while "..##." passes.
                Fail(file, m.lines[floor],
                     what +
                         " lands on a single wall cell, which is invisible; make the floor wider");
            }
        }
    }
    if (starts == 0) {
        Fail(file, 0, "the map has no start 'S'");
    }
    return targets;
}

static void WriteMap(const Map& m, const std::string& path) {
    BITMAP* bmp = create_bitmap_ex(24, m.width, int(m.rows.size()));
    for (int y = 0; y < bmp->h; y++) {
        for (int x = 0; x < bmp->w; x++) {
            const LegendEntry* k = Kind(m.At(x, y));
            putpixel(bmp, x, y, Colour(k->r, k->g, k->b));
        }
    }
    Save(path, bmp);
    destroy_bitmap(bmp);
}

// The acts beside the list, when there is a source for them: its lines as
// they stand (the game reads them with the same words), each checked to be
// one of the game's and every act to start at a level of the list.
static void BuildActs(const std::string& file, int levels, const std::string& out) {
    if (access(file.c_str(), F_OK) != 0) {
        return;
    }
    const struct {
        const char* word;
        size_t words;
    } forms[] = {{"act", 2}, {"tiles", 4}, {"sky", 2}, {"layer", 3}, {"music", 2}};
    std::ofstream acts(out + "/acts");
    for (const SourceLine& line : MeaningfulLines(file)) {
        std::vector<std::string> t = Tokens(file, line);
        bool known = false;
        for (const auto& form : forms) {
            if (t[0] == form.word) {
                known = true;
                if (t.size() != form.words) {
                    Fail(file, line.number,
                         "'" + t[0] + "' takes " + std::to_string(form.words - 1) + " words");
                }
            }
        }
        if (!known) {
            Fail(file, line.number, "'" + t[0] + "' is none of act, tiles, sky, layer, music");
        }
        if (t[0] == "act") {
            Number(t[1], 1, levels, file, line.number);
        }
        acts << line.text << "\n";
    }
    if (!acts) {
        Fail(out + "/acts", 0, "cannot write the acts");
    }
}

// The hints beside the list, read as the game reads them and written as they
// stand; without the source the data folder has none.
static void BuildHints(const std::string& source, int levels, const std::string& out) {
    if (access(source.c_str(), F_OK) != 0) {
        return;
    }
    HintPlaces hints;
    if (!hints.Read(source, levels).empty()) {
        Fail(source, hints.error_line, hints.error_what);
    }
    std::ifstream in(source, std::ios::binary);
    std::ofstream copy(out + "/" + HINTS_FILE, std::ios::binary);
    copy << in.rdbuf();
    if (!copy) {
        Fail(out + "/" + HINTS_FILE, 0, "cannot write the hints");
    }
}

void BuildLevels(const std::string& list, const std::string& out) {
    std::string dir = list.substr(0, list.rfind('/') + 1);
    std::vector<std::string> tiles;
    struct Entry {
        std::string map;
        int kills, time;
        std::string name;
    };
    std::vector<Entry> entries;
    for (const SourceLine& line : MeaningfulLines(list)) {
        std::vector<std::string> t = Tokens(list, line);
        if (t[0] == "tiles") {
            if (t.size() != 4) {
                Fail(list, line.number, "expected: tiles LEFT.bmp MIDDLE.bmp RIGHT.bmp");
            }
            tiles.assign(t.begin() + 1, t.end());
            continue;
        }
        if (t.size() != 3) {
            Fail(list, line.number, "expected: MAP.txt KILLS SECONDS");
        }
        std::string source = dir + t[0];
        Map m = ReadMap(source, static_cast<int>(entries.size()) + 1);
        int targets = CheckMap(source, m);
        int kills = Number(t[1], 1, 10000, list, line.number);
        int time = Number(t[2], 1, 3600, list, line.number);
        if (kills > targets) {
            Fail(list, line.number,
                 t[0] + " asks for " + std::to_string(kills) + " kills but has only " +
                     std::to_string(targets) + " targets");
        }
        std::string image = t[0].substr(0, t[0].rfind('.')) + ".bmp";
        WriteMap(m, out + "/" + image);
        entries.push_back({image, kills, time, m.name});
    }
    if (tiles.empty()) {
        Fail(list, 0, "the list needs a 'tiles LEFT.bmp MIDDLE.bmp RIGHT.bmp' line");
    }
    if (entries.empty()) {
        Fail(list, 0, "the list names no levels");
    }
    std::ofstream levels(out + "/levels");
    levels << tiles[0] << "\n" << tiles[1] << "\n" << tiles[2] << "\n" << entries.size() << "\n";
    for (const Entry& e : entries) {
        levels << e.map << " " << e.kills << " " << e.time << "\n";
    }
    if (!levels) {
        Fail(out + "/levels", 0, "cannot write the level list");
    }
    std::ofstream names(out + "/" + LEVEL_NAMES_FILE);
    names << "# The levels' names, made from the first line of each map's source.\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].name.empty()) {
            names << i + 1 << " " << entries[i].name << "\n";
        }
    }
    if (!names) {
        Fail(out + "/" + LEVEL_NAMES_FILE, 0, "cannot write the levels' names");
    }
    BuildHints(dir + "hints.txt", int(entries.size()), out);
    BuildActs(dir + "acts.txt", int(entries.size()), out);
}

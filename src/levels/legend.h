// The map legend: what each colour of a level map's cells means, and the
// character that stands for it in the map sources and the test fixtures.
#pragma once

#include <allegro.h>

enum CellKind { WALL, START, TROLL, CHILD, OLD_MAN, EMPTY };

class LegendEntry {
  public:
    CellKind kind;
    char symbol;
    int r, g, b;
    const char* name;

    // The colour as a loaded map holds it: in the screen's colour depth.
    int Colour() const { return makecol(r, g, b); }
};

// In the order of the kinds.
const LegendEntry LEGEND[] = {
    {WALL, '#', 0, 0, 0, "wall"},           {START, 'S', 255, 0, 0, "start"},
    {TROLL, 'T', 0, 255, 0, "troll"},       {CHILD, 'C', 0, 255, 255, "child"},
    {OLD_MAN, 'O', 255, 255, 0, "old man"}, {EMPTY, '.', 255, 255, 255, "empty"}};
// The kinds of target, as the spawner and the checker list them.
const CellKind TARGET_KINDS[] = {TROLL, CHILD, OLD_MAN};

inline int CellColour(CellKind kind) {
    return LEGEND[kind].Colour();
}

// The entry a map source's character stands for, or null.
inline const LegendEntry* LegendOf(char symbol) {
    for (const LegendEntry& entry : LEGEND) {
        if (entry.symbol == symbol) {
            return &entry;
        }
    }
    return nullptr;
}

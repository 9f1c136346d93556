// The level editor's model, with no screen: a pack's levels as cells, the
// tools that change them, each level's size, kill count, time limit and name,
// the pack's level list, undo and redo without limit, the mark for unsaved
// work, saving all at once, and the checker's findings for the level being
// edited, each with its cell.
#pragma once

#include "check/level_rules.h"
#include "demo/demo.h"
#include "levels/legend.h"
#include "packs/pack.h"

#include <string>
#include <vector>

enum class Tool { WALL, ERASE, START, TROLL, CHILD, OLD_MAN };
const Tool TOOLS[] = {Tool::WALL, Tool::ERASE, Tool::START, Tool::TROLL, Tool::CHILD, Tool::OLD_MAN};
// What a tool paints.
CellKind KindOfTool(Tool tool);
// Its name, as the editor shows it.
const char* ToolName(Tool tool);

// One level as the editor holds it: its map's cells by the legend's kinds,
// row by row, and its record in the list.
class EditLevel {
  public:
    // The map's file in the pack.
    std::string map;
    // The level's name in the pack's names file, which the pictures between
    // attempts show; empty for none.
    std::string name;
    int w = 0;
    int h = 0;
    std::vector<unsigned char> cells;
    int kills = 1;
    int time = 30;

    CellKind At(int cx, int cy) const {
        return static_cast<CellKind>(cells[static_cast<std::size_t>(cy) * w + cx]);
    }
    void Set(int cx, int cy, CellKind kind) {
        cells[static_cast<std::size_t>(cy) * w + cx] = static_cast<unsigned char>(kind);
    }
    bool Inside(int cx, int cy) const { return cx >= 0 && cy >= 0 && cx < w && cy < h; }
    // The first start cell in row order, as the game finds it; false when
    // there is none.
    bool Start(int& cx, int& cy) const;
    int Targets() const;
    // The same level in play: all but its name.
    bool PlaysAs(const EditLevel& o) const {
        return map == o.map && w == o.w && h == o.h && cells == o.cells && kills == o.kills &&
               time == o.time;
    }
    bool operator==(const EditLevel& o) const { return PlaysAs(o) && name == o.name; }
    bool operator!=(const EditLevel& o) const { return !(*this == o); }

    // A new level: empty, a floor along its bottom row and the start above
    // its left end, needing one kill.
    static EditLevel Blank(const std::string& map, int w, int h);
    // The map as an image in the legend's colours, in the colour depth
    // `depth` (the game's, to judge it; 24 bits, to save it).
    BITMAP* Image(int depth) const;
};

// The smallest and largest level the editor makes: the map's sides in cells.
constexpr int MIN_LEVEL_SIDE = 1;
// The default size of a new level, in cells.
constexpr int NEW_LEVEL_W = 120;
constexpr int NEW_LEVEL_H = 18;
// The kill count's and the time limit's bounds in the editor.
constexpr int MAX_EDIT_KILLS = 9999;
constexpr int MAX_EDIT_TIME = 3600;

class Editor {
  public:
    Pack pack;
    // The tiles the pack's list names, left, middle and right.
    std::string tiles[3];
    // The middle tile's size: a cell's, in pixels.
    int tile_w = 0;
    int tile_h = 0;
    std::vector<EditLevel> levels;
    // The level being edited.
    int current = 0;

    // Opens the pack in `pack.folder` for editing: its list, its maps and
    // its tiles' size. False, with what is wrong naming the file (and line),
    // when it cannot be edited.
    bool Open(const Pack& pack, std::string& why);
    // A new pack in `folder` (which must not exist) with the data folder's
    // tiles (the data folder is the working directory) and one blank level,
    // saved at once: made whole in a hidden folder beside it and moved into
    // place, so that a failure (a full disk, a folder that takes no files)
    // leaves no part of it, and `why` says what failed and why.
    bool Create(const std::string& folder, const Pack& info, std::string& why);

    EditLevel& Level() { return levels[current]; }
    const EditLevel& Level() const { return levels[current]; }

    // The tools. Each change is one step to undo; a change that changes
    // nothing is none. A stroke (from a button's press to its release) is one
    // step however many cells it paints.
    void BeginStroke();
    void EndStroke();
    // False when the cell is outside the level. The start is moved: a level
    // has one.
    bool Paint(int cx, int cy, Tool tool);
    // Keeps the cells at the bottom left (where the floors usually are):
    // rows come and go at the top, columns at the right. False when a side
    // is out of bounds; a map too large for a pack is a finding, and is not
    // saved.
    bool Resize(int w, int h);
    bool SetKills(int kills);
    bool SetTime(int seconds);
    // The map's new file name: a plain name ending in ".bmp", no other
    // level's. Empty when renamed; else why not.
    std::string Rename(const std::string& map);
    // The level's name, its blanks at either end left out (nothing: no name):
    // what the font draws, at most MOST_NAME_CHARS. Empty when named; else
    // why not, as when the pack's names file did not read when it opened.
    std::string SetName(const std::string& name);
    // Why the pack's names file is left as it is: it did not read when the
    // pack opened ("FILE:LINE: what"); empty when it read or is not there.
    std::string names_problem;

    // The pack's list: a new blank level after the current one, a copy of
    // it, removing it (never the last one), moving it one place earlier or
    // later. Each becomes the current level; false when it cannot be done.
    void AddLevel();
    void DuplicateLevel();
    bool RemoveLevel();
    bool MoveLevel(int by);
    // Only chooses the level edited: not a change.
    void Choose(int level);

    bool Undo();
    bool Redo();
    bool CanUndo() const { return !undo.empty(); }
    bool CanRedo() const { return !redo.empty(); }
    // Changes that are not saved: the state differs from the last save's
    // (undoing back to it clears the mark).
    bool Dirty() const { return Top() != saved; }

    // Every map, the names file (while a level has a name, or it is there)
    // and the list written, each replaced all at once, the list last; the
    // proofs of levels that changed since they were proven are removed, as
    // they prove them no longer, and the runs waiting for their level to be
    // saved so are kept as proofs (`why` says when one could not be, though
    // the save is done). Clears the mark. Nothing is written while a map is
    // too large for a pack.
    bool Save(std::string& why);

    // `won`, a won run of the level being edited as it stands (played on the
    // list WriteTrial writes), kept as the level's proof: made again against
    // the pack's list and stored at once when the level is saved as it
    // stands, else when it next is (if it stands so then). `said` tells
    // which, or why it is no proof.
    bool Prove(const Demo& won, std::string& said);
    // Runs waiting for their level to be saved as they won it.
    std::size_t ProofsWaiting() const { return waiting.size(); }

    // The level being edited, as it stands, written into `folder` as a list
    // of its own with the pack's tiles and its name: what the editor shows
    // and test-plays.
    bool WriteTrial(const std::string& folder, std::string& why) const;

    // The checker's findings for the level being edited, with its map too
    // large for a pack first; the data folder (for the figures) is the
    // working directory.
    std::vector<Finding> Findings() const;

  private:
    // One step: the levels (or the one level `index`) before and after it,
    // and the level edited then.
    struct Step {
        long id;
        bool whole_list;
        int index;
        std::vector<EditLevel> before, after;
        int current_before, current_after;
    };
    std::vector<Step> undo, redo;
    long next_id = 1;
    long saved = 0;
    bool stroke = false;
    bool stroke_open = false; // the stroke has its step on the undo stack
    // The levels as last saved: a level that differs from its own there has
    // lost its proof.
    std::vector<EditLevel> saved_levels;
    // Won runs of levels not saved as they were won, each with the level as
    // it stood: kept as its proof by the save that writes the level so.
    struct WaitingProof {
        EditLevel level;
        Demo won;
    };
    std::vector<WaitingProof> waiting;
    // Read when first needed, from the data folder.
    mutable TargetFigures figures;
    mutable bool figures_loaded = false;

    long Top() const { return undo.empty() ? 0 : undo.back().id; }
    // Create's pack, written into `folder`, which does not exist yet.
    bool CreateIn(const std::string& folder, const Pack& info, std::string& why);
    void LevelChange(const EditLevel& before);
    void ListChange(const std::vector<EditLevel>& before, int current_before);
    std::string FreeName(const std::string& stem) const;
    bool Write(std::string& why);
    static bool WriteMap(const EditLevel& level, const std::string& path, std::string& why);
    std::string ListText(const std::vector<EditLevel>& listed) const;
    // `won` made again against the pack's list as saved and stored as the
    // proof of `level`, which is saved as it stands there.
    bool StoreProofOf(const EditLevel& level, const Demo& won, std::string& why) const;
    static std::string NamesText(const std::vector<EditLevel>& listed);
    void ReadNames();
};

// Every plain file of the pack `from` copied into the new pack folder `to`
// (which must not exist), made whole in a hidden folder beside it and moved
// into place, or not at all; false, with why.
bool CopyPackToEdit(const Pack& from, const std::string& to, std::string& why);

// The pack to edit for `--edit NAME|DIR`: the pack it names among `folders`
// (or the folder DIR); one the player may not write (a shipped pack) copied
// first among the player's packs (`user_folder`), whose copy is edited; a
// new pack, made by `editor.Create`, when there is none. False, with why.
bool OpenForEditing(const std::string& named, const std::vector<std::string>& folders,
                    const std::string& user_folder, Editor& editor, std::string& why);

/*
 * Keeps a level pack in memory for editing and writes it back on request. Open or Create fills
 * `levels`; an edit then changes the current level or the list and pushes the state before and
 * after it as an undo step. Save writes maps, names and list, then compares `levels` with
 * `saved_levels`, the snapshot of the last opening or save, to drop outdated proofs and store
 * waiting ones. Free file names and proofs are judged by that snapshot, so it must change together
 * with the files. OpenForEditing chooses between opening a pack, copying it first and making a new
 * one.
 */
#include "editor/model.h"

#include "check/images.h"
#include "core/datafiles.h"
#include "core/files.h"
#include "core/fittext.h"
#include "core/namevalue.h"
#include "levels/levels.h"
#include "levels/list_layout.h"
#include "levels/names.h"
#include "proving/proof.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rename insists on this ending, and DuplicateLevel cuts its four characters off a map's name to
// get the stem.
const char* const MAP_SUFFIX = ".bmp";

bool Exists(const std::string& path) {
    // lstat looks at a link itself, so a link that leads nowhere still counts as something in the
    // way.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The size test comes first: without it the subtraction would wrap round for an `s` shorter than
// `end`.
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The kind of a map's pixel in the legend; a colour it lacks is empty, as
// the game plays it.
CellKind KindOfColour(int pixel) {
    for (const LegendEntry& entry : LEGEND) {
        if (pixel == entry.Colour()) {
            return entry.kind;
        }
    }
    return EMPTY;
}

// Reads `from` whole into memory before `to` is touched, so a source that cannot be opened leaves
// the target as it was. On failure `why` names the file at fault.
bool CopyFile(const std::string& from, const std::string& to, std::string& why) {
    std::ifstream in(from, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        why = from + ": cannot be read";
        return false;
    }
    if (!ReplaceFile(to, text.str(), why)) {
        why = to + ": " + why;
        return false;
    }
    return true;
}

} // namespace

// What a tool leaves in a cell. ERASE falls out of the switch to EMPTY, so Paint needs no separate
// way to clear a cell.
CellKind KindOfTool(Tool tool) {
    switch (tool) {
    case Tool::WALL:
        return WALL;
    case Tool::START:
        return START;
    case Tool::TROLL:
        return TROLL;
    case Tool::CHILD:
        return CHILD;
    case Tool::OLD_MAN:
        return OLD_MAN;
    case Tool::ERASE:
        break;
    }
    return EMPTY;
}

// Without the first case ERASE would go by the legend's name for an empty cell. The lookup takes a
// kind as an index, so the legend's entries must stand in the order of the CellKind values.
const char* ToolName(Tool tool) {
    return tool == Tool::ERASE ? "erase" : tool == Tool::START ? "player's start"
                                                               : LEGEND[KindOfTool(tool)].name;
}

// Searches row by row from the top and stops at the first start. With none, as after the start was
// painted over, it returns false and leaves `cx` and `cy` untouched.
bool EditLevel::Start(int& cx, int& cy) const {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (At(x, y) == START) {
                cx = x;
                cy = y;
                return true;
            }
        }
    }
    return false;
}

int EditLevel::Targets() const {
    int count = 0;
    for (unsigned char c : cells) {
        // The comparison counts as 1 or 0, so a cell adds one when it holds any of the three
        // kinds.
        count += c == TROLL || c == CHILD || c == OLD_MAN;
    }
    return count;
}

// A new level has a floor along its bottom row and the player standing on it, one cell in from the
// left. For 4 by 3 cells the floor is row 2 and the start is at (1, 1).
EditLevel EditLevel::Blank(const std::string& map, int w, int h) {
    EditLevel level;
    level.map = map;
    level.w = w;
    level.h = h;
    level.cells.assign(static_cast<std::size_t>(w) * h, EMPTY);
    for (int x = 0; x < w; ++x) {
        level.Set(x, h - 1, WALL);
    }
    // A level one cell high or wide has no cell at (1, h - 2), so it gets no start.
    if (h >= 2 && w >= 2) {
        level.Set(1, h - 2, START);
    }
    return level;
}

// Draws one pixel for a cell in the legend's colours, the reverse of what Open does with
// KindOfColour. The caller destroys the bitmap; null means it could not be made.
BITMAP* EditLevel::Image(int depth) const {
    BITMAP* image = create_bitmap_ex(depth, w, h);
    if (image == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const LegendEntry& e = LEGEND[At(x, y)];
            putpixel(image, x, y, makecol_depth(depth, e.r, e.g, e.b));
        }
    }
    return image;
}

// Reads in the list's own order: tiles, level count, then a record for each level, with the names
// file last. The first problem ends it, with `why` naming the file and, for a fault in the list,
// the line. `pack` is replaced at the start, so after a false return the editor no longer holds
// what it held before.
bool Editor::Open(const Pack& opened, std::string& why) {
    pack = opened;
    const std::string list = pack.File(LEVEL_LIST);
    std::string problem = PackFileProblem(pack, LEVEL_LIST);
    ListLayout in(list);
    // The check on the file itself has precedence; the reader's own refusal is reported when that
    // check found nothing.
    if (problem.empty() && !in.words.refused.empty()) {
        problem = in.words.refused;
    }
    if (!problem.empty()) {
        why = list + ": " + problem;
        return false;
    }
    // Returns false so that a caller can report and leave in one statement. A word that is missing
    // has no line of its own, so the callers below pass the last line read.
    auto fail = [&](int line, const std::string& what) {
        why = list + ":" + std::to_string(line) + ": " + what;
        return false;
    };
    for (int t = 0; t < LIST_TILES; ++t) {
        if (in.Tile(t) == nullptr) {
            return fail(in.words.last_line, std::string(TILE_ROLES[t]) + " tile name is missing");
        }
        const Token& name = *in.Tile(t);
        std::string refused = PackFileProblem(pack, name.text);
        if (!refused.empty()) {
            return fail(name.line, std::string(TILE_ROLES[t]) + " tile '" + name.text + "' " +
                                       refused);
        }
        tiles[t] = name.text;
    }
    // Every tile loaded now, as the preview and the game load them: one they
    // refuse would end the editor there, edits and all.
    for (int t = 0; t < LIST_TILES; ++t) {
        std::string tile_problem;
        BITMAP* tile = Images::Load(pack.File(tiles[t]), tile_problem);
        if (tile == nullptr) {
            why = pack.File(tiles[t]) + ": " + tile_problem;
            return false;
        }
        // The game's ground probe steps by one pixel less than a tile.
        if (t == MIDDLE_TILE && tile->w < 2) {
            why = pack.File(tiles[t]) + ": the middle tile is " + std::to_string(tile->w) +
                  " pixel wide; it must be at least 2";
            destroy_bitmap(tile);
            return false;
        }
        // The middle tile's size is kept for Findings, which hands it to the map and time checks.
        if (t == MIDDLE_TILE) {
            tile_w = tile->w;
            tile_h = tile->h;
        }
        destroy_bitmap(tile);
    }
    const int count = in.Count();
    if (count < 1 || count > MAX_LEVELS) {
        // A count that is present but out of range is reported at its own line, a missing one at
        // the end of the list.
        return fail(in.CountWord() == nullptr ? in.words.last_line : in.CountWord()->line,
                    "the level count must be a number from 1 to " + std::to_string(MAX_LEVELS));
    }
    levels.clear();
    for (int i = 0; i < count; ++i) {
        EditLevel level;
        const ListRecord record = in.Record(i);
        if (record.map == nullptr) {
            return fail(in.words.last_line, "level " + std::to_string(i + 1) + " is missing");
        }
        const Token& name = *record.map;
        level.map = name.text;
        std::string refused = PackFileProblem(pack, name.text);
        // `refused` does double duty: a name the pack refuses is not loaded at all, and a failed
        // load puts its reason into the same string. One test below then covers the name, the
        // image and its size.
        BITMAP* map = refused.empty() ? Images::Load(pack.File(name.text), refused) : nullptr;
        if (map != nullptr) {
            refused = PackMapProblem(map->w, map->h);
        }
        if (!refused.empty()) {
            // The map did load when its size was the problem, so it has to be freed before
            // leaving.
            if (map != nullptr) {
                destroy_bitmap(map);
            }
            return fail(name.line, "map '" + name.text + "' " + refused);
        }
        level.w = map->w;
        level.h = map->h;
        level.cells.resize(static_cast<std::size_t>(map->w) * map->h);
        for (int y = 0; y < map->h; ++y) {
            for (int x = 0; x < map->w; ++x) {
                level.Set(x, y, KindOfColour(getpixel(map, x, y)));
            }
        }
        destroy_bitmap(map);
        // One loop reads both numbers; comparing the pointer with `kills` tells which word to take
        // and which complaint to make.
        for (int* value : {&level.kills, &level.time}) {
            const Token* word = value == &level.kills ? record.kills : record.time;
            if (word == nullptr || !ParseInt(word->text, *value)) {
                return fail(word == nullptr ? in.words.last_line : word->line,
                            "level " + std::to_string(i + 1) +
                                (value == &level.kills ? ": kill count" : ": time limit") +
                                " is not a number");
            }
        }
        levels.push_back(level);
    }
    ReadNames();
    current = 0;
    undo.clear();
    redo.clear();
    // The undo steps are gone and the levels are as the files have them, so this state is marked
    // as saved. The copy of the levels lets Save and Prove tell later what has changed since.
    saved = Top();
    saved_levels = levels;
    return true;
}

// A pack without a names file is in order and its levels stay unnamed. A file that is refused or
// does not read leaves its reason in `names_problem`, which makes SetName refuse and Write leave
// the file alone.
void Editor::ReadNames() {
    names_problem.clear();
    const std::string file = pack.File(LEVEL_NAMES_FILE);
    if (access(file.c_str(), F_OK) != 0) {
        return;
    }
    std::string refused = PackFileProblem(pack, LEVEL_NAMES_FILE);
    LevelNames names;
    if (refused.empty()) {
        refused = names.Read(file, static_cast<int>(levels.size()));
    } else {
        // PackFileProblem's reason gets the file's name put in front here; the one from Read is
        // kept as it comes.
        refused = file + ": " + refused;
    }
    if (!refused.empty()) {
        names_problem = refused;
        return;
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i].name = names.Of(static_cast<int>(i));
    }
}

bool Editor::Create(const std::string& folder, const Pack& info, std::string& why) {
    // Built in a hidden folder beside its place and moved there whole.
    auto fill = [&](const std::string& work, std::string& failed) {
        return CreateIn(work, info, failed);
    };
    if (!MakePackFolder(folder, fill, why)) {
        return false;
    }
    std::ostringstream complaints;
    // CreateIn loaded the pack from the work folder, which has been moved since. Loading it again
    // makes `pack` point to its final place, where later saves must go.
    if (!LoadPack(folder, pack, complaints)) {
        why = folder + ": the new pack does not load";
        return false;
    }
    return true;
}

// Makes a complete pack in `folder`: its description, the three tiles, and one blank level with
// the list that names it. The pack is loaded as soon as it exists, because the copying and the
// save below take their paths from `pack`.
bool Editor::CreateIn(const std::string& folder, const Pack& info, std::string& why) {
    if (!CreatePack(folder, info, why)) {
        return false;
    }
    std::ostringstream complaints;
    if (!LoadPack(folder, pack, complaints)) {
        why = folder + ": the new pack does not load";
        return false;
    }
    // The data folder's tiles, under their own names.
    ListLayout in(LEVEL_LIST);
    for (int t = 0; t < LIST_TILES; ++t) {
        if (in.Tile(t) == nullptr) {
            why = std::string(LEVEL_LIST) + ": names no " + TILE_ROLES[t] + " tile to start from";
            return false;
        }
        tiles[t] = in.Tile(t)->text;
        // The same name serves as the source, relative to the working folder, and as the target
        // inside the pack.
        if (!CopyFile(tiles[t], pack.File(tiles[t]), why)) {
            return false;
        }
    }
    std::string problem;
    BITMAP* middle = Images::Load(tiles[1], problem);
    if (middle == nullptr) {
        why = tiles[1] + ": " + problem;
        return false;
    }
    tile_w = middle->w;
    tile_h = middle->h;
    destroy_bitmap(middle);
    levels = {EditLevel::Blank(FreeName("level"), NEW_LEVEL_W, NEW_LEVEL_H)};
    current = 0;
    undo.clear();
    redo.clear();
    // Nothing of this pack has been saved yet; with an empty snapshot Save treats its level as
    // new.
    saved_levels.clear();
    return Save(why);
}

// Changes to a level between BeginStroke and EndStroke share one undo step. `stroke_open` says
// whether that step has been pushed yet, so a stroke that changes nothing leaves no step behind.
void Editor::BeginStroke() {
    stroke = true;
    stroke_open = false;
}

void Editor::EndStroke() {
    stroke = false;
    stroke_open = false;
}

// Records a change already made to the current level, given its copy from before. In a stroke the
// first change pushes a step and later ones only replace its `after`: painting three cells leaves
// one step, from before the first cell to after the third.
void Editor::LevelChange(const EditLevel& before) {
    // A new edit starts another line of history, and the steps undone earlier no longer follow
    // from it.
    redo.clear();
    if (stroke && stroke_open) {
        undo.back().after = {Level()};
        return;
    }
    // Ids are not reused: with step 5 undone and another edit made, the new step is 6 even though
    // it lies at the same depth.
    undo.push_back(Step{next_id++, false, current, {before}, {Level()}, current, current});
    stroke_open = stroke;
}

// A change to the list's order or length keeps the whole list on both sides, since an index alone
// could not restore it. It also closes an open stroke step, so a later paint cannot be added to a
// step of the list.
void Editor::ListChange(const std::vector<EditLevel>& before, int current_before) {
    redo.clear();
    undo.push_back(Step{next_id++, true, 0, before, levels, current_before, current});
    stroke_open = false;
}

// Returns whether the cell lies in the level, not whether it changed. A cell that already has the
// kind is left alone, so dragging over it makes no undo step.
bool Editor::Paint(int cx, int cy, Tool tool) {
    EditLevel& level = Level();
    if (!level.Inside(cx, cy)) {
        return false;
    }
    CellKind kind = KindOfTool(tool);
    if (level.At(cx, cy) == kind) {
        return true;
    }
    EditLevel before = level;
    // A level has one start at most, so painting it moves it: the old one is emptied first.
    // `before` is copied ahead of this, which lets one undo bring the old start back.
    if (kind == START) {
        std::replace(level.cells.begin(), level.cells.end(), static_cast<unsigned char>(START),
                     static_cast<unsigned char>(EMPTY));
    }
    level.Set(cx, cy, kind);
    LevelChange(before);
    return true;
}

// Keeps the bottom left corner in place, so the floor stays the floor; rows come and go at the
// top, columns at the right. Sizes outside the limits are refused, and the present size is
// accepted without an undo step.
bool Editor::Resize(int w, int h) {
    EditLevel& level = Level();
    if (w < MIN_LEVEL_SIDE || h < MIN_LEVEL_SIDE || w > MAX_PACK_MAP_SIDE || h > MAX_PACK_MAP_SIDE) {
        return false;
    }
    if (w == level.w && h == level.h) {
        return true;
    }
    EditLevel before = level;
    EditLevel resized = level;
    resized.w = w;
    resized.h = h;
    resized.cells.assign(static_cast<std::size_t>(w) * h, EMPTY);
    for (int y = 0; y < h; ++y) {
        // From 10 rows to 12 this is y - 2: the two top rows have no source and stay empty, and
        // row 11 takes old row 9. From 10 to 8 it is y + 2, and the old rows 0 and 1 are dropped.
        int from_y = y + (level.h - h);
        for (int x = 0; x < w && x < level.w; ++x) {
            if (from_y >= 0 && from_y < level.h) {
                resized.Set(x, y, level.At(x, from_y));
            }
        }
    }
    level = resized;
    LevelChange(before);
    return true;
}

// False means out of range; an unchanged value returns true without an undo step. SetTime works
// the same way, but starts at 1.
bool Editor::SetKills(int kills) {
    if (kills < 0 || kills > MAX_EDIT_KILLS) {
        return false;
    }
    if (kills != Level().kills) {
        EditLevel before = Level();
        Level().kills = kills;
        LevelChange(before);
    }
    return true;
}

bool Editor::SetTime(int seconds) {
    if (seconds < 1 || seconds > MAX_EDIT_TIME) {
        return false;
    }
    if (seconds != Level().time) {
        EditLevel before = Level();
        Level().time = seconds;
        LevelChange(before);
    }
    return true;
}

// Returns the reason for a refusal, or an empty string. Map names are file names in the pack, so
// two levels, or a level and a tile, sharing one would overwrite each other. The file is not
// touched until Save.
std::string Editor::Rename(const std::string& map) {
    std::string problem = PlainNameProblem(map);
    if (!problem.empty()) {
        return "the name " + problem;
    }
    if (!EndsWith(map, MAP_SUFFIX) || map.size() == std::string(MAP_SUFFIX).size()) {
        return "the name must end in " + std::string(MAP_SUFFIX);
    }
    // Must come before the search below, which would otherwise find the level itself and call its
    // name taken.
    if (map == Level().map) {
        return "";
    }
    for (const EditLevel& other : levels) {
        if (other.map == map) {
            return "another level is named " + map;
        }
    }
    for (const std::string& tile : tiles) {
        if (tile == map) {
            return map + " is a tile's name";
        }
    }
    EditLevel before = Level();
    Level().map = map;
    LevelChange(before);
    return "";
}

std::string Editor::SetName(const std::string& wanted) {
    if (!names_problem.empty()) {
        return "the names file did not read (" + names_problem + "): mend it first";
    }
    // Trimmed first, so spaces at the ends do not count towards the length. An empty name is
    // accepted and takes the level's name away, as NamesText leaves such levels out.
    const std::string name = Trim(wanted);
    if (!FontDraws(name)) {
        return "a name holds only what the font draws (printable ASCII)";
    }
    if (name.size() > MOST_NAME_CHARS) {
        return "a name is at most " + std::to_string(MOST_NAME_CHARS) + " characters";
    }
    if (name != Level().name) {
        EditLevel before = Level();
        Level().name = name;
        LevelChange(before);
    }
    return "";
}

std::string Editor::NamesText(const std::vector<EditLevel>& listed) {
    std::ostringstream text;
    text << "# The levels' names: a level's number in the list, then its name.\n";
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!listed[i].name.empty()) {
            // Numbers start at 1: the level at index 2 is written as "3 name".
            text << i + 1 << " " << listed[i].name << "\n";
        }
    }
    return text.str();
}

// Counts up until a name is free: "level" gives level01.bmp, then level02.bmp, and after
// level99.bmp comes level100.bmp, as the two digits are a minimum. A file already there does not
// block its name if it is the map of a level saved earlier and since removed or renamed.
std::string Editor::FreeName(const std::string& stem) const {
    for (int n = 1;; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", n);
        std::string name = stem + number + MAP_SUFFIX;
        auto named = [&](const EditLevel& l) { return l.map == name; };
        // A file of the pack that is no level's map is never written over.
        bool taken = std::any_of(levels.begin(), levels.end(), named) ||
                     std::find(std::begin(tiles), std::end(tiles), name) != std::end(tiles) ||
                     (Exists(pack.File(name)) &&
                      std::none_of(saved_levels.begin(), saved_levels.end(), named));
        if (!taken) {
            return name;
        }
    }
}

void Editor::AddLevel() {
    std::vector<EditLevel> before = levels;
    int was = current;
    // FreeName is worked out before the insertion, against the list as it stands.
    levels.insert(levels.begin() + current + 1,
                  EditLevel::Blank(FreeName("level"), NEW_LEVEL_W, NEW_LEVEL_H));
    ++current;
    ListChange(before, was);
}

void Editor::DuplicateLevel() {
    std::vector<EditLevel> before = levels;
    int was = current;
    EditLevel copy = Level();
    std::string stem = copy.map.substr(0, copy.map.size() - std::string(MAP_SUFFIX).size());
    // A copy of cave.bmp becomes cave-01.bmp, or cave-02.bmp when that is taken.
    copy.map = FreeName(stem + "-");
    levels.insert(levels.begin() + current + 1, copy);
    ++current;
    ListChange(before, was);
}

// The last level cannot be removed, as Open accepts no list with fewer than one.
bool Editor::RemoveLevel() {
    if (levels.size() <= 1) {
        return false;
    }
    std::vector<EditLevel> before = levels;
    int was = current;
    levels.erase(levels.begin() + current);
    // The level that followed becomes the current one. Removing index 2 of three leaves two, so
    // the choice falls back to index 1.
    current = std::min(current, static_cast<int>(levels.size()) - 1);
    ListChange(before, was);
    return true;
}

bool Editor::MoveLevel(int by) {
    int to = current + by;
    if (by == 0 || to < 0 || to >= static_cast<int>(levels.size())) {
        return false;
    }
    std::vector<EditLevel> before = levels;
    int was = current;
    EditLevel moved = Level();
    levels.erase(levels.begin() + current);
    // `to` is the place in the finished list, so it needs no correction for the erased entry:
    // moving A by 2 in A B C leaves B C, and inserting at 2 gives B C A.
    levels.insert(levels.begin() + to, moved);
    current = to;
    ListChange(before, was);
    return true;
}

void Editor::Choose(int level) {
    if (level >= 0 && level < static_cast<int>(levels.size())) {
        current = level;
    }
}

bool Editor::Undo() {
    if (undo.empty()) {
        return false;
    }
    // An open stroke would otherwise go on writing its `after` into whichever step is on top once
    // this one is gone.
    EndStroke();
    Step step = undo.back();
    undo.pop_back();
    if (step.whole_list) {
        levels = step.before;
    } else {
        // The index is still right, because steps that changed the list since have been undone
        // before this one is reached.
        levels[step.index] = step.before.front();
    }
    current = step.current_before;
    redo.push_back(step);
    return true;
}

bool Editor::Redo() {
    if (redo.empty()) {
        return false;
    }
    EndStroke();
    Step step = redo.back();
    redo.pop_back();
    if (step.whole_list) {
        levels = step.after;
    } else {
        levels[step.index] = step.after.front();
    }
    current = step.current_after;
    undo.push_back(step);
    return true;
}

// Saves to a temporary file and then moves it over `path`, so a failed save leaves the old map
// whole. Both failures after the image is made remove the temporary file.
bool Editor::WriteMap(const EditLevel& level, const std::string& path, std::string& why) {
    const std::string temp = TemporaryFileFor(path);
    // At 24 bits the legend's red, green and blue are stored in full, so Open finds the same kinds
    // again.
    BITMAP* image = level.Image(24);
    if (image == nullptr) {
        why = path + ": no memory for the map";
        return false;
    }
    int failed = save_bmp(temp.c_str(), image, nullptr);
    destroy_bitmap(image);
    if (failed != 0) {
        unlink(temp.c_str());
        why = path + ": cannot be written";
        return false;
    }
    if (!PutInPlace(temp, path, why)) {
        unlink(temp.c_str());
        why = path + ": " + why;
        return false;
    }
    return true;
}

std::string Editor::ListText(const std::vector<EditLevel>& listed) const {
    std::ostringstream list;
    list << tiles[0] << " " << tiles[1] << " " << tiles[2] << "\n" << listed.size() << "\n";
    for (const EditLevel& level : listed) {
        list << level.map << " " << level.kills << " " << level.time << "\n";
    }
    return list.str();
}

// The list is written last, so it names a new map only once that map's file is in place. A failure
// on the way stops there, with the files already written left as they are.
bool Editor::Write(std::string& why) {
    // The pack's files as they are now, not as they were when it was opened:
    // one may have become a link out of the folder since.
    for (const EditLevel& level : levels) {
        std::string refused = PackWriteProblem(pack, level.map);
        if (!refused.empty()) {
            why = pack.File(level.map) + ": " + refused;
            return false;
        }
        if (!WriteMap(level, pack.File(level.map), why)) {
            return false;
        }
    }
    // The names follow their levels' places in the list; a file that did not
    // read is the author's to mend, never written over.
    const bool named = std::any_of(levels.begin(), levels.end(),
                                   [](const EditLevel& l) { return !l.name.empty(); });
    // With no names left an existing file is still rewritten, or the old names would return at the
    // next opening; a pack that has none is not given an empty one.
    if (names_problem.empty() && (named || Exists(pack.File(LEVEL_NAMES_FILE))) &&
        !SavePackFile(pack, LEVEL_NAMES_FILE, NamesText(levels), why)) {
        return false;
    }
    return SavePackFile(pack, LEVEL_LIST, ListText(levels), why);
}

// Writes the current level, unsaved edits included, as a pack folder's list with one entry.
// Neither the pack nor the saved snapshot changes. Tiles already in `folder` are kept, so repeated
// trials copy them once.
bool Editor::WriteTrial(const std::string& folder, std::string& why) const {
    for (const std::string& tile : tiles) {
        std::string copy = folder + "/" + tile;
        if (!IsFile(copy) && !CopyFile(pack.File(tile), copy, why)) {
            return false;
        }
    }
    const std::string list = folder + "/" + LEVEL_LIST;
    if (!WriteMap(Level(), folder + "/" + Level().map, why)) {
        return false;
    }
    const std::string names = folder + "/" + LEVEL_NAMES_FILE;
    if (Level().name.empty()) {
        // A name left from an earlier trial would otherwise be given to this level.
        unlink(names.c_str());
    } else if (!ReplaceFile(names, NamesText({Level()}), why)) {
        why = names + ": " + why;
        return false;
    }
    if (!ReplaceFile(list, ListText({Level()}), why)) {
        why = list + ": " + why;
        return false;
    }
    return true;
}

// The sizes of all levels are checked before the first file is written. Proofs come after the
// files, since StoreProofOf judges a run against the list on disk. True can come with a `why`: the
// levels are saved, but a waiting proof was not kept.
bool Editor::Save(std::string& why) {
    for (const EditLevel& level : levels) {
        std::string too_large = PackMapProblem(level.w, level.h);
        if (!too_large.empty()) {
            why = level.map + ": the map " + too_large;
            return false;
        }
    }
    if (!Write(why)) {
        return false;
    }
    // A proof proves the level as it was when it won; a level gone from the
    // list takes its proof with it, lest a later level of its name inherit it.
    for (const EditLevel& level : levels) {
        auto was = std::find_if(saved_levels.begin(), saved_levels.end(),
                                [&](const EditLevel& l) { return l.map == level.map; });
        if (was == saved_levels.end() || !was->PlaysAs(level)) {
            unlink(pack.File(ProofName(level.map)).c_str());
        }
    }
    for (const EditLevel& was : saved_levels) {
        if (std::none_of(levels.begin(), levels.end(),
                         [&](const EditLevel& l) { return l.map == was.map; })) {
            unlink(pack.File(ProofName(was.map)).c_str());
        }
    }
    // Not earlier, as the loops above compare with the old snapshot; not later, as StoreProofOf
    // looks levels up in the new one.
    saved_levels = levels;
    saved = Top();
    // The runs won on levels as they are saved now become their proofs.
    std::string failed;
    for (auto w = waiting.begin(); w != waiting.end();) {
        auto now = std::find_if(levels.begin(), levels.end(),
                                [&](const EditLevel& l) { return l.map == w->level.map; });
        // A run whose level is not in the list as it was played goes on waiting: undoing the later
        // edits and saving again can still make it a proof.
        if (now != levels.end() && now->PlaysAs(w->level)) {
            std::string why_not;
            if (!StoreProofOf(*now, w->won, why_not) && failed.empty()) {
                failed = why_not;
            }
            w = waiting.erase(w);
        } else {
            ++w;
        }
    }
    if (!failed.empty()) {
        why = "a proof was not kept: " + failed;
    }
    return true;
}

bool Editor::StoreProofOf(const EditLevel& level, const Demo& won, std::string& why) const {
    auto at = std::find_if(saved_levels.begin(), saved_levels.end(),
                           [&](const EditLevel& l) { return l.map == level.map; });
    Demo proof;
    // The position in `saved_levels` serves as the level's number in the list on disk, which holds
    // because Save writes them in the same order.
    if (at == saved_levels.end() ||
        !ProofAgainst(pack.File(LEVEL_LIST), static_cast<int>(at - saved_levels.begin()), won,
                      proof, why)) {
        return false;
    }
    return StoreProof(pack, level.map, proof, why);
}

// A run won on the level as saved is stored at once. Otherwise the run waits with a copy of the
// level it was won on, and Save stores it if that level is what gets saved. True covers both
// cases; `said` tells which.
bool Editor::Prove(const Demo& won, std::string& said) {
    const EditLevel& level = Level();
    auto was = std::find_if(saved_levels.begin(), saved_levels.end(),
                            [&](const EditLevel& l) { return l.map == level.map; });
    if (was != saved_levels.end() && was->PlaysAs(level)) {
        std::string why;
        if (!StoreProofOf(level, won, why)) {
            said = "no proof kept: " + why;
            return false;
        }
        said = "proof kept in " + ProofName(level.map);
        return true;
    }
    // A newer run on the same level replaces the one waiting.
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [&](const WaitingProof& w) { return w.level.PlaysAs(level); }),
                  waiting.end());
    waiting.push_back(WaitingProof{level, won});
    said = "the proof is kept when the level is saved";
    return true;
}

std::vector<Finding> Editor::Findings() const {
    std::vector<Finding> findings;
    const EditLevel& level = Level();
    std::string too_large = PackMapProblem(level.w, level.h);
    if (!too_large.empty()) {
        Finding f;
        f.error = true;
        f.text = "the map " + too_large;
        findings.push_back(f);
        // Stops before an image of a refused size is made.
        return findings;
    }
    // The figures are loaded at the first call and kept for later ones.
    if (!figures_loaded) {
        figures = TargetFigures::Load();
        figures_loaded = true;
    }
    // In the game's colour depth, as its maps are loaded and judged.
    BITMAP* map = level.Image(get_color_depth());
    if (map == nullptr) {
        return findings;
    }
    std::string name = "level " + std::to_string(current + 1);
    MapFacts facts = MapFindings(map, tile_w, tile_h, figures, findings);
    destroy_bitmap(map);
    KillsFindings(name, level.map, level.kills, facts, findings);
    TimeFindings(name, level.map, level.time, tile_w, facts, findings);
    return findings;
}

// Copies the files that PackFileProblem accepts and leaves out the rest. The names are gathered
// before the copy is begun, and MakePackFolder is given the filling as a function, as in
// Editor::Create.
bool CopyPackToEdit(const Pack& from, const std::string& to, std::string& why) {
    std::vector<std::string> names;
    {
        OpenFolder folder(from.folder);
        while (dirent* e = folder.dir != nullptr ? readdir(folder.dir) : nullptr) {
            std::string name = e->d_name;
            if (PackFileProblem(from, name).empty()) {
                names.push_back(name);
            }
        }
    }
    auto fill = [&](const std::string& work, std::string& failed) {
        if (!MakeFolders(work)) {
            failed = "cannot make '" + work + "' (" + std::strerror(errno) + ")";
            return false;
        }
        for (const std::string& name : names) {
            if (!CopyFile(from.File(name), work + "/" + name, failed)) {
                return false;
            }
        }
        return true;
    };
    return MakePackFolder(to, fill, why);
}

// A pack that is found is opened where it is, or from a copy in the player's folder when it cannot
// be written. One that is not found is created, at the path given or under that name in the
// player's folder.
bool OpenForEditing(const std::string& named, const std::vector<std::string>& folders,
                    const std::string& user_folder, Editor& editor, std::string& why) {
    Pack pack;
    std::ostringstream complaints;
    const bool is_folder = named.find('/') != std::string::npos;
    if (FindPack(named, folders, pack, complaints)) {
        // The folder must be writable as well as the list, since a save makes temporary files and
        // renames them there.
        if (access(pack.folder.c_str(), W_OK) != 0 ||
            access(pack.File(LEVEL_LIST).c_str(), W_OK) != 0) {
            if (user_folder.empty()) {
                why = pack.folder + " cannot be written, and there is no folder of the player's "
                                    "packs to copy it into";
                return false;
            }
            const std::string copy = user_folder + "/" + pack.Id();
            // A copy made earlier is used again and not overwritten, which keeps the edits saved
            // in it.
            if (!Exists(copy) && !CopyPackToEdit(pack, copy, why)) {
                return false;
            }
            std::ostringstream ignored;
            if (!LoadPack(copy, pack, ignored)) {
                why = copy + ": the copy does not load";
                return false;
            }
        }
        return editor.Open(pack, why);
    }
    if (!is_folder && user_folder.empty()) {
        why = "there is no folder of the player's packs to make '" + named + "' in";
        return false;
    }
    const std::string folder = is_folder ? named : user_folder + "/" + named;
    // Something is there but did not load as a pack, so the complaints of the search are passed on
    // and nothing is created over it.
    if (Exists(folder)) {
        why = complaints.str();
        return false;
    }
    Pack info;
    // For "mine/caves" the new pack is named "caves".
    info.name = is_folder ? folder.substr(folder.find_last_of('/') + 1) : named;
    return editor.Create(folder, info, why);
}

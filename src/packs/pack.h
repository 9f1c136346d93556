// Level packs: a folder of levels of a player's own making (a level list, the
// images it names and pack.txt), where the game finds packs, and what keeps a
// pack inside its folder. What a pack's files hold is for the checker to judge.
#pragma once

#include "demo/demo.h"

#include <dirent.h>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// A pack's own files beside its level list (LEVEL_LIST) and images: what it
// says of itself, in the settings file's `name = value` form.
const char* const PACK_INFO_FILE = "pack.txt";
// A level's proof, a won run of it kept as a demo, is named after the
// level's map: the proof of "castle.bmp" is "castle.bmp.demo".
const char* const PROOF_SUFFIX = ".demo";
// Where a pack's table, marker and progress are kept, under the state folder:
// pack-state/NAME/, NAME being the pack folder's own name. Apart from the
// player's packs, so that a pack's folder holds only what its author made.
const char* const PACK_STATE_SUBFOLDER = "pack-state";
// The player's packs, under $XDG_DATA_HOME/infamy.
const char* const USER_PACKS_SUBFOLDER = "packs";

// What no pack needs: a pack beyond these is refused.
constexpr int MAX_PACK_FILES = 1000;
constexpr long MAX_PACK_FILE_BYTES = 16L * 1024 * 1024;
constexpr long MAX_PACK_BYTES = 64L * 1024 * 1024;
// A map's sides in cells, and its cells in all.
constexpr int MAX_PACK_MAP_SIDE = 4096;
constexpr long MAX_PACK_MAP_CELLS = 1024L * 1024;
// pack.txt's values, and its size.
constexpr std::size_t MAX_PACK_VALUE_BYTES = 1000;
constexpr std::size_t MAX_PACK_INFO_BYTES = 16 * 1024;
// The longest name of a file or of a pack.
constexpr std::size_t MAX_PACK_NAME_BYTES = 200;

class Pack {
  public:
    // Absolute, without a slash at the end.
    std::string folder;
    // pack.txt's fields.
    std::string name;
    std::string author;
    std::string licence;
    std::string version;
    std::string description;

    // The folder's own name: what `--pack NAME` finds it by, and the name
    // its state folder is kept under.
    std::string Id() const;
    // The path of the pack's file `name` (a plain name).
    std::string File(const std::string& name) const;
    // pack.txt's name, or the folder's when it has none.
    std::string Title() const;
};

// One of pack.txt's fields: its name in the file and its place in Pack.
struct PackField {
    const char* name;
    std::string Pack::*value;
};
const std::vector<PackField>& PackFields();

// The entries of a folder, open while the object lives; `dir` is null when
// it cannot be read.
class OpenFolder {
  public:
    explicit OpenFolder(const std::string& folder) : dir(opendir(folder.c_str())) {}
    ~OpenFolder() {
        if (dir != nullptr) {
            closedir(dir);
        }
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    DIR* dir;
};

// A problem of one line of a file.
struct LineProblem {
    int line;
    std::string text;
};

// A name a pack may give one of its files (or a pack its folder): not empty,
// no '/', not "." or "..", no control bytes, valid UTF-8, not starting with
// '-', at most MAX_PACK_NAME_BYTES. Empty when it is one; else what is wrong.
std::string PlainNameProblem(const std::string& name);

// What keeps the pack's file `name` from being read: not a plain name, not
// there, a link that leads out of the pack's folder or nowhere, not a regular
// file, or larger than MAX_PACK_FILE_BYTES. The fault decides what a caller
// does; the problem is its text for a message.
enum class PackFileFault { NONE, NAME, MISSING, LINK, NOT_REGULAR, TOO_LARGE };
class PackFileJudgement {
  public:
    PackFileFault fault = PackFileFault::NONE;
    std::string problem; // empty when nothing keeps the file from being read
};
PackFileJudgement JudgePackFile(const Pack& pack, const std::string& name);
// JudgePackFile's problem alone.
std::string PackFileProblem(const Pack& pack, const std::string& name);

// What keeps a map of w x h cells from a pack; empty when nothing does.
std::string PackMapProblem(int w, int h);

// pack.txt's text read into `pack`'s fields, a later line winning over an
// earlier one; every line that cannot be taken (malformed, an unknown name,
// a value too long or not UTF-8) is one problem and leaves its field as it
// was. True when there was none.
bool ReadPackInfo(const std::string& text, Pack& pack, std::vector<LineProblem>& problems);
// The text of pack.txt for `pack`, made from its old text: each field's line
// gets its new value where it stands; comments and lines of other names stay;
// fields the old text lacks are added at the end.
std::string PackInfoText(const std::string& old_text, const Pack& pack);

// `folder` (made absolute) as a pack: its pack.txt read into `pack`. False,
// with a complaint naming the file, when the folder or its pack.txt cannot be
// read; a line of pack.txt that cannot be taken is a complaint naming the
// file and line, and the pack loads without it.
bool LoadPack(const std::string& folder, Pack& pack, std::ostream& complaints);

// A new pack in `folder`, which must not exist yet: the folder and its
// pack.txt. False, with the reason in `why`, when it cannot be made.
bool CreatePack(const std::string& folder, const Pack& pack, std::string& why);
// Makes the pack folder `place` (which must not exist) whole or not at all:
// `fill` makes the folder it is given (which does not exist yet) and writes
// the pack into it; that folder lies in a hidden one beside `place`, which no
// search for packs lists, and is renamed into place once `fill` is done. When
// anything fails, nothing is left but the folders above `place` (made when
// missing) and `why` says what and why ("No space left on device").
bool MakePackFolder(const std::string& place,
                    const std::function<bool(const std::string& folder, std::string& why)>& fill,
                    std::string& why);
// Removes `folder` when it holds nothing but regular files, as a pack made or
// unpacked by the game does; false, leaving it, otherwise.
bool RemovePackFolder(const std::string& folder);
// `pack`'s fields stored in its pack.txt, replaced all at once.
bool SavePack(const Pack& pack, std::string& why);
// Why the pack's file `name` may not be written as it is now (a name that is
// not plain, a link out of the folder, no regular file); empty when it may,
// missing or not.
std::string PackWriteProblem(const Pack& pack, const std::string& name);
// One of the pack's own files (its level list, a map, a tile), `name` a plain
// name, replaced all at once with `bytes`; a link out of the folder in its
// place is refused, never followed. False, with `why`, when it cannot be.
bool SavePackFile(const Pack& pack, const std::string& name, const std::string& bytes,
                  std::string& why);

// Where packs are found: the player's own folder,
// $XDG_DATA_HOME/infamy/packs (by default under ~/.local/share), where
// --install-pack puts them, then the system's beside the data folder (for
// /usr/share/games/infamy, /usr/share/games/infamy-packs). The player's is
// empty when neither XDG_DATA_HOME nor HOME is an absolute folder.
std::string UserPackFolder(const char* xdg_data_home, const char* home);
std::string SystemPackFolder(const std::string& data_folder);
// Both, from the environment, the player's first (when there is one).
std::vector<std::string> PackFolders(const std::string& data_folder);

// Every pack in `folders`: each folder in them with a plain name and a
// pack.txt that loads, sorted by title; a pack name met twice is the first
// folder's. What cannot be loaded is a complaint and left out.
std::vector<Pack> FindPacks(const std::vector<std::string>& folders, std::ostream& complaints);

// The pack `name_or_folder` names: a name with no '/' is a pack of
// `folders` by its folder's name, and failing that a folder of the working
// directory; anything else a folder. False, with complaints, when there is
// no such pack or it does not load.
bool FindPack(const std::string& name_or_folder, const std::vector<std::string>& folders,
              Pack& pack, std::ostream& complaints);

// A level of the pack's list as far as its proof goes: its map's name and
// the line the name stands on.
struct PackLevel {
    std::string map;
    int line;
};
// The levels the pack's list names, in playing order, read as the game reads
// the list; as many as it holds whole records for.
std::vector<PackLevel> PackLevels(const Pack& pack);
// The names of the pack's list that a pack may not read (PackFileProblem,
// but for a missing file, which is the checker's to tell), each with its
// line; the list itself first when it may not be read.
std::vector<LineProblem> PackListProblems(const Pack& pack);
// The file holding the proof of the level whose map is `map`.
std::string ProofName(const std::string& map);
// `proof` (a demo whose attempts are all at the level, from a fresh run's
// start, the last of them won) kept as the proof of the level whose map is
// `map`, replaced all at once.
bool StoreProof(const Pack& pack, const std::string& map, const Demo& proof, std::string& why);

// The folder under `state_folder` that keeps the pack's table, marker and
// progress; empty when `state_folder` is (the run keeps no state).
std::string PackStateFolder(const std::string& state_folder, const Pack& pack);

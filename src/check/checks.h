// The checks of a data folder, one per kind of file. Each reports every problem
// it finds and goes on; all names are relative to the working directory, which
// is the data folder, as in the game.
#pragma once

#include "check/images.h"
#include "check/report.h"
#include "core/tokens.h"
#include "core/datafiles.h"
#include "levels/legend.h"
#include "packs/pack.h"

#include <cstdint>
#include <strings.h>

void CheckFont(Report& report);
void CheckPictures(Report& report, Images& images);
// Every sound file the game loads at start-up, through its WAV check.
void CheckSounds(Report& report);
void CheckAnimation(const std::string& file, Report& report, Images& images);
// The level list and the maps it names: the data folder's in the working
// directory, or with `pack` the pack's, whose names must stay in its folder
// and whose maps are bounded.
void CheckLevels(Report& report, Images& images, const Pack* pack = nullptr);
// The acts file `file` beside the list, when there is one, for a list of
// `levels` levels of tiles that size: any mistake is an error (the game then
// shows the levels without their acts).
void CheckActs(Report& report, const std::string& file, int levels, int tile_width,
               int tile_height);
// The levels' names beside the list, `file`, when there is one, for a list of
// `levels` levels (-1 when the list does not read).
void CheckLevelNames(Report& report, const std::string& file, int levels);
// The hints file `file` beside the list, when there is one, likewise.
void CheckHints(Report& report, const std::string& file, int levels);
// Warns of every target of the map that the player can see from a floor it
// can reach, but can shoot from none of them.
void CheckTargetsInReach(const std::string& name, BITMAP* map, int tile_width, int tile_height,
                         Report& report);
// The pack `pack`: its pack.txt, every file of its folder (inside it, within
// a pack's bounds), its levels, and each level's proof played again, a level
// without one being a warning. The data folder is the working directory.
void CheckPack(Report& report, Images& images, const Pack& pack);
// What the game looks at before it plays `pack`: its files and its levels.
void CheckPackToPlay(Report& report, Images& images, const Pack& pack);
// Why `proof` does not win level `level` (zero-based) of the list
// `level_list`, played from a fresh run's start; empty when it does.
std::string ProofProblem(const std::string& level_list, int level, const Demo& proof);
// Every check of the data folder in the working directory.
void CheckDataFolder(Report& report, Images& images);
void CheckHighScores(Report& report);
void CheckGameWon(Report& report);
// The state files the game refuses whole at a bad line, each found by its
// first: a warning there.
void CheckProgress(Report& report);
void CheckStatistics(Report& report);
void CheckSplits(Report& report);
// The best run's demo, and a note when it is of other levels than those
// played (`levels`, their LevelSetChecksum) or has no time.
void CheckBestRun(Report& report, uint32_t levels);
// Every state file of the folder in the working directory, as above, kept
// for the levels whose LevelSetChecksum is `levels`.
void CheckStateFiles(Report& report, uint32_t levels);

// A word that names an image is no number but likely the start of the next
// record: a reader that finds one where a number belongs takes the number as
// missing and leaves the word, so one gap does not shift the rest of the file.
// Words are looked at as plain bytes: the library's name handling expects
// valid UTF-8, which a broken file need not be.
inline bool LooksLikeImageName(const std::string& word) {
    std::size_t dot = word.find_last_of("./");
    if (dot != std::string::npos && word[dot] == '.') {
        std::string extension = word.substr(dot + 1);
        for (const char* known : {"bmp", "pcx", "tga", "lbm"}) {
            if (strcasecmp(extension.c_str(), known) == 0) {
                return true;
            }
        }
    }
    return IsFile(word);
}

inline std::string Quoted(const std::string& word) {
    return "'" + word + "'";
}

// For a word that ParseInt refused.
inline std::string NotANumber(const std::string& word) {
    std::size_t sign = word[0] == '+' || word[0] == '-' ? 1 : 0;
    bool digits =
        word.size() > sign && word.find_first_not_of("0123456789", sign) == std::string::npos;
    return Quoted(word) + (digits ? " is out of range" : " is not a number");
}

enum NumberRead { GOT, BAD, MISSING };

// Takes the number that `what` names from `in` into `value`, or reports why not.
// MISSING leaves the next word, if any, unread.
inline NumberRead TakeNumber(TokenFile& in, const std::string& file, const std::string& what,
                             Report& report, int& value, int& line) {
    if (in.AtEnd()) {
        line = in.TakenLine();
        report.Error(file, line, what + " is missing at the end of the file");
        return MISSING;
    }
    const Token& word = in.Peek();
    line = word.line;
    if (ParseInt(word.text, value)) {
        in.Take();
        return GOT;
    }
    if (LooksLikeImageName(word.text)) {
        line = in.TakenLine();
        report.Error(file, line,
                     what + " is missing: the next word, " + Quoted(word.text) +
                         ", names an image");
        return MISSING;
    }
    in.Take();
    report.Error(file, line, what + " " + NotANumber(word.text));
    return BAD;
}

// The names of the files in the game's data folder, pictures, animations,
// sounds and the state files alike, in one place for the game, the data
// checker, the generator's users and the tests.
#pragma once

#include <iterator>
#include <string>
#include <vector>

// The font every text is drawn with; its first object is the font.
const char* const FONT_FILE = "font.dat";
// The level list: three tiles, the level count, then a map, kill count and
// time limit for each level.
const char* const LEVEL_LIST = "levels";
// Beside the level list, and not needed: the acts the levels are grouped in,
// each with its own tiles, backdrop and music. Without it every level shows
// the list's tiles on white.
const char* const ACTS_FILE = "acts";
// Beside the level list, and not needed: the levels' names, one a line as
// "NUMBER NAME". Without it a level is told by its number alone.
const char* const LEVEL_NAMES_FILE = "names";
// Beside the level list, and not needed: the hints that teach the rules in
// play, where each is shown and what ends it. Without it there are none.
const char* const HINTS_FILE = "hints";

// A file of the data folder (or of a pack) that lies beside the level list `list`.
inline std::string BesideList(const std::string& list, const char* name) {
    const std::string::size_type slash = list.rfind('/');
    return (slash == std::string::npos ? "" : list.substr(0, slash + 1)) + name;
}

// The animations, in the order a run loads them.
const char* const CHILD_ANIM = "child.anim";
const char* const TROLL_ANIM = "troll.anim";
const char* const OLD_ANIM = "old.anim";
const char* const SLOW_ANIM = "player_slow.anim";
const char* const FAST_ANIM = "Player_fast.anim";
const char* const CROUCH_ANIM = "Player_crouch.anim";
const char* const SHOOT_ANIM = "Player_shoot.anim";
const char* const ANIMATIONS[] = {CHILD_ANIM, TROLL_ANIM,  OLD_ANIM,  SLOW_ANIM,
                                  FAST_ANIM,  CROUCH_ANIM, SHOOT_ANIM};

// The full-screen pictures.
const char* const TITLE_PICTURE = "splash.bmp";
const char* const WIN_PICTURE = "win.bmp";
const char* const TIME_UP_PICTURE = "time.bmp";
const char* const ABYSS_PICTURE = "abyss.bmp";
const char* const GAME_WON_PICTURE = "wingame.bmp";
// The backdrop of the options screen.
const char* const OPTIONS_PICTURE = "options.bmp";
// Not needed: the page the list screens, the initials and the table are drawn on.
const char* const PAGE_PICTURE = "page.bmp";
const char* const PICTURES[] = {TITLE_PICTURE,  WIN_PICTURE,      TIME_UP_PICTURE,
                                ABYSS_PICTURE, GAME_WON_PICTURE, OPTIONS_PICTURE};

// The sounds: the effects in the order of the game's effects (Effect in
// sound/sound.h), then the music in the order of its pieces (Music).
const char* const EFFECT_FILES[] = {
    "shot.wav",  "burst_troll.wav", "burst_child.wav", "burst_old.wav", "jump.wav",
    "land.wav",  "tick.wav",        "time_up.wav",     "abyss.wav",     "level_won.wav",
    "count.wav", "letter.wav",      "accept.wav"};
const char* const MUSIC_FILES[] = {"title.wav", "level.wav", "late_levels.wav", "closing.wav",
                                   "interlude.wav"};

// Every file the game loads by a name of its own, which a data folder must
// hold (the maps and tiles are named by the level list, the frames by the
// animations).
inline std::vector<const char*> NamedDataFiles() {
    std::vector<const char*> names = {FONT_FILE, LEVEL_LIST};
    names.insert(names.end(), std::begin(ANIMATIONS), std::end(ANIMATIONS));
    names.insert(names.end(), std::begin(PICTURES), std::end(PICTURES));
    names.insert(names.end(), std::begin(EFFECT_FILES), std::end(EFFECT_FILES));
    names.insert(names.end(), std::begin(MUSIC_FILES), std::end(MUSIC_FILES));
    return names;
}

// The files the game writes itself: the high-score table, of which it keeps
// the first KEPT_ROWS rows, and the table of runs played with an assist, kept
// alike; the marker of a won game; the player's progress (the levels reached
// and the best of each, for practice); the statistics of play; and the
// best run's splits and its demo, which `ghost = run` races.
const char* const TABLE_FILE = "highscores";
const char* const ASSISTED_TABLE_FILE = "assisted";
const int KEPT_ROWS = 7;
const char* const MARKER_FILE = "gamewon";
const char* const PROGRESS_FILE = "progress";
const char* const STATISTICS_FILE = "statistics";
const char* const SPLITS_FILE = "splits";
const char* const BEST_RUN_FILE = "best-run.demo";
const char* const STATE_FILES[] = {TABLE_FILE,      ASSISTED_TABLE_FILE, MARKER_FILE, PROGRESS_FILE,
                                   STATISTICS_FILE, SPLITS_FILE,         BEST_RUN_FILE};

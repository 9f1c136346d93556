// infamy-check-fixtures NAME DIR FONT DAT: writes the data folder fixture NAME
// into DIR for the checker's tests. Every fixture starts as a small sound
// folder (FONT is a font datafile to copy, DAT the library's datafile tool) and
// then breaks it in one way, or in several at once.
#include "core/datafiles.h"
#include "core/library.h"
#include "demo/demo.h"
#include "levels/legend.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class Fixture {
  public:
    std::string dir;
    std::string dat_tool;

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream out(Path(name), std::ios::binary);
        out << text;
        if (!out) {
            Die("cannot write " + Path(name));
        }
    }

    void Remove(const std::string& name) const { std::remove(Path(name).c_str()); }

    void Link(const std::string& to, const std::string& name) const {
        if (symlink(to.c_str(), Path(name).c_str()) != 0) {
            Die("cannot link " + Path(name));
        }
    }
    void Fifo(const std::string& name) const {
        if (mkfifo(Path(name).c_str(), 0600) != 0) {
            Die("cannot make the FIFO " + Path(name));
        }
    }
    void Folder(const std::string& name) const {
        if (mkdir(Path(name).c_str(), 0700) != 0) {
            Die("cannot make the folder " + Path(name));
        }
    }

    // One pixel per character: '#' black, 'S' red, 'T' green, 'C' cyan,
    // 'O' yellow, '.' white, the near colours that the 16-bit format cannot
    // tell apart from the real ones, 'k' near-black and 'r' near-red, and 'g', a
    // dark grey that it can.
    void Grid(const std::string& name, const std::vector<std::string>& rows) const {
        static const std::map<char, int> colours = [] {
            std::map<char, int> all = {{'k', makecol24(6, 2, 5)},
                                       {'r', makecol24(250, 3, 4)},
                                       {'g', makecol24(24, 24, 24)}};
            for (const LegendEntry& cell : LEGEND) {
                all[cell.symbol] = makecol24(cell.r, cell.g, cell.b);
            }
            return all;
        }();
        BITMAP* b =
            create_bitmap_ex(24, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        for (int y = 0; y < b->h; ++y) {
            for (int x = 0; x < b->w; ++x) {
                putpixel(b, x, y, colours.at(rows[y][x]));
            }
        }
        Save(name, b);
    }

    // A plain grey image; 8-bit, so that full-screen pictures stay small.
    void Solid(const std::string& name, int w, int h) const {
        BITMAP* b = create_bitmap_ex(8, w, h);
        clear_to_color(b, 1);
        Save(name, b);
    }

    void Copy(const std::string& from, const std::string& name) const {
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(Path(name), std::ios::binary);
        out << in.rdbuf();
        if (!in || !out) {
            Die("cannot copy " + from);
        }
    }

    [[noreturn]] static void Die(const std::string& why) {
        std::fprintf(stderr, "infamy-check-fixtures: %s\n", why.c_str());
        std::exit(1);
    }

  private:
    void Save(const std::string& name, BITMAP* b) const {
        PALETTE pal;
        for (int i = 0; i < PAL_SIZE; ++i) {
            pal[i].r = pal[i].g = pal[i].b = 40;
        }
        if (save_bitmap(Path(name).c_str(), b, pal) != 0) {
            Die("cannot save " + Path(name));
        }
        destroy_bitmap(b);
    }
};

static const std::string TILES = "left.bmp\nmiddle.bmp\nright.bmp\n";

// A WAV file of two silent 8-bit samples at 8000 Hz.
static const std::string TINY_WAV("RIFF\x26\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0"
                                  "\x40\x1f\0\0\x01\0\x08\0data\x02\0\0\0\x80\x80",
                                  46);

// The map with `cells` more columns on its left: the floors that reach its
// left edge (rows starting with a wall, near-black or grey) go on there, the
// other rows are empty. A start needs that much ground behind it so that a
// player who stands and fires is not pushed off it by recoil before the
// time is up.
static std::vector<std::string> WithGroundBehind(std::vector<std::string> rows, int cells) {
    for (std::string& row : rows) {
        char first = row.empty() ? '.' : row[0];
        row.insert(0, cells, std::string("#kg").find(first) != std::string::npos ? first : '.');
    }
    return rows;
}

// Enough ground behind a start for a 60 s level: recoil pushes back at most
// 7 px a tick, over the limit and the second in which it runs out, on 32 px
// tiles.
static const int GROUND_FOR_A_MINUTE = (7 * 60 * 61 + 31) / 32;

// Three targets on one floor, the start above it.
static void SoundFolder(const Fixture& f, const std::string& font) {
    f.Copy(font, "font.dat");
    for (const char* picture : PICTURES) {
        f.Solid(picture, 800, 600);
    }
    f.Solid("frame.bmp", 4, 8);
    for (const char* anim : ANIMATIONS) {
        f.Write(anim, "2\nframe.bmp 3\nframe.bmp 3\n");
    }
    // Targets as tall as a shot is high, so that a shot from their own floor
    // meets them.
    f.Solid("figure.bmp", 40, 300);
    for (const char* anim : {"child.anim", "troll.anim", "old.anim"}) {
        f.Write(anim, "2\nfigure.bmp 3\nfigure.bmp 3\n");
    }
    for (const char* tile : {"left.bmp", "middle.bmp", "right.bmp"}) {
        f.Solid(tile, 32, 32);
    }
    f.Grid("map1.bmp", WithGroundBehind({"........", ".S..T.O.", "..C.....", "########"},
                                        GROUND_FOR_A_MINUTE));
    f.Write("levels", TILES + "1\nmap1.bmp 3 60\n");
    for (const char* sound : EFFECT_FILES) {
        f.Write(sound, TINY_WAV);
    }
    for (const char* sound : MUSIC_FILES) {
        f.Write(sound, TINY_WAV);
    }
}

// A file that claims to be a BMP image and is not one.
static const char* const BROKEN_IMAGE = "BM this is no image";

static const std::map<std::string, std::function<void(const Fixture&)>> VARIANTS = {
    {"sound", [](const Fixture&) {}},
    {"missing",
     [](const Fixture& f) {
         for (const char* name : {"font.dat", "win.bmp", "troll.anim", "levels"}) {
             f.Remove(name);
         }
     }},
    // The library's loader crashed the checker on this cut of the font.
    {"font-cut",
     [](const Fixture& f) {
         std::ifstream in(f.Path("font.dat"), std::ios::binary);
         std::string font(61, '\0');
         in.read(&font[0], 61);
         f.Write("font.dat", font);
     }},
    {"font-garbage", [](const Fixture& f) { f.Write("font.dat", "no datafile at all\n"); }},
    {"sounds",
     [](const Fixture& f) {
         f.Remove("shot.wav");
         f.Write("title.wav", TINY_WAV.substr(0, 40));
         f.Write("tick.wav", "RIFF");
     }},
    {"font-not-font",
     [](const Fixture& f) {
         f.Remove("font.dat");
         std::string command = "'" + f.dat_tool + "' -a -t BMP '" + f.Path("font.dat") + "' '" +
                               f.Path("frame.bmp") + "' >/dev/null";
         if (std::system(command.c_str()) != 0) {
             Fixture::Die("cannot run " + command);
         }
     }},
    {"pictures",
     [](const Fixture& f) {
         f.Write("splash.bmp", BROKEN_IMAGE);
         f.Solid("time.bmp", 640, 480);
         f.Write("abyss.bmp", "");
     }},
    {"anim",
     [](const Fixture& f) {
         f.Write("broken.bmp", BROKEN_IMAGE);
         f.Write("child.anim", "");
         f.Write("troll.anim", "  \n\nmany frames\n");
         f.Write("old.anim", "0\n");
         f.Write("player_slow.anim", "3\nframe.bmp 2\nnothere.bmp -1\nbroken.bmp 2\n");
         f.Write("Player_fast.anim", "2\nframe.bmp 0\nframe.bmp 0\n");
         f.Write("Player_crouch.anim", "3\nframe.bmp x\nframe.bmp\nframe.bmp 99999999999\n");
         f.Write("Player_shoot.anim", "2\nframe.bmp 4\n");
     }},
    {"tiles",
     [](const Fixture& f) {
         f.Solid("thin.bmp", 1, 32);
         f.Write("levels", "noleft.bmp\nthin.bmp\nright.bmp\n1\nmap1.bmp 3 60\n");
     }},
    {"list-short", [](const Fixture& f) { f.Write("levels", "left.bmp\nmiddle.bmp\n"); }},
    {"list-empty", [](const Fixture& f) { f.Write("levels", "\n\n"); }},
    {"count", [](const Fixture& f) { f.Write("levels", TILES + "three\nmap1.bmp 3 60\n"); }},
    {"count-negative", [](const Fixture& f) { f.Write("levels", TILES + "-1\n"); }},
    {"records",
     [](const Fixture& f) {
         f.Write("levels", TILES + "7\n"
                                   "map1.bmp 3 60\n"
                                   "map1.bmp lots 60\n"
                                   "map1.bmp 3 0\n"
                                   "nomap.bmp 3 60\n"
                                   "map1.bmp\n"
                                   "map1.bmp 3 -5\n");
     }},
    {"maps",
     [](const Fixture& f) {
         f.Grid("nostart.bmp", {"..T..", "#####"});
         f.Grid("falling.bmp", {".S....T", "....O..", "##....."});
         f.Grid("nofloor.bmp", {".......S..", "#........."});
         f.Grid("grey.bmp", {".S.T.", "ggggg"});
         f.Write("levels", TILES + "5\n"
                                   "nostart.bmp 1 60\n"
                                   "falling.bmp 2 60\n"
                                   "nofloor.bmp 0 60\n"
                                   "map1.bmp 5 60\n"
                                   "grey.bmp 1 60\n");
     }},
    {"near-colours",
     [](const Fixture& f) {
         f.Grid("map1.bmp", WithGroundBehind({"........", ".r..T.O.", "..C.....", "kkkkkkkk"},
                                             GROUND_FOR_A_MINUTE));
     }},
    {"warnings",
     [](const Fixture& f) {
         f.Solid("win.bmp", 640, 480);
         f.Solid("middle.bmp", 32, 8);
         f.Grid("map1.bmp", {"........", ".S..T.O.", "..C...S.", "########"});
         f.Write("levels", TILES + "1\nmap1.bmp 3 60\n\nmap2.bmp 4 60\n");
         f.Write("Player_shoot.anim", "1\nframe.bmp 2\nframe.bmp 5\n");
         f.Write("highscores", "AAA 700 \nBBB 600 \nCCC 500 \nDDD 400 \nEEE 300 \nFFF 200 \n"
                               "GGG 100 \nHHH 50 \nIII many \n");
         f.Write("gamewon", "\n  Toggle ");
     }},
    // Old men too short for a shot from their own floor, one in view and one
    // on a floor too far below the player's to be seen; a troll that the
    // player's floor above it hides from view; and a child on a ledge above
    // the player, in reach.
    {"out-of-reach",
     [](const Fixture& f) {
         f.Write("old.anim", "1\nframe.bmp 3\n");
         f.Grid("map1.bmp", {"S.....O.................C..", "#####################...###",
                             "...........................", "...........................",
                             "...........................", "...........................",
                             "...........................", "...........................",
                             "...........................", "...........................",
                             "...........................", "...........................",
                             "...........................", "...........................",
                             "...........................", "...........................",
                             "...........................", "...........................",
                             "..O.T......................", "######....................."});
         f.Write("levels", TILES + "1\nmap1.bmp 1 60\n");
     }},
    // Starts with too little ground behind them for their levels' time, by a
    // cell and by none: a start 40 cells from the edge has 1280 px behind it,
    // recoil needs 1260 px over 2 s and 1680 px over 3 s; and a start with a
    // pit behind it.
    {"pushed-back",
     [](const Fixture& f) {
         f.Grid("edge.bmp", WithGroundBehind({".S..T.", "######"}, 39));
         f.Grid("pit.bmp", {"......S.T", "##...####"});
         f.Write("levels", TILES + "3\nedge.bmp 1 2\nedge.bmp 1 3\npit.bmp 1 60\n");
     }},
    {"highscores-odd", [](const Fixture& f) { f.Write("highscores", "ABC 100 \nDEF"); }},
    {"gamewon-empty", [](const Fixture& f) { f.Write("gamewon", ""); }},
    {"progress-damaged",
     [](const Fixture& f) { f.Write("progress", "infamy-progress 1\nreached 1\nbest 1 seconds x\n"); }},
    // Beyond what the game reads: every one stops it.
    {"limits",
     [](const Fixture& f) {
         std::string frames = "1001\n";
         for (int i = 0; i < 1001; ++i) {
             frames += "frame.bmp 1\n";
         }
         f.Write("child.anim", frames);
         f.Write("troll.anim", "1 frame.bmp 1\n" + std::string(1024 * 1024, ' '));
         std::vector<std::string> crowd(320, std::string(320, 'T'));
         crowd.front() = "S" + std::string(319, '.');
         crowd.back() = std::string(320, '#');
         f.Grid("crowd.bmp", crowd);
         std::string list = TILES + "1001\n";
         for (int i = 0; i < 1001; ++i) {
             list += "crowd.bmp 1 60\n";
         }
         f.Write("levels", list);
     }},
    // Names the game loads that are no regular files: never read, nor
    // taken for missing.
    {"not-files",
     [](const Fixture& f) {
         f.Remove("levels");
         f.Link("/dev/zero", "levels");
         f.Remove("child.anim");
         f.Fifo("child.anim");
         f.Remove("win.bmp");
         f.Folder("win.bmp");
     }},
    {"levels-fifo",
     [](const Fixture& f) {
         f.Remove("levels");
         f.Fifo("levels");
     }},
    // A state file that is no regular file: never read, and said.
    {"progress-fifo", [](const Fixture& f) { f.Fifo("progress"); }},
    // The state files the game refuses whole, each damaged at one line.
    {"state-damaged",
     [](const Fixture& f) {
         f.Write("statistics", "infamy-statistics 1\nruns 1 won 0\nshots 2 hits 3\n");
         f.Write("splits", "infamy-splits 1\nlevels 5d41402a\nlevel 2 612\n");
         f.Write("best-run.demo", "infamy-demo 1\nlevels 5d41402a\nskipping no\nlevel 1 clock x\n");
     }},
    {"state-not-files",
     [](const Fixture& f) {
         f.Folder("statistics");
         f.Fifo("splits");
         f.Fifo("best-run.demo");
     }},
    // A best run kept of other levels than the folder's, and one of its
    // levels with no end line: read whole, each worth a note.
    {"best-run-other-levels",
     [](const Fixture& f) {
         f.Write("best-run.demo", "infamy-demo 1\nlevels 00000001\nskipping no\n"
                                  "level 1 clock 0 phase 0\n5 - 0\nend won score 5\n"
                                  "finish score 5 time 5 initials ABC\n");
     }},
    {"best-run-unfinished",
     [](const Fixture& f) {
         char sum[16];
         std::snprintf(sum, sizeof sum, "%08x",
                       static_cast<unsigned>(LevelSetChecksum(f.Path("levels"))));
         f.Write("best-run.demo", "infamy-demo 1\nlevels " + std::string(sum) +
                                      "\nskipping no\nlevel 1 clock 0 phase 0\n5 - 0\n");
     }},
    {"many",
     [](const Fixture& f) {
         f.Remove("wingame.bmp");
         f.Write("child.anim", "2\nframe.bmp 3\nchild_9.bmp 3\n");
         f.Grid("map2.bmp", {".S....T", "#######", "..C...."});
         f.Write("levels", TILES + "2\nmap1.bmp 3 0\nmap2.bmp 2 60\n");
         f.Write("highscores", "ABC 100 \nDEF x \n");
         f.Write("gamewon", "toggle ");
     }},
};

int main(int argc, char** argv) {
    if (argc != 5 || VARIANTS.count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: infamy-check-fixtures NAME DIR FONT DAT\nfixtures:");
        for (const auto& variant : VARIANTS) {
            std::fprintf(stderr, " %s", variant.first.c_str());
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    if (!StartLibrary(SYSTEM_NONE)) {
        Fixture::Die("cannot initialise Allegro");
    }
    set_color_depth(24);
    Fixture f;
    f.dir = argv[2];
    f.dat_tool = argv[4];
    if (mkdir(f.dir.c_str(), 0755) != 0) {
        Fixture::Die("cannot create " + f.dir);
    }
    SoundFolder(f, argv[3]);
    VARIANTS.at(argv[1])(f);
    return 0;
}

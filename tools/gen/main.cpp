// infamy-gen ASSETS DATA WORK: compiles the sources in ASSETS into the game's
// data folder DATA; WORK receives intermediate files (the font's glyph grid).
// infamy-gen --contact-sheet ASSETS DATA SHEET.bmp: draws every animation
// frame found in DATA onto one labelled sheet.
// infamy-gen --levels LIST DATA: compiles only the level list LIST (and the
// maps it names) into DATA; a quick check of level sources.
// infamy-gen --icons ICON.txt FOLDER: draws the application icon in every
// size into FOLDER as infamy-<size>.bmp, magenta where it is see-through.
// infamy-gen --sound SOURCE.txt OUT.wav: renders one sound source and prints
// its length and peak; a quick way to listen to a change.
#include "gen.h"
#include "synth.h"

#include "core/library.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

static void MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        Fail(path, 0, "cannot create the folder");
    }
}

int main(int argc, char** argv) {
    bool sheet = argc == 5 && std::string(argv[1]) == "--contact-sheet";
    bool levels_only = argc == 4 && std::string(argv[1]) == "--levels";
    bool icons = argc == 4 && std::string(argv[1]) == "--icons";
    bool sound = argc == 4 && std::string(argv[1]) == "--sound";
    if (argc != 4 && !sheet) {
        std::fprintf(stderr, "usage: infamy-gen ASSETS DATA WORK\n"
                             "       infamy-gen --contact-sheet ASSETS DATA SHEET.bmp\n"
                             "       infamy-gen --levels LIST DATA\n"
                             "       infamy-gen --icons ICON.txt FOLDER\n"
                             "       infamy-gen --sound SOURCE.txt OUT.wav\n");
        return 2;
    }
    if (!StartLibrary(SYSTEM_NONE)) {
        std::fprintf(stderr, "infamy-gen: cannot initialise Allegro\n");
        return 1;
    }
    if (sound) {
        float peak = BuildSound(argv[2], argv[3]);
        std::printf("%s: peak %.2f\n", argv[3], peak);
        return 0;
    }
    set_color_depth(24);
    if (sheet) {
        WriteContactSheet(LoadGlyphs(std::string(argv[2]) + "/font/glyphs.txt"), argv[3], argv[4]);
        return 0;
    }
    if (levels_only) {
        MakeFolder(argv[3]);
        BuildLevels(argv[2], argv[3]);
        return 0;
    }
    if (icons) {
        MakeFolder(argv[3]);
        BuildIcons(argv[2], argv[3]);
        return 0;
    }
    std::string assets = argv[1], data = argv[2], work = argv[3];
    MakeFolder(data);
    MakeFolder(work);
    Glyphs glyphs = LoadGlyphs(assets + "/font/glyphs.txt");
    WriteFontGrid(glyphs, work + "/font.bmp");
    BuildScreens(glyphs, assets + "/screens", data);
    BuildScreens(glyphs, assets + "/backdrops", data);
    BuildSprites(assets + "/sprites", data);
    BuildTiles(assets + "/tiles", data);
    BuildLevels(assets + "/levels/levels.txt", data);
    BuildSounds(assets + "/sounds", data);
    return 0;
}

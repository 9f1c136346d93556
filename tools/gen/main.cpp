// infamy-gen ASSETS DATA WORK: compiles the sources in ASSETS into the game's
// data folder DATA; WORK receives intermediate files (the font's glyph grid).
#include "gen.h"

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
    if (argc != 4) {
        std::fprintf(stderr, "usage: infamy-gen ASSETS DATA WORK\n");
        return 2;
    }
    std::string assets = argv[1], data = argv[2], work = argv[3];
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "infamy-gen: cannot initialise Allegro\n");
        return 1;
    }
    set_color_depth(24);
    MakeFolder(data);
    MakeFolder(work);
    Glyphs glyphs = LoadGlyphs(assets + "/font/glyphs.txt");
    WriteFontGrid(glyphs, work + "/font.bmp");
    BuildScreens(glyphs, assets + "/screens", data);
    return 0;
}

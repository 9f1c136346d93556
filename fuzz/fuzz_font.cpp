// Font datafiles through the check, and those that pass it through the
// library's datafile loader and onto a bitmap as text: nothing that passes may
// crash the loader, write past one of its heap blocks, take longer than
// LOAD_LIMIT_MS, or load as anything but a font first.
#include "core/fontcheck.h"
#include "guard_alloc.h"
#include "loader_input.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>

static const double LOAD_LIMIT_MS = 100;
static std::string input_path;
static BITMAP* canvas = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input_path = StartLoaderInput("font.dat");
    canvas = create_bitmap(800, 40);
    return 0;
}

// Loads the input file with every heap block of the loader guarded, and draws
// every character the game prints with the font.
static void GuardedLoad() {
    GuardAllocations(true);
    DATAFILE* data = load_datafile(input_path.c_str());
    if (data != nullptr) {
        if (data[0].type != DAT_FONT) {
            std::fprintf(stderr, "a datafile that passed the check loaded with no font first\n");
            std::abort();
        }
        FONT* font = static_cast<FONT*>(data[0].dat);
        textout_ex(canvas, font, " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0,
                   0, makecol(128, 0, 0), -1);
        textout_ex(canvas, font, "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\xc3\xa9", 0, 20,
                   makecol(0, 0, 0), -1);
        unload_datafile(data);
    }
    GuardAllocations(false);
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    auto check = [](const unsigned char* bytes, std::size_t length) {
        std::string why;
        return FontBytesAreSound(bytes, length, why);
    };
    CheckThenLoad(data, size, check, input_path, LOAD_LIMIT_MS, GuardedLoad);
    return 0;
}

/*
 * Starts Allegro first, then has it read file names as UTF-8.
 */
#include "core/library.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

bool StartLibrary(int system) {
    if (install_allegro(system, &errno, atexit) != 0) {
        return false;
    }
    set_filename_encoding(U_UTF8);
    return true;
}

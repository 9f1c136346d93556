// A check of the font datafile before the library's datafile loader sees it:
// that loader trusts every count and size in the file, so a cut or altered
// file can make it crash, free twice or ask for unbounded memory.
#pragma once

#include <allegro.h>

#include <cstddef>
#include <string>

// What a font datafile may hold; far more than any font needs.
constexpr long MAX_FONT_FILE_BYTES = 16L * 1024 * 1024;
constexpr long MAX_DATAFILE_OBJECTS = 256;
constexpr long MAX_OBJECT_PROPERTIES = 64;
constexpr long MAX_PROPERTY_BYTES = 4096;
constexpr long MAX_FONT_RANGES = 256;
constexpr long MAX_FONT_GLYPHS = 65536;
constexpr long MAX_GLYPH_SIDE = 1024;

// True when `data`, a whole datafile, is one the loader reads safely and its
// first object is a font: an unpacked datafile ("slh." then "ALL.") of plain
// data and one-colour fonts, with no nested datafiles and no compressed
// objects, every size inside the file. When false, `why` says what is wrong.
bool FontBytesAreSound(const unsigned char* data, std::size_t size, std::string& why);

// The same for the file `file`, read without blocking and refused when it is
// not a regular file.
bool FontFileIsSound(const std::string& file, std::string& why);

// The datafile `file` loaded after the check; null, with `why`, when the check
// or the loader fails.
DATAFILE* LoadFontDatafile(const std::string& file, std::string& why);

// A check of image files before the library's loaders see them: the BMP, PCX
// and TGA loaders trust the sizes and runs in a file, so a small malformed file
// can make them write outside the image or read for seconds.
#pragma once

#include <cstddef>
#include <string>

// The largest width or height, and the largest image, that a file may have.
constexpr long MAX_IMAGE_SIDE = 16384;
constexpr long MAX_IMAGE_PIXELS = 16L * 1024 * 1024;
// A file is read whole for the check; anything larger is refused.
constexpr long MAX_IMAGE_FILE_BYTES = 128L * 1024 * 1024;
// Longer names are no path the system takes.
constexpr long MAX_IMAGE_NAME_BYTES = 4096;

// True when `data`, a whole file, is safe to hand to the loader that the library
// picks for the file name extension `extension` (without the dot, any case).
// Extensions the check does not know are left to the library. When false, `why`
// says what is wrong with the file.
bool ImageBytesAreSound(const std::string& extension, const unsigned char* data, std::size_t size,
                        std::string& why);

// The same for the file `file`, read as the library's loader reads it.
bool ImageFileIsSound(const std::string& file, std::string& why);

// The checks of a file's name that every loader of the library needs before
// it opens the file (images, sounds): false, with `why`, for a name it would
// mishandle.
bool FileNameIsSound(const std::string& file, std::string& why);

// A check of WAV files before the library's reader sees them: it trusts the
// sizes in a file's chunks, so a header that lies can make it allocate
// gigabytes, read past the file or mistake the samples' format.
#pragma once

#include <cstddef>
#include <string>

// A WAV file is read whole for the check; anything larger is refused.
constexpr long MAX_WAV_FILE_BYTES = 64L * 1024 * 1024;

// True when `data`, a whole file, is a WAV file the library reads as it says:
// uncompressed 8- or 16-bit samples, mono or stereo, at a sane rate, in one
// data chunk after one format chunk, every chunk inside the file and the file
// as long as its header says. When false, `why` says what is wrong.
bool WavBytesAreSound(const unsigned char* data, std::size_t size, std::string& why);

// The same for the file `file`.
bool WavFileIsSound(const std::string& file, std::string& why);

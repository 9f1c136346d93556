// Reading the game's data and state files whole: only regular files, opened
// without blocking, and never more than a limit, so a FIFO, a device or a huge
// file in place of one can neither hang the game nor fill its memory.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <sstream>
#include <string>
#include <unistd.h>

// The most any text file of the game (the level list, an animation) may hold.
constexpr std::size_t MAX_TEXT_FILE_BYTES = 1024 * 1024;
// How much of a state file the game writes itself (the score table, the
// game-won marker) is read: what it uses lies far inside.
constexpr std::size_t MAX_STATE_FILE_BYTES = 64 * 1024;

// Reads all of `path` into `bytes`. False, with `why` saying what is wrong,
// when it cannot be opened, is not a regular file or is larger than `limit`.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes,
                   std::string& why);

// Reads the first `limit` bytes of `path` at most (all of a shorter file): for a
// file of which only a bounded start is ever used.
bool ReadFileStart(const std::string& path, std::size_t limit, std::string& bytes,
                   std::string& why);

// Reads one whole number within [low, high] that is the whole word (a sign,
// then at most twelve characters in all), as the game's text files hold them.
bool ReadNumber(const std::string& word, long low, long high, long& out);

// Strict UTF-8: no stray or missing continuation bytes, overlong forms,
// surrogates or code points past U+10FFFF.
bool IsUtf8(const std::string& text);

// Hands each line of `in` to `line` with its number (from 1), a "\r" before
// its end taken off, until `line` says false. False when it did.
bool EachLine(std::istream& in, const std::function<bool(int, const std::string&)>& line);

// The lines of the text file `file` (at most `limit` bytes) that say
// something, trimmed, each handed to `line` with what it says: blank lines
// and lines starting with '#' say nothing. `line` returns "" or what is
// wrong, which stops the read. Returns "" or "FILE:LINE: what", with
// `error_line` (0 when the file could not be read) and `error_what` set.
std::string EachSaidLine(const std::string& file, std::size_t limit, int& error_line,
                         std::string& error_what,
                         const std::function<std::string(const std::string& said)>& line);

// The optional file `name` beside the level list `list` (an acts, names or
// hints file), read with `read` when it is there: `read` returns "" or what is
// wrong, naming the file and line, which is said once on standard error with
// `without`, what the game does instead.
void ReadBeside(const std::string& list, const char* name,
                const std::function<std::string(const std::string& file)>& read,
                const char* without);

// A state file of the game's own read with `read` (one of ReadStatistics,
// ReadProgress, ...): a missing file is an empty read, and one that cannot be
// read at all gives a read whose `error` names it and says why.
template <class Read>
Read LoadStateFile(const std::string& path, std::size_t limit,
                   Read (*read)(std::istream&, const std::string&)) {
    Read result;
    if (path.empty() || access(path.c_str(), F_OK) != 0) {
        return result;
    }
    std::string bytes, why;
    if (!ReadWholeFile(path, limit, bytes, why)) {
        result.error = path + ": " + why;
        return result;
    }
    std::istringstream in(bytes);
    return read(in, path);
}

/*
 * Reads bounded files into memory and checks or walks the text in them. One static reader does the
 * file access; the whole-file and file-start readers wrap it and differ in how they take a file
 * longer than the limit. The walk over a file's meaningful lines builds on the whole-file reader
 * and turns a failure into text naming file and line. The reader of an optional file prints such
 * text on standard error and goes on. Nothing is kept between calls: results and reasons travel
 * through the return values and reference arguments.
 */
#include "core/fileread.h"

#include "core/datafiles.h"
#include "core/namevalue.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

// True when all of the file was read (it was no longer than `limit`).
static bool ReadUpTo(const std::string& path, std::size_t limit, std::string& bytes,
                     std::string& why) {
    bytes.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    // Asked of the open descriptor, not the path, so the file checked is the very one read below.
    // A directory opens for reading without error and is turned away here.
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        why = "is not a regular file";
        return false;
    }
    const std::size_t CHUNK = 64 * 1024;
    for (;;) {
        // `used` is at most `limit` here, since the loop ends once it is passed, so `want` is at
        // least 1 and a read of 0 can only mean the end. With a limit of 100000 and full reads,
        // the chunks are 65536 and then 34465 bytes.
        std::size_t used = bytes.size();
        // One byte past the limit tells a file of exactly `limit` bytes from a longer one.
        std::size_t want = std::min(CHUNK, limit + 1 - used);
        bytes.resize(used + want);
        ssize_t got = read(fd, &bytes[used], want);
        if (got < 0 && errno == EINTR) {
            bytes.resize(used);
            continue;
        }
        if (got < 0) {
            // The reason is taken before close(), which may change errno.
            why = std::string("cannot be read: ") + std::strerror(errno);
            close(fd);
            bytes.clear();
            return false;
        }
        // A short read is not the end of the file: the unused tail is cut off and the loop reads
        // on.
        bytes.resize(used + static_cast<std::size_t>(got));
        if (got == 0 || bytes.size() > limit) {
            break;
        }
    }
    close(fd);
    if (bytes.size() > limit) {
        // Exactly `limit` bytes stay behind, by which ReadFileStart tells a long file from a
        // failed read, which leaves none.
        bytes.resize(limit);
        why = "is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes,
                   std::string& why) {
    bool whole = ReadUpTo(path, limit, bytes, why);
    if (!whole) {
        bytes.clear();
    }
    return whole;
}

bool ReadFileStart(const std::string& path, std::size_t limit, std::string& bytes,
                   std::string& why) {
    std::string reason;
    bool whole = ReadUpTo(path, limit, bytes, reason);
    // A long file still gives its start.
    if (!whole && bytes.size() < limit) {
        why = reason;
        return false;
    }
    return true;
}

bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The number of continuation bytes the lead byte calls for; 4 marks a byte that cannot
        // begin a character.
        std::size_t n = c < 0x80             ? 0
                        : (c & 0xe0) == 0xc0 ? 1
                        : (c & 0xf0) == 0xe0 ? 2
                        : (c & 0xf8) == 0xf0 ? 3
                                             : 4;
        if (n == 4 || text.size() - i - 1 < n) {
            return false;
        }
        // Keeps the lead byte's payload bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        std::uint32_t code = n == 0 ? c : c & (0x3f >> n);
        for (std::size_t k = 1; k <= n; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xc0) != 0x80) {
                return false;
            }
            code = code << 6 | (d & 0x3f);
        }
        // The least code point that needs each length: C0 80 decodes to 0, below 0x80, and is
        // refused as overlong.
        const std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[n] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            return false;
        }
        i += n + 1;
    }
    return true;
}

bool ReadNumber(const std::string& word, long low, long high, long& out) {
    if (word.empty() || word.size() > 12) {
        return false;
    }
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 10);
    // A word without digits, such as "-", leaves `end` at its start and so fails here too. `out`
    // is set only on success.
    if (*end != '\0' || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool EachLine(std::istream& in, const std::function<bool(int, const std::string&)>& line) {
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        if (!line(number, text)) {
            return false;
        }
    }
    return true;
}

void ReadBeside(const std::string& list, const char* name,
                const std::function<std::string(const std::string& file)>& read,
                const char* without) {
    const std::string file = BesideList(list, name);
    // Only existence is tested, so a file that is there but cannot be opened still reaches `read`,
    // which can report it.
    if (access(file.c_str(), F_OK) != 0) {
        return;
    }
    const std::string error = read(file);
    if (!error.empty()) {
        std::cerr << "infamy: " << error << "; " << without << "\n";
    }
}

std::string EachSaidLine(const std::string& file, std::size_t limit, int& error_line,
                         std::string& error_what,
                         const std::function<std::string(const std::string& said)>& line) {
    error_line = 0;
    error_what.clear();
    std::string text, why;
    if (!ReadWholeFile(file, limit, text, why)) {
        error_what = why;
        return file + ":0: " + why;
    }
    int number = 0;
    for (const FileLine& each : SplitLines(text)) {
        // Skipped lines count too, so the number in an error is the one an editor shows.
        ++number;
        const std::string said = Trim(each.text);
        if (said.empty() || said[0] == '#') {
            continue;
        }
        std::string wrong = line(said);
        if (!wrong.empty()) {
            error_line = number;
            error_what = wrong;
            return file + ":" + std::to_string(number) + ": " + wrong;
        }
    }
    return "";
}

// The game's text files as the game reads them, a stream of words separated by
// any white space, but with the line of every word kept for the report.
#pragma once

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include "core/fileread.h"

#include <string>
#include <vector>

class Token {
  public:
    std::string text;
    int line = 0;
};

class TokenFile {
  public:
    bool opened = false;
    std::vector<Token> tokens;
    std::size_t next = 0;
    // The line of the last word, where a reader that wants more finds the end.
    int last_line = 1;

    // Why the game refuses the file before reading a word of it; empty when
    // it reads it.
    std::string refused;

    // Read as the game reads it: without waiting on what is no regular file,
    // and only up to the size the game reads. A state file (`state`) is read
    // only as far as the game reads it; a data file longer than that is refused.
    explicit TokenFile(const std::string& file, bool state = false) {
        std::string text;
        std::string why;
        opened = ReadFileStart(file, state ? MAX_STATE_FILE_BYTES : MAX_TEXT_FILE_BYTES + 1, text,
                               why);
        if (!opened) {
            refused = why;
        } else if (!state && text.size() > MAX_TEXT_FILE_BYTES) {
            refused = "is larger than " + std::to_string(MAX_TEXT_FILE_BYTES) +
                      " bytes: the game reads no file so long";
        } else {
            Split(text);
        }
    }

    bool AtEnd() const { return next >= tokens.size(); }
    const Token& Peek() const { return tokens[next]; }
    const Token& Take() { return tokens[next++]; }
    // Where the word last taken stands: a missing word belongs to its line.
    int TakenLine() const { return next > 0 ? tokens[next - 1].line : 1; }

  private:
    // The same white space as the standard stream extraction in the C locale.
    void Split(const std::string& text) {
        int line = 1;
        std::size_t i = 0;
        while (i < text.size()) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (std::isspace(c)) {
                line += c == '\n';
                ++i;
                continue;
            }
            std::size_t start = i;
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
                ++i;
            }
            tokens.push_back({text.substr(start, i - start), line});
            last_line = line;
        }
    }
};

// A whole word that is a decimal integer with an optional sign and fits an int,
// as the game's readers take it. The stream extraction would also take the
// digits at the start of "12abc" and leave the rest for the next read, which
// shifts everything after it; a checker calls that what it is, not a number.
inline bool ParseInt(const std::string& word, int& value) {
    if (word.empty()) {
        return false;
    }
    std::size_t digits = word[0] == '+' || word[0] == '-' ? 1 : 0;
    if (word.size() == digits) {
        return false;
    }
    for (std::size_t i = digits; i < word.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(word[i]))) {
            return false;
        }
    }
    errno = 0;
    long long n = std::strtoll(word.c_str(), nullptr, 10);
    if (errno == ERANGE || n < INT_MIN || n > INT_MAX) {
        return false;
    }
    value = static_cast<int>(n);
    return true;
}

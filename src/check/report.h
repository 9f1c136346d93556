// How the checker tells what it found: one line per problem, named by file and
// line, sorted into errors (the game fails or cannot be won), warnings (the game
// runs, but not as the modder likely meant) and notes.
#pragma once

#include <cstdio>
#include <string>

class Report {
  public:
    std::string dir; // the data folder as named to the user; files are shown inside it
    // Where the lines go, and who says the closing one.
    FILE* out = stdout;
    std::string program = "infamy-check";
    // Only the errors are told (the warnings and notes are still counted).
    bool errors_only = false;
    int errors = 0;
    int warnings = 0;
    int notes = 0;

    // `line` 0 names the file alone: images, and files that cannot be read.
    void Error(const std::string& file, int line, const std::string& text) {
        Print(file, line, "error", text);
        ++errors;
    }
    void Warning(const std::string& file, int line, const std::string& text) {
        if (!errors_only) {
            Print(file, line, "warning", text);
        }
        ++warnings;
    }
    void Note(const std::string& file, int line, const std::string& text) {
        if (!errors_only) {
            Print(file, line, "note", text);
        }
        ++notes;
    }

    // The closing line; only errors make the folder unsound.
    void Summary() const {
        std::string extra;
        if (warnings > 0) {
            extra += Count(warnings, "warning");
        }
        if (notes > 0) {
            extra += (extra.empty() ? "" : ", ") + Count(notes, "note");
        }
        if (!extra.empty()) {
            extra = " (" + extra + ")";
        }
        if (errors == 0) {
            std::fprintf(out, "%s: %s is sound%s\n", program.c_str(), dir.c_str(), extra.c_str());
        } else {
            std::fprintf(out, "%s: %s has %s%s\n", program.c_str(), dir.c_str(),
                        Count(errors, "problem").c_str(), extra.c_str());
        }
        std::fflush(out);
    }

  private:
    void Print(const std::string& file, int line, const char* severity, const std::string& text) {
        std::string where = dir + "/" + file;
        if (line > 0) {
            where += ":" + std::to_string(line);
        }
        std::fprintf(out, "%s: %s: %s\n", where.c_str(), severity, text.c_str());
    }

    static std::string Count(int n, const std::string& what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    }
};

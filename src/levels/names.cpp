/*
 * Turns a names file into one string for each level and words the titles made from them. Read
 * fills a list of its own and puts it in place only once the whole file has held, so a refused
 * file leaves no names at all; NamesBeside does this for the file beside a level list and returns
 * the result. Levels count from 0 in the calls, but from 1 in the file and in the titles.
 */
#include "levels/names.h"

#include "core/datafiles.h"
#include "core/fileread.h"
#include "core/fittext.h"
#include "core/namevalue.h"

// Of returns a reference, so its empty answer needs a string that outlives the call.
static const std::string NO_NAME;

const std::string& LevelNames::Of(int level) const {
    return level >= 0 && level < static_cast<int>(names.size()) ? names[level] : NO_NAME;
}

std::string LevelNames::Read(const std::string& file, int levels) {
    names.clear();
    std::vector<std::string> read(levels > 0 ? levels : 0);
    // One line that says something: "" or what is wrong with it.
    auto name_line = [&](const std::string& t) -> std::string {
        const std::string::size_type blank = t.find_first_of(" \t");
        const std::string word = t.substr(0, blank);
        const std::string name = blank == std::string::npos ? "" : Trim(t.substr(blank));
        long number = 0;
        // The bounds given here are what lets `number - 1` index `read` further down.
        if (!ReadNumber(word, 1, levels, number)) {
            return "'" + Printable(word) + "' is no level number from 1 to " +
                   std::to_string(levels);
        }
        if (name.empty()) {
            return "level " + word + " has no name after its number";
        }
        if (!FontDraws(name)) {
            return "the name of level " + word +
                   " holds a character the font has not (printable ASCII only)";
        }
        if (name.size() > MOST_NAME_CHARS) {
            return "the name of level " + word + " is longer than " +
                   std::to_string(MOST_NAME_CHARS) + " characters";
        }
        // An empty string stands for "not named yet", which works because an empty name has been
        // refused above.
        if (!read[number - 1].empty()) {
            return "level " + word + " is named a second time";
        }
        read[number - 1] = name;
        return "";
    };
    std::string wrong = EachSaidLine(file, MAX_TEXT_FILE_BYTES, error_line, error_what, name_line);
    if (wrong.empty()) {
        names = read;
    }
    return wrong;
}

LevelNames NamesBeside(const std::string& level_list, int levels) {
    LevelNames names;
    ReadBeside(
        level_list, LEVEL_NAMES_FILE,
        [&](const std::string& file) { return names.Read(file, levels); },
        "the levels are told by their numbers alone");
    return names;
}

std::string LevelTitle(const LevelNames& names, int level) {
    const std::string& name = names.Of(level);
    return "Level " + std::to_string(level + 1) + (name.empty() ? "" : ": " + name);
}

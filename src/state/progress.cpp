#include "state/progress.h"

#include "core/fileread.h"
#include "core/files.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <vector>

// The text format, version 1:
//
//   infamy-progress 1
//   reached 3                  levels 1 to 3 have been reached by a run
//   best 1 seconds 17 stance stand floor yes shot 40
//   infamy-demo 1              the best attempt at level 1, as a demo of
//   levels 5d41402a            one attempt, up to the next "best" line or
//   ...                        the end of the file
//   end won score 17
//
// A best line gives the seconds left and what the attempt took over from the
// one before it: the player's stance (stand, crouch or shoot), whether it
// stood on a floor, and how many animation ticks before the start it fired.
static const char* const MAGIC = "infamy-progress";
static const int VERSION = 1;
// Eight levels of bests are some tens of kilobytes; a level set of many long
// levels may need more, but nothing near this.
static const std::size_t MAX_FILE_BYTES = 16u << 20;
static const int MAX_LEVEL = 100000;
// A level list may give a time limit up to the largest int, and the clock
// counts from 0 up: every value the game can write reads back (a best then
// holds the clock of its last shot to the clock's range).
static const long MAX_SECONDS = INT_MAX;
static const long MAX_SINCE_SHOT = INT_MAX;

static const char* const STANCES[] = {"stand", "crouch", "shoot"};

bool Progress::Beats(int level, int seconds, uint32_t levels) const {
    const Best* best = BestOn(level, levels);
    return best == nullptr || seconds > best->seconds;
}

const Best* Progress::BestOn(int level, uint32_t levels) const {
    auto found = bests.find(level);
    if (found == bests.end() || found->second.demo.levels != levels) {
        return nullptr;
    }
    return &found->second;
}

namespace {

// The reader's state between lines.
class ProgressReader {
  public:
    std::string name;
    Progress progress;
    std::string error;
    bool header = false;
    bool have_reached = false;
    // The best whose demo lines are being gathered, and where they began.
    Best* best = nullptr;
    int best_level = 0;
    int demo_first_line = 0;
    std::string demo_text;

    bool Fail(int line, const std::string& what) {
        error = name + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    bool Line(int number, const std::string& text) {
        std::istringstream in(text.substr(0, text.find('#')));
        std::vector<std::string> words;
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
        if (!header) {
            if (words.empty()) {
                return true;
            }
            if (words.size() != 2 || words[0] != MAGIC || words[1] != std::to_string(VERSION)) {
                return Fail(number, "not the game's progress file (the first line must be \"" +
                                        std::string(MAGIC) + " " + std::to_string(VERSION) +
                                        "\")");
            }
            header = true;
            return true;
        }
        if (!words.empty() && words[0] == "best") {
            return EndDemo() && BestLine(number, words);
        }
        if (best != nullptr) {
            demo_text += text + "\n";
            return true;
        }
        if (words.empty()) {
            return true;
        }
        if (words[0] == "reached") {
            return Reached(number, words);
        }
        return Fail(number, "expected \"reached N\" or \"best LEVEL ...\", not '" + words[0] + "'");
    }

    // The demo gathered for the last best, read as a demo of one won attempt
    // at its level.
    bool EndDemo() {
        if (best == nullptr) {
            return true;
        }
        best = nullptr;
        if (demo_text.find_first_not_of(" \t\n") == std::string::npos) {
            return Fail(demo_first_line - 1, "the best of level " +
                                                 std::to_string(best_level + 1) +
                                                 " has no demo after it");
        }
        std::istringstream in(demo_text);
        Demo demo = Demo::Read(in, name, demo_first_line);
        if (!demo.error.empty()) {
            error = demo.error;
            return false;
        }
        if (demo.attempts.size() != 1 || demo.attempts[0].level != best_level ||
            demo.attempts[0].end != DemoEnd::WON) {
            return Fail(demo_first_line, "the best of level " + std::to_string(best_level + 1) +
                                             " must be a demo of one won attempt at that level");
        }
        Best& kept = progress.bests[best_level];
        // The clock the player last fired at, as the ghost takes it up: a
        // clock the game counts, or every shot test after it could overflow.
        long long last_shot =
            static_cast<long long>(demo.attempts[0].start_clock) - kept.start.since_shot;
        if (last_shot < 0 || last_shot > MAX_DEMO_CLOCK) {
            return Fail(demo_first_line - 1,
                        "the best of level " + std::to_string(best_level + 1) +
                            " last fired at clock " + std::to_string(last_shot) + " (shot " +
                            std::to_string(kept.start.since_shot) + " before its start at clock " +
                            std::to_string(demo.attempts[0].start_clock) +
                            "), which is no clock of the game's (0 to " +
                            std::to_string(MAX_DEMO_CLOCK) + ")");
        }
        kept.demo = demo;
        return true;
    }

    // A file of blank lines is no progress at all, as a missing one is.
    bool Finish() { return EndDemo(); }

  private:
    bool Reached(int number, const std::vector<std::string>& words) {
        long reached = 0;
        if (have_reached || !progress.bests.empty() || words.size() != 2 ||
            !ReadNumber(words[1], 0, MAX_LEVEL, reached)) {
            return Fail(number, "expected \"reached N\" once, before the bests");
        }
        progress.reached = static_cast<int>(reached);
        have_reached = true;
        return true;
    }

    bool BestLine(int number, const std::vector<std::string>& words) {
        long level = 0, seconds = 0, since_shot = 0;
        int stance = -1;
        for (int s = 0; s < 3 && words.size() > 5; ++s) {
            if (words[5] == STANCES[s]) {
                stance = s;
            }
        }
        if (words.size() != 10 || words[2] != "seconds" || words[4] != "stance" ||
            words[6] != "floor" || words[8] != "shot" ||
            !ReadNumber(words[1], 1, MAX_LEVEL, level) ||
            !ReadNumber(words[3], 0, MAX_SECONDS, seconds) || stance < 0 ||
            (words[7] != "yes" && words[7] != "no") ||
            !ReadNumber(words[9], -MAX_SINCE_SHOT, MAX_SINCE_SHOT, since_shot)) {
            return Fail(number, "expected \"best LEVEL seconds N stance stand|crouch|shoot "
                                "floor yes|no shot TICKS\"");
        }
        if (level > progress.reached) {
            return Fail(number, "a best of level " + std::to_string(level) +
                                    ", which the reached line says no run has reached");
        }
        if (progress.bests.count(static_cast<int>(level) - 1) != 0) {
            return Fail(number, "a second best of level " + std::to_string(level));
        }
        best_level = static_cast<int>(level) - 1;
        best = &progress.bests[best_level];
        best->seconds = static_cast<int>(seconds);
        best->line = number;
        best->start.stance = stance;
        best->start.on_floor = words[7] == "yes";
        best->start.since_shot = static_cast<int>(since_shot);
        demo_first_line = number + 1;
        demo_text.clear();
        return true;
    }
};

} // namespace

ProgressRead ReadProgress(std::istream& in, const std::string& name) {
    ProgressReader reader;
    reader.name = name;
    if (EachLine(in,
                 [&](int number, const std::string& text) { return reader.Line(number, text); })) {
        reader.Finish();
    }
    ProgressRead read;
    read.error = reader.error;
    if (read.error.empty()) {
        read.progress = reader.progress;
    }
    return read;
}

ProgressRead LoadProgress(const std::string& path) {
    return LoadStateFile(path, MAX_FILE_BYTES, ReadProgress);
}

std::string ImpossibleBest(const Progress& progress, uint32_t levels,
                           const std::vector<int>& time_limits, const std::string& name) {
    for (const auto& entry : progress.bests) {
        const Best* best = progress.BestOn(entry.first, levels);
        if (best == nullptr) {
            continue;
        }
        std::string where = name + ":" + std::to_string(best->line) + ": the best of level " +
                            std::to_string(entry.first + 1);
        if (entry.first >= static_cast<int>(time_limits.size())) {
            return where + ", which the level set does not have";
        }
        if (best->seconds > time_limits[entry.first]) {
            return where + " has " + std::to_string(best->seconds) +
                   " seconds left, more than its time limit of " +
                   std::to_string(time_limits[entry.first]);
        }
    }
    return "";
}

std::string ProgressText(const Progress& progress) {
    std::ostringstream out;
    out << MAGIC << " " << VERSION << "\n";
    out << "reached " << progress.reached << "\n";
    for (const auto& entry : progress.bests) {
        const Best& best = entry.second;
        out << "best " << entry.first + 1 << " seconds " << best.seconds << " stance "
            << STANCES[best.start.stance] << " floor " << (best.start.on_floor ? "yes" : "no")
            << " shot " << best.start.since_shot << "\n";
        WriteDemo(best.demo, out);
    }
    return out.str();
}

Progress MergeProgress(const Progress& theirs, const Progress& mine, uint32_t levels) {
    Progress merged = theirs;
    merged.reached = std::max(theirs.reached, mine.reached);
    for (const auto& entry : mine.bests) {
        if (entry.second.demo.levels == levels &&
            theirs.Beats(entry.first, entry.second.seconds, levels)) {
            merged.bests[entry.first] = entry.second;
        }
    }
    return merged;
}

bool StoreProgress(const std::string& path, const Progress& mine, uint32_t levels,
                   std::string& error) {
    error.clear();
    if (path.empty()) {
        return false;
    }
    FolderLock lock(path);
    ProgressRead kept = LoadProgress(path);
    if (!kept.error.empty()) {
        error = kept.error;
        return false;
    }
    std::string why;
    if (!ReplaceFile(path, ProgressText(MergeProgress(kept.progress, mine, levels)), why)) {
        error = path + ": cannot be written: " + why;
        return false;
    }
    return true;
}

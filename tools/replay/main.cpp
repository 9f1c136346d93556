// infamy-replay DATA LEVEL SCRIPT [--trace]: plays the input script SCRIPT on
// level LEVEL (1 is the first) of the data folder DATA, headless, and prints
// how the attempt ended; --trace adds the player's position, speed and kills
// every second and at every kill. Exits 0 when the script wins the level by
// kills with a fifth of its time left, 1 when it does not.
// infamy-replay --search DATA LEVEL OUT [--beam N] [--buckets B]
// [--kill-worth K] [--pass-cost P] [--segment T] [--keep-running]
// [--keep-firing] [--lag L] [--centre] [--harden TRIALS] [--jobs N]
// [--verbose]: searches for such a script and writes it to OUT; the options
// tune the search (see SearchSettings); --jobs sets how many threads play
// its candidates (by default one for every core it may run on).
// Both take --seed N to spawn the targets from another random sequence than
// the unseeded game's first (a script for the tests must use the default, 1).
// infamy-replay --polish DATA LEVEL SCRIPT --harden TRIALS [--verbose]:
// hardens the script in place (see SearchSettings::harden).
// infamy-replay --tolerance DATA LEVEL SCRIPT [--seed N] [--trials N]
// [--shift K] [--verbose]: in how many trials the script still wins with
// every press and release of a key moved by up to K ticks at random (6, 12 on
// the first level; see Tolerance); exits 0 when that is at least 90 %.
// --seed seeds the jitter (by default a fresh seed), which is printed;
// --verbose shows how the trials that lose end.
// infamy-replay --table DATA SCRIPTS [--seed N] [--trials N]: every level's
// figures as a Markdown table: its script's time left and jittered wins, and
// whether holding Right and Space wins it; the script of map levelNN.bmp is
// SCRIPTS/levelNN.moves.
// infamy-replay --demo DATA SCRIPTS OUT: the whole game in one run from
// those scripts, written to OUT as a demo the game plays back (--play).
// infamy-replay --answer DATA LEVEL [--jobs N] [--seed N]: the editor's
// answer to "can this be won?" (W), by the editor's own search: "won with
// 7 s left; forgiving", "won only with exact timing" or "no win found", the
// trials' jitter seeded by --seed (a fresh seed by default, printed); exits
// 0 when it was won.
#include "proving/proof.h"
#include "proving/search.h"
#include "whole_game.h"

#include "core/datafiles.h"
#include "core/fileread.h"
#include "core/files.h"
#include "harness/headless.h"
#include "proving/replayer.h"
#include "proving/tolerance.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace {

// Headless, the window's size comes from a graphics driver that is never
// started: the level sizes and the view depend on it.
std::unique_ptr<FakeScreen> window;

void Headless() {
    if (!InstallHeadless()) {
        std::fprintf(stderr, "infamy-replay: cannot initialise Allegro\n");
        std::exit(2);
    }
    window = std::make_unique<FakeScreen>();
}

// The replay works in the data folder, keeping no state there: nothing is
// made for it, so a replay stopped or crashed leaves nothing behind.
std::unique_ptr<InDataFolder> data_folder;

// Works in the data folder `data`; returns its level count. A level list the
// game cannot read ends the tool as it ends the game, with its message.
int WorkInDataFolder(const std::string& data) {
    data_folder = std::make_unique<InDataFolder>(data);
    if (!data_folder->error.empty()) {
        std::fprintf(stderr, "infamy-replay: %s\n", data_folder->error.c_str());
        std::exit(2);
    }
    return Levels(LEVEL_LIST).count;
}

// Writes `text` to `path` all at once, as the game writes its own files; a
// place that is not a plain file (a device) is left alone. Exit status 0, or
// 1 with a line saying why.
int WriteOut(const std::string& path, const std::string& text, const char* what) {
    std::string why = NewFileProblem(path);
    if (why.empty() && ReplaceFile(path, text, why)) {
        return 0;
    }
    std::fprintf(stderr, "infamy-replay: %s: cannot write the %s: %s\n", path.c_str(), what,
                 why.c_str());
    return 1;
}

void TraceLine(Replayer& r) {
    const Player& me = r.run->me;
    std::printf("%6.2f s  tick %5d  x %7.1f  y %6.1f  vx %5.2f  vy %6.2f  kills %d  left %d\n",
                r.clock.ticks / 60.0, r.clock.ticks, me.pos.mx, me.pos.my, me.vel.mx, me.vel.my,
                r.run->killcount, r.run->RemainingTime());
}

int Replay(int level, const std::string& path, bool trace, unsigned seed) {
    Moves moves = Moves::Load(path);
    if (!moves.error.empty()) {
        std::fprintf(stderr, "infamy-replay: %s\n", moves.error.c_str());
        return 2;
    }
    Replayer replayer(level, seed);
    int kills = 0;
    auto each_tick = [&](Replayer& r) {
        if (r.clock.ticks % 60 == 0 || r.run->killcount != kills) {
            TraceLine(r);
        }
        kills = r.run->killcount;
    };
    Outcome o = trace ? replayer.Play(moves, each_tick) : replayer.Play(moves);
    std::printf("level %d: %s\n", level + 1, o.Describe().c_str());
    return o.WonWithTimeToSpare() ? 0 : 1;
}

// The script as a reviewer reads it: a header saying how it was made and
// its outcome, and every line during which a kill falls marked with the kill
// and the player's position.
void Write(std::ostream& out, int level, const Moves& moves, const std::string& how,
           unsigned seed) {
    Replayer replayer(level, seed);
    std::vector<std::string> notes;
    for (const Hold& hold : moves.holds) {
        int before = replayer.run->killcount;
        Moves line;
        line.Add(hold.ticks, hold.keys);
        replayer.Play(line);
        int after = replayer.run->killcount;
        std::string note;
        if (after != before) {
            note = "kill " + std::to_string(after) + ", x " +
                   std::to_string(static_cast<int>(replayer.run->me.pos.mx));
        }
        notes.push_back(note);
    }
    Outcome o = replayer.Result();
    out << "# Level " << level + 1 << ", " << how << ".\n# " << o.Describe()
        << "\n# TICKS KEYS: R right, C crouch (jumps when let go), "
        << "F fire, - nothing\n";
    for (size_t i = 0; i < moves.holds.size(); ++i) {
        const Hold& hold = moves.holds[i];
        std::string line = std::to_string(hold.ticks) + " " + (hold.keys.empty() ? "-" : hold.keys);
        if (!notes[i].empty()) {
            line.resize(std::max<size_t>(line.size() + 1, 12), ' ');
            line += "# " + notes[i];
        }
        out << line << "\n";
    }
}

std::string Hardened(int trials) {
    return "hardened over " + std::to_string(trials) + " trials of its own jitter";
}

std::string FoundBy(const SearchSettings& settings) {
    return std::string("found by infamy-replay --search (beam ") + std::to_string(settings.beam) +
           (settings.segment == 10 ? "" : ", segment " + std::to_string(settings.segment)) +
           (settings.keep_running ? ", keep running" : "") +
           (settings.keep_firing ? ", keep firing" : "") +
           (settings.lag > 0 ? ", lag " + std::to_string(settings.lag) : "") +
           (settings.centre ? ", centred" : "") +
           (settings.harden > 0 ? ", " + Hardened(settings.harden) : "") +
           (settings.seed == 1 ? "" : ", seed " + std::to_string(settings.seed)) + ")";
}

Moves Harden(int level, const Moves& moves, const SearchSettings& settings) {
    const unsigned SEARCH_JITTER_SEED = 1;
    const int PASSES = 3;
    Replayer replayer(level, settings.seed);
    auto progress = [&](const std::string& line) {
        if (settings.verbose) {
            std::fprintf(stderr, "harden: %s\n", line.c_str());
        }
    };
    return Tolerance::Harden(replayer, moves, Tolerance::ShiftFor(replayer), settings.harden,
                             SEARCH_JITTER_SEED, PASSES, progress);
}

int WriteScript(int level, const std::string& path, const Moves& moves, const std::string& how,
                unsigned seed) {
    std::ostringstream out;
    Write(out, level, moves, how, seed);
    if (WriteOut(path, out.str(), "script") != 0) {
        return 1;
    }
    return Replay(level, path, false, seed);
}

int SearchFor(int level, const std::string& path, const SearchSettings& settings) {
    Search search(level, settings);
    Moves moves = search.Find();
    if (moves.holds.empty()) {
        std::fprintf(stderr, "infamy-replay: level %d: %s\n", level + 1, search.error.c_str());
        return 1;
    }
    if (settings.centre) {
        Replayer replayer(level, settings.seed);
        moves = Tolerance::Centre(replayer, moves);
    }
    if (settings.harden > 0) {
        moves = Harden(level, moves, settings);
    }
    return WriteScript(level, path, moves, FoundBy(settings), settings.seed);
}

// Hardens a script in place; its header keeps how it was found.
int Polish(int level, const std::string& path, const SearchSettings& settings) {
    Moves moves = Moves::Load(path);
    if (!moves.error.empty()) {
        std::fprintf(stderr, "infamy-replay: %s\n", moves.error.c_str());
        return 2;
    }
    std::string how = "found by hand";
    std::string text, error;
    ReadScriptFile(path, text, error);
    std::string first = text.substr(0, text.find('\n'));
    const std::string opening = "# Level " + std::to_string(level + 1) + ", ";
    if (first.rfind(opening, 0) == 0 && first.back() == '.') {
        how = first.substr(opening.size(), first.size() - opening.size() - 1);
    }
    moves = Harden(level, moves, settings);
    return WriteScript(level, path, moves, how + ", then " + Hardened(settings.harden),
                       settings.seed);
}

// The script's path as seen from the folder the tool was started in.
std::string FromStart(const std::string& path) {
    char here[PATH_MAX];
    if (path.empty() || path[0] == '/' || getcwd(here, sizeof here) == nullptr) {
        return path;
    }
    return std::string(here) + "/" + path;
}

// The jitter's seed as given, or a fresh one.
class JitterSettings {
  public:
    bool seeded = false;
    std::uint64_t seed = 0;
    int trials = Tolerance::TRIALS;
    int shift = -1; // the level's own

    std::uint64_t Seed() {
        if (!seeded) {
            seed = Tolerance::FreshSeed();
            seeded = true;
        }
        return seed;
    }
};

int ToleranceOf(int level, const std::string& path, JitterSettings jitter, bool verbose) {
    Moves moves = Moves::Load(path);
    if (!moves.error.empty()) {
        std::fprintf(stderr, "infamy-replay: %s\n", moves.error.c_str());
        return 2;
    }
    Replayer replayer(level);
    int k = jitter.shift >= 0 ? jitter.shift : Tolerance::ShiftFor(replayer);
    std::uint64_t seed = jitter.Seed();
    auto lost = [](const Outcome& o) { std::printf("  lost: %s\n", o.Describe().c_str()); };
    int wins = Tolerance::JudgedWins(replayer, moves, k, jitter.trials, seed,
                                     verbose ? lost : std::function<void(const Outcome&)>());
    std::printf("level %d: %d of %d trials win (%d %%) with every key moved by up to %d ticks; "
                "seed %llu\n",
                level + 1, wins, jitter.trials, jitter.trials > 0 ? 100 * wins / jitter.trials : 0,
                k, static_cast<unsigned long long>(seed));
    return Tolerance::Enough(wins, jitter.trials) ? 0 : 1;
}

int Table(const std::string& scripts, JitterSettings jitter) {
    std::string table;
    std::string error = LevelTable(scripts, jitter.Seed(), table, jitter.trials);
    if (!error.empty()) {
        std::fprintf(stderr, "infamy-replay: %s\n", error.c_str());
        return 1;
    }
    std::fputs(table.c_str(), stdout);
    return 0;
}

int WholeGame(const std::string& scripts, const std::string& path) {
    std::ostringstream out;
    std::string error = RecordWholeGame(scripts, out);
    if (!error.empty()) {
        std::fprintf(stderr, "infamy-replay: %s\n", error.c_str());
        return 1;
    }
    return WriteOut(path, out.str(), "demo");
}

// The editor's search on the level, on the threads asked for.
int Answer(int level, const JitterSettings& jitter, int jobs) {
    std::uint64_t seed = jitter.seeded ? jitter.seed : Tolerance::FreshSeed();
    Run loaded(LEVEL_LIST);
    ProvingSearch search(loaded, level, jobs, seed);
    while (!search.Done()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const ProvingAnswer& answer = search.Answer();
    std::printf("level %d: %s (%d of %d trials won, keys off by up to %d ticks; seed %llu)\n",
                level + 1, answer.Text().c_str(), answer.wins, answer.trials, ANSWER_SHIFT,
                static_cast<unsigned long long>(seed));
    return answer.won ? 0 : 1;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: infamy-replay DATA LEVEL SCRIPT [--trace]\n"
        "       infamy-replay --search DATA LEVEL OUT [--beam N] [--buckets B]\n"
        "                     [--kill-worth K] [--pass-cost P] [--segment T] [--keep-running]\n"
        "                     [--keep-firing] [--lag L]"
        " [--centre] [--harden TRIALS] [--jobs N] [--verbose]\n"
        "  either may add --seed N (default 1, as the tests replay)\n"
        "       infamy-replay --polish DATA LEVEL SCRIPT --harden TRIALS [--verbose]\n"
        "       infamy-replay --tolerance DATA LEVEL SCRIPT [--seed N] [--trials N]\n"
        "                     [--shift K] [--verbose]\n"
        "       infamy-replay --table DATA SCRIPTS [--seed N] [--trials N]\n"
        "  where --seed seeds the jitter (a fresh seed by default, printed)\n"
        "       infamy-replay --demo DATA SCRIPTS OUT\n"
        "       infamy-replay --answer DATA LEVEL [--jobs N] [--seed N]\n");
    return 2;
}

// A whole number given to `option`, within [low, high]; anything else (a
// word that only starts with a number, one too large) is a usage error.
bool NumberOption(const std::string& option, const char* text, long low, long high, int& out) {
    long value = 0;
    if (!ReadNumber(text, low, high, value)) {
        std::fprintf(stderr, "infamy-replay: %s '%s': not a whole number from %ld to %ld\n",
                     option.c_str(), text, low, high);
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool FractionOption(const std::string& option, const char* text, double& out) {
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(value)) {
        std::fprintf(stderr, "infamy-replay: %s '%s': not a number\n", option.c_str(), text);
        return false;
    }
    out = value;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // A write past a file-size limit fails and is said, as on a full disk.
    IgnoreFileSizeLimitSignal();
    std::vector<std::string> args;
    SearchSettings settings;
    JitterSettings jitter;
    const char* seed_text = nullptr;
    bool search = false, trace = false, tolerance = false, table = false, demo = false,
         polish = false, answer = false;
    // The most any option asks for: beyond these a run would only take the
    // machine for hours or its memory.
    const long MOST_BEAM = 100000;
    const long MOST_BUCKETS = 10000;
    const long MOST_TICKS = 600;
    const long MOST_JOBS = 1024;
    // Each option that takes a whole number, where it goes, and its range.
    struct Whole {
        const char* name;
        int* value;
        long low, high;
    };
    const Whole wholes[] = {
        {"--beam", &settings.beam, 1, MOST_BEAM},
        {"--buckets", &settings.buckets, 1, MOST_BUCKETS},
        {"--segment", &settings.segment, Search::FIRST_TICKS + 1, MOST_TICKS},
        {"--lag", &settings.lag, 0, MOST_TICKS},
        {"--jobs", &settings.jobs, 0, MOST_JOBS},
        {"--harden", &settings.harden, 1, Tolerance::MOST_TRIALS},
        {"--trials", &jitter.trials, 1, Tolerance::MOST_TRIALS},
        {"--shift", &jitter.shift, 0, Tolerance::MOST_SHIFT},
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool has_value = i + 1 < argc;
        const Whole* whole = nullptr;
        for (const Whole& w : wholes) {
            whole = arg == w.name ? &w : whole;
        }
        if (whole != nullptr && has_value) {
            if (!NumberOption(arg, argv[++i], whole->low, whole->high, *whole->value)) {
                return Usage();
            }
        } else if (arg == "--search") {
            search = true;
        } else if (arg == "--answer") {
            answer = true;
        } else if (arg == "--polish") {
            polish = true;
        } else if (arg == "--tolerance") {
            tolerance = true;
        } else if (arg == "--table") {
            table = true;
        } else if (arg == "--demo") {
            demo = true;
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg == "--verbose") {
            settings.verbose = true;
        } else if (arg == "--kill-worth" && has_value) {
            if (!FractionOption(arg, argv[++i], settings.kill_worth)) {
                return Usage();
            }
        } else if (arg == "--pass-cost" && has_value) {
            if (!FractionOption(arg, argv[++i], settings.pass_cost)) {
                return Usage();
            }
        } else if (arg == "--seed" && has_value) {
            seed_text = argv[++i];
        } else if (arg == "--keep-firing") {
            settings.keep_firing = true;
        } else if (arg == "--keep-running") {
            settings.keep_running = true;
        } else if (arg == "--centre") {
            settings.centre = true;
        } else if (arg.rfind("--", 0) == 0) {
            return Usage();
        } else {
            args.push_back(arg);
        }
    }
    if (seed_text != nullptr) {
        char* end = nullptr;
        errno = 0;
        unsigned long long value = std::strtoull(seed_text, &end, 10);
        if (errno != 0 || end == seed_text || *end != '\0' || seed_text[0] == '-') {
            return Usage();
        }
        jitter.seed = value;
        jitter.seeded = true;
        settings.seed = static_cast<unsigned>(value);
    }
    if (demo) {
        if (args.size() != 3 || search || trace || tolerance || table) {
            return Usage();
        }
        std::string scripts = FromStart(args[1]);
        std::string out = FromStart(args[2]);
        Headless();
        WorkInDataFolder(args[0]);
        return WholeGame(scripts, out);
    }
    if (table) {
        if (args.size() != 2 || search || trace || tolerance) {
            return Usage();
        }
        std::string scripts = FromStart(args[1]);
        Headless();
        WorkInDataFolder(args[0]);
        return Table(scripts, jitter);
    }
    int level = 0;
    if (answer) {
        if (args.size() != 2 || search || trace || tolerance || polish ||
            !NumberOption("LEVEL", args[1].c_str(), 1, MAX_LEVELS, level)) {
            return Usage();
        }
        Headless();
        int count = WorkInDataFolder(args[0]);
        if (level > count) {
            std::fprintf(stderr, "infamy-replay: there are only %d levels\n", count);
            return 2;
        }
        return Answer(level - 1, jitter, settings.jobs);
    }
    if (args.size() != 3 || !NumberOption("LEVEL", args[1].c_str(), 1, MAX_LEVELS, level) ||
        search + trace + tolerance + polish > 1 || (polish && settings.harden < 1)) {
        return Usage();
    }
    --level;
    std::string script = FromStart(args[2]);
    Headless();
    int count = WorkInDataFolder(args[0]);
    if (level >= count) {
        std::fprintf(stderr, "infamy-replay: there are only %d levels\n", count);
        return 2;
    }
    if (tolerance) {
        return ToleranceOf(level, script, jitter, settings.verbose);
    }
    if (polish) {
        return Polish(level, script, settings);
    }
    return search ? SearchFor(level, script, settings)
                  : Replay(level, script, trace, settings.seed);
}

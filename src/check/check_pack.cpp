// A pack: what it says of itself, its files kept inside its folder and within
// bounds, its levels as the data folder's are checked, and each level's proof
// played again.
#include "check/checks.h"

#include "core/fileread.h"
#include "demo/demo.h"
#include "game/play.h"
#include "playback/playback.h"

#include <dirent.h>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace {

// Checks a pack in stages: its info file, the entries of its folder, its level list through
// CheckLevels, and last its proofs, which are recorded runs played again through the game's own
// Run. CheckPack drives all of them, and CheckPackToPlay is the middle part alone, without info
// file or proofs. Proofs come last because they are only played when the files and levels raised
// no error.
void CheckPackInfo(Report& report, const Pack& pack) {
    PackFileJudgement judged = JudgePackFile(pack, PACK_INFO_FILE);
    std::string problem = judged.problem;
    std::string text;
    if (problem.empty() && !ReadWholeFile(pack.File(PACK_INFO_FILE), MAX_PACK_INFO_BYTES, text,
                                          problem)) {
        problem = "cannot be read: " + problem;
    }
    if (!problem.empty()) {
        report.Error(PACK_INFO_FILE, 0,
                     problem + (judged.fault == PackFileFault::MISSING
                                    ? ": it is what makes a folder a pack"
                                    : ""));
        return;
    }
    Pack read;
    std::vector<LineProblem> problems;
    ReadPackInfo(text, read, problems);
    for (const LineProblem& p : problems) {
        report.Warning(PACK_INFO_FILE, p.line, p.text + ": the game leaves the line out");
    }
    if (read.name.empty()) {
        report.Warning(PACK_INFO_FILE, 0,
                       "gives the pack no name: the game shows the folder's, " +
                           Quoted(pack.Id()));
    }
}

// Every entry of the folder: the pack's files, within the bounds of a pack,
// and no link that leads out of it.
void CheckPackFiles(Report& report, const Pack& pack) {
    OpenFolder dir(pack.folder);
    if (dir.dir == nullptr) {
        report.Error(".", 0, "the pack's folder cannot be read");
        return;
    }
    // Sorted, so the order of the report does not depend on the order in which readdir gives the
    // entries.
    std::set<std::string> names;
    while (dirent* entry = readdir(dir.dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.insert(name);
        }
        // Checked inside the loop, so a huge folder is given up at one name past the limit.
        // Subfolders count here too.
        if (names.size() > static_cast<std::size_t>(MAX_PACK_FILES)) {
            report.Error(".", 0,
                         "the folder holds more than " + std::to_string(MAX_PACK_FILES) +
                             " files, more than a pack may");
            return;
        }
    }
    long total = 0;
    for (const std::string& name : names) {
        struct stat st;
        // lstat looks at a link itself, so a link to a folder is not taken for a folder here but
        // goes on to PackFileProblem. An entry that can no longer be looked at is passed over.
        if (lstat(pack.File(name).c_str(), &st) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            report.Warning(name, 0, "is a folder: a pack's files are all in its own folder, and "
                                    "the game reads nothing from this one");
            continue;
        }
        std::string problem = PackFileProblem(pack, name);
        if (!problem.empty()) {
            report.Error(name, 0, problem);
            continue;
        }
        struct stat target;
        // stat follows a link, so the size of its target is what counts. Refused files never get
        // this far and add nothing to the total.
        total += stat(pack.File(name).c_str(), &target) == 0 ? target.st_size : 0;
    }
    if (total > MAX_PACK_BYTES) {
        report.Error(".", 0,
                     "the pack's files hold " + std::to_string(total) + " bytes, more than the " +
                         std::to_string(MAX_PACK_BYTES) + " a pack may");
    }
}

} // namespace

// Plays the recorded attempts in turn on a fresh Run, and one real win is enough: with loss, loss,
// win the third pass returns the empty text. Proofs that failed to load, used level skipping or
// hold no attempt are turned down before anything is played.
std::string ProofProblem(const std::string& level_list, int level, const Demo& proof) {
    if (!proof.error.empty()) {
        return proof.error;
    }
    if (proof.skipping) {
        return "it was played with level skipping unlocked, which proves nothing";
    }
    if (proof.attempts.empty()) {
        return "it holds no attempt";
    }
    Demo at_level = proof;
    // The proof is the map's, wherever the level stands in the list now.
    for (DemoAttempt& attempt : at_level.attempts) {
        attempt.level = level;
    }
    DemoPlayer player(at_level);
    Run run(level_list);
    player.SetUp(run);
    // Set after SetUp, so the level asked for holds whatever SetUp has put there.
    run.level = level;
    PassSource source = DemoSource(player);
    for (std::size_t attempt = 0; attempt < at_level.attempts.size(); ++attempt) {
        Settled settled = run.PlayAndSettle(nullptr, nullptr, source);
        if (settled.ending == WIN && !run.level_skipped) {
            return "";
        }
        // An attempt left undecided or a player that is over ends the replay. After any other
        // ending the next attempt is played.
        if (settled.ending == NOT_YET || player.over) {
            break;
        }
    }
    return "played again, it does not win the level" +
           (player.mismatch.empty() ? std::string() : " (" + player.mismatch + ")");
}

// A proof's name comes from the map's, so levels that share a map share a proof, and it is played
// at each one's own place. The index is zero-based for ProofProblem and one-based in messages: i =
// 2 is told as level 3.
void CheckProofs(Report& report, const Pack& pack) {
    std::vector<PackLevel> levels = PackLevels(pack);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const PackLevel& level = levels[i];
        std::string name = ProofName(level.map);
        std::string what = "level " + std::to_string(i + 1);
        if (!PlainNameProblem(name).empty()) {
            continue;
        }
        PackFileJudgement judged = JudgePackFile(pack, name);
        std::string problem = judged.problem;
        if (judged.fault == PackFileFault::MISSING) {
            report.Warning(LEVEL_LIST, level.line,
                           what + " has no proof that it can be won: no " + Quoted(name) +
                               " holds a winning run of it");
            continue;
        }
        if (problem.empty()) {
            problem = ProofProblem(pack.File(LEVEL_LIST), static_cast<int>(i),
                                   Demo::Load(pack.File(name)));
        }
        if (!problem.empty()) {
            report.Error(name, 0, "the proof of " + what + ": " + problem);
        }
    }
}

void CheckPackToPlay(Report& report, Images& images, const Pack& pack) {
    CheckPackFiles(report, pack);
    CheckLevels(report, images, &pack);
}

void CheckPack(Report& report, Images& images, const Pack& pack) {
    CheckPackInfo(report, pack);
    // Taken after the info check, so an error in the info file does not hold back the proofs. With
    // one such error `before` is 1, and proofs are played if the count is still 1 after the files
    // and levels.
    int before = report.errors;
    CheckPackToPlay(report, images, pack);
    // Proofs are played on levels that load.
    if (report.errors == before) {
        CheckProofs(report, pack);
    }
}

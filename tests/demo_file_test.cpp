// Recording into a demo file: an old demo stays until the new run has begun
// and its start is on the disk; a failed write is said, with the file and the
// system's reason; a demo is never written where it cannot be, nor among the
// game's data files.
#include "demo/demo_file.h"

#include "core/files.h"
#include "demo/demo.h"
#include "support.h"

#include <sys/resource.h>
#include <unistd.h>
#include <sys/stat.h>

#include <csignal>
#include <dirent.h>
#include <functional>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Holds a whole header and no attempt. Its levels value differs from the 0xabcdef01 that Record
// writes, so comparing the text with OLD tells the two demos apart even when both end in the same
// "skipping no" line.
const std::string OLD = "infamy-demo 1\nlevels 00000001\nskipping no\n";

// A run recorded as the game records one, stopping after `stage`: 0 never
// started, 1 opened, 2 its start written and in place, 3 one attempt, 4 the
// run's end.
bool Record(const std::string& path, int stage) {
    DemoFile file(path);
    // Leaving here has made the DemoFile but never opened it, which must not touch the demo at
    // `path`. At each return the file's destructor runs too, so the tests see the folder as it is
    // after cleaning up.
    if (stage < 1) {
        return true;
    }
    file.Open();
    DemoWriter writer(file.out);
    writer.Begin(0xabcdef01, false);
    // The header has gone to file.out, but PutInPlace has not been called, so the old demo must
    // still be what `path` holds.
    if (stage < 2) {
        return true;
    }
    file.PutInPlace(writer.failure);
    if (stage >= 3) {
        writer.StartAttempt(0, 0);
        // The keys change after steps 0, 2, 3, 5 and so on, so the attempt cannot fold into a
        // single line. The clock goes up every second step.
        for (int t = 0; t < 100; ++t) {
            DemoStep step;
            step.controls = t % 3 == 0 ? DEMO_RUN : DEMO_FIRE;
            step.clock = t / 2;
            step.end_clock = step.clock;
            writer.Step(step);
        }
        writer.EndAttempt(DemoEnd::WON, 10);
    }
    if (stage >= 4) {
        writer.Finish(10, "ABC", 100);
    }
    // The result covers the whole recording: after a failure at the demo's start, the later steps
    // still run and this must still give false.
    return file.Written(writer.failure);
}

TEST(DemoFile, AnOldDemoStaysUntilTheNewRunHasBegun) {
    struct {
        const char* what;
        int stage;
        bool replaced;
        const char* last_line;
    } cases[] = {
        {"the run never starts (no display, a bad data folder)", 0, false, "skipping no"},
        {"the game ends before the demo's start is written", 1, false, "skipping no"},
        {"the run has started", 2, true, "skipping no"},
        {"an attempt is over", 3, true, "end won score 10"},
        {"the run is over", 4, true, "finish score 10 time 100 initials ABC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.Write("run.demo", OLD);
        // Nothing may be said when all goes well, including when the run stops early.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(Record(path, c.stage));
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        std::string text = FileText(path);
        EXPECT_EQ(c.replaced, text != OLD) << text;
        // The search starts at size - 2 to pass over the final newline. For OLD, 42 characters
        // long, it finds the newline at 29, so the last line starts at 30 and is 42 - 29 - 2 = 11
        // characters: "skipping no".
        EXPECT_EQ(c.last_line, text.substr(text.rfind('\n', text.size() - 2) + 1,
                                           text.size() - text.rfind('\n', text.size() - 2) - 2));
        EXPECT_EQ(std::vector<std::string>{"run.demo"}, FolderEntries(dir.path)) << "nothing beside it";
    }
}

// What `record` says on stderr, through a pipe, which no file-size limit stops.
std::string SaidWhile(const std::function<void()>& record) {
    int pipe_ends[2];
    EXPECT_EQ(0, pipe(pipe_ends));
    int saved = dup(2);
    dup2(pipe_ends[1], 2);
    // The pipe is read only after `record` returns, so what it says has to fit in the pipe's
    // buffer; more would block the write for good.
    record();
    // This also drops descriptor 2's hold on the pipe. Every copy of the write end must be closed
    // before the loop below, or read would wait for more and never return 0.
    dup2(saved, 2);
    close(saved);
    close(pipe_ends[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<size_t>(got));
    }
    close(pipe_ends[0]);
    return said;
}

// A write that fails (here past a file-size limit, as on a full disk) is
// said once, naming the file and the reason. Failing at the demo's start, the
// old demo stays; later, the demo holds what was written before.
TEST(DemoFile, AFailedWriteIsSaid) {
    struct {
        const char* what;
        rlim_t limit;
        bool old_kept;
    } cases[] = {
        {"nothing can be written", 0, true},
        {"the start fits, the attempt does not", 60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.Write("run.demo", OLD);
        // Starts as true so that the false expected below can only have come from Record.
        bool written = true;
        std::string said = SaidWhile([&] {
            rlimit saved;
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limit = saved;
            // Only the soft limit is lowered. The hard limit stays as it was, which lets the
            // process raise the soft one again afterwards without privileges.
            limit.rlim_cur = c.limit;
            // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG,
            // whose text is the "File too large" expected below. It has to be ignored before the
            // limit is set and until the limit is lifted.
            auto old_handler = signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &limit);
            // With a limit of 60 the header's 42 bytes fit, but the attempt's first line, "level 1
            // clock 0 phase 0" and its newline, takes 24 more and goes past it.
            written = Record(path, 4);
            setrlimit(RLIMIT_FSIZE, &saved);
            signal(SIGXFSZ, old_handler);
        });
        EXPECT_FALSE(written);
        // Comparing the whole text also proves that the message comes once, although Record goes
        // on writing after the failure.
        EXPECT_EQ("infamy: " + path + ": cannot write the demo: File too large\n", said);
        std::string text = FileText(path);
        EXPECT_EQ(c.old_kept, text == OLD) << text;
        if (!c.old_kept) {
            EXPECT_EQ(0u, text.rfind("infamy-demo 1\nlevels abcdef01\nskipping no\n", 0))
                << "the demo's start: " << text;
        }
        EXPECT_EQ(std::vector<std::string>{"run.demo"}, FolderEntries(dir.path)) << "nothing beside it";
    }
}

TEST(DemoFile, RefusedWhereADemoCannotGo) {
    TempDir dir;
    mkdir((dir / "data").c_str(), 0700);
    mkdir((dir / "data/sub").c_str(), 0700);
    mkdir((dir / "data2").c_str(), 0700);
    mkdir((dir / "folder.demo").c_str(), 0700);
    dir.Write("data/levels", "the game's own\n");
    symlink("data", (dir / "link").c_str());
    mkdir((dir / "state").c_str(), 0700);
    dir.Write("state/highscores", "a table\n");
    // A demo named by a link is written where the link leads.
    symlink((dir / "data/levels").c_str(), (dir / "levels.demo").c_str());
    // Two links in a row, the first relative to its own folder: chain.demo leads to levels.demo
    // and from there to data/levels.
    symlink("levels.demo", (dir / "chain.demo").c_str());
    // The target does not exist yet, but opening this link for writing would create it in the data
    // folder, so it must be refused all the same.
    symlink((dir / "data/new").c_str(), (dir / "dangling.demo").c_str());
    symlink((dir / "state/highscores").c_str(), (dir / "table.demo").c_str());
    symlink((dir / "state/progress").c_str(), (dir / "progress.demo").c_str());
    symlink("state", (dir / "state-link").c_str());
    // A hard link is a second name for the same file. Following links or comparing paths cannot
    // show that, only the identity of the file itself.
    link((dir / "state/highscores").c_str(), (dir / "hard.demo").c_str());
    mkdir((dir / "pack").c_str(), 0700);
    const std::vector<GameFolder> FOLDERS = {{dir / "data", "data folder"},
                                             {dir / "pack", "pack folder"}};
    // Of these only state/highscores exists. The other two must be refused by their names alone,
    // before the game has made them.
    const std::vector<std::string> OWN = {dir / "state/highscores", dir / "state/progress",
                                          dir / "settings.cfg"};
    const std::string INSIDE = "inside the data folder '" + dir / "data" + "', among the game's own files";
    auto own = [](const std::string& file) { return "it is the game's own file '" + file + "'"; };
    // An empty problem means that a demo may go there. data2 shares its first letters with data
    // but is another folder, and state/run.demo is allowed because only the listed files in state
    // are the game's own, not the folder.
    struct {
        std::string path;
        std::string problem;
    } cases[] = {
        {dir / "run.demo", ""},
        {dir / "data2/run.demo", ""},
        {"/dev/full", "not a plain file"},
        {dir / "folder.demo", "not a plain file"},
        {dir / "missing/run.demo", "No such file or directory"},
        {dir / "data/levels", INSIDE},
        {dir / "data/run.demo", INSIDE},
        {dir / "data/sub/run.demo", INSIDE},
        {dir / "link/levels", INSIDE},
        {dir / "data2/../data/levels", INSIDE},
        {dir / "levels.demo", INSIDE},
        {dir / "chain.demo", INSIDE},
        {dir / "dangling.demo", INSIDE},
        {dir / "state/highscores", own(dir / "state/highscores")},
        {dir / "state-link/highscores", own(dir / "state/highscores")},
        {dir / "table.demo", own(dir / "state/highscores")},
        {dir / "hard.demo", own(dir / "state/highscores")},
        {dir / "state/progress", own(dir / "state/progress")},
        {dir / "progress.demo", own(dir / "state/progress")},
        {dir / "settings.cfg", own(dir / "settings.cfg")},
        {dir / "state/run.demo", ""},
        {dir / "pack/levels", "inside the pack folder '" + dir / "pack" + "', among the game's own files"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.problem, DemoFileProblem(c.path, FOLDERS, OWN)) << c.path;
    }
    EXPECT_EQ("the game's own\n", FileText(dir / "data/levels"));
    EXPECT_EQ("a table\n", FileText(dir / "state/highscores"));
    std::vector<std::string> names = FolderEntries(dir.path);
    // The thirteen are the folders, links and hard link made above directly in `dir`. A check that
    // tried out a path by creating it, such as run.demo or settings.cfg, would add to them.
    EXPECT_EQ(13u, names.size()) << "nothing made while checking";
}

} // namespace

// The high-score table survives its writer being killed at any moment: the
// file then holds the old table or the new one, byte for byte, and temporary
// files left by killed writers are never taken for the table.
#include "core/files.h"
#include "state/table.h"

#include "support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string OLD_TABLE = "AAA 700 \nBBB 600 \nCCC 500 \n";

// The table after a score of 450 joins: one row longer, so a write cut short
// can never pass for either text.
std::string NewTable() {
    std::istringstream in(OLD_TABLE);
    return TableText(TableRows(ReadScores(in), "ZZZ", 450));
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "(missing)";
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> TempFiles(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) {
            names.push_back(name);
        }
    }
    closedir(d);
    return names;
}

std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

int KillCount() {
    const char* env = std::getenv("INFAMY_KILL_COUNT");
    return env != nullptr ? std::atoi(env) : 200;
}

// After any number of killed writers, the game reads the table it last stored
// and its next write stores exactly what it writes, whatever temporary files
// lie beside the table.
void ExpectNextWriteClean(const std::string& path, const std::string& before) {
    std::list<Score> loaded = LoadScores(path);
    std::istringstream in(before);
    std::list<Score> expected = ReadScores(in);
    ASSERT_EQ(expected.size(), loaded.size());
    const std::string final_table = "FIN 999 \n" + before;
    ASSERT_TRUE(ReplaceFile(path, final_table));
    EXPECT_EQ(final_table, Contents(path));
}

enum Traced { KILLED, FINISHED, CANNOT_TRACE };

// A writer that replaces the table once, stopped by the tracer at its
// syscall-stop number `stop` (a call's entry and exit count apart) and killed
// there.
Traced KillAtSyscallStop(const std::string& path, const std::string& text, int stop) {
    pid_t pid = fork();
    if (pid == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            _exit(3);
        }
        raise(SIGSTOP);
        _exit(ReplaceFile(path, text) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSTOPPED(status)) {
        return CANNOT_TRACE;
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    int signal_to_pass = 0;
    for (int n = 0;; ++n) {
        if (n == stop) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return KILLED;
        }
        ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(signal_to_pass));
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? FINISHED : CANNOT_TRACE;
        }
        // A signal that is no syscall stop goes on to the writer.
        signal_to_pass = WSTOPSIG(status) == (SIGTRAP | 0x80) ? 0 : WSTOPSIG(status);
    }
}

} // namespace

#ifdef __SANITIZE_ADDRESS__
const bool SANITIZED_BUILD = true;
#else
const bool SANITIZED_BUILD = false;
#endif

// Every point between two system calls of one write, in turn: the old table
// up to the rename, the new one from it on, and nothing else ever.
TEST(HighScoreKill, AtEverySystemCallTheFileIsOldOrNew) {
    TempDir dir;
    const std::string path = dir / "highscores";
    const std::string new_table = NewTable();
    bool seen_new = false;
    int old_count = 0, new_count = 0, temps_left = 0;
    int stop = 0;
    for (;; ++stop) {
        ASSERT_LT(stop, 10000) << "the writer never finished";
        dir.Write("highscores", OLD_TABLE);
        Traced outcome = KillAtSyscallStop(path, new_table, stop);
        if (outcome == CANNOT_TRACE) {
            GTEST_SKIP() << "this machine does not let a test trace its child";
        }
        std::string now = Contents(path);
        if (outcome == FINISHED) {
            EXPECT_EQ(new_table, now);
            EXPECT_TRUE(TempFiles(dir.path).empty());
            break;
        }
        ASSERT_TRUE(now == OLD_TABLE || now == new_table)
            << "killed at syscall stop " << stop << ", the file holds '" << Printable(now) << "'";
        if (now == new_table) {
            seen_new = true;
            ++new_count;
        } else {
            // Only a writer whose system calls come in the same order every
            // run has one point from which the new table stays; under
            // AddressSanitizer its runtime's own calls vary from run to run.
            if (!SANITIZED_BUILD) {
                ASSERT_FALSE(seen_new) << "the old table came back at syscall stop " << stop;
            }
            ++old_count;
        }
        for (const std::string& name : TempFiles(dir.path)) {
            ++temps_left;
            std::remove((dir / name).c_str());
        }
    }
    EXPECT_GT(old_count, 0);
    EXPECT_GT(new_count, 0);
    std::printf("[ figures  ] %d syscall stops: old table after %d kills, new after %d; "
                "%d left a temporary file\n",
                stop, old_count, new_count, temps_left);
    ExpectNextWriteClean(path, new_table);
}

// A writer storing the two tables in turn for ever, killed after a random
// delay: at every kill the file is one table or the other. The temporary files
// of killed writers pile up beside it and change nothing.
TEST(HighScoreKill, AtRandomMomentsTheFileIsOldOrNew) {
    TempDir dir;
    const std::string path = dir / "highscores";
    const std::string new_table = NewTable();
    dir.Write("highscores", OLD_TABLE);
    std::mt19937 random(20240617);
    std::uniform_int_distribution<int> delay_us(0, 5000);
    const int kills = KillCount();
    int old_count = 0, new_count = 0;
    for (int i = 0; i < kills; ++i) {
        int written[2];
        ASSERT_EQ(0, pipe(written));
        pid_t pid = fork();
        if (pid == 0) {
            // Each writer starts with the other table than the last one did,
            // so neither table wins just by being written first.
            const std::string& first = i % 2 == 0 ? new_table : OLD_TABLE;
            const std::string& second = i % 2 == 0 ? OLD_TABLE : new_table;
            close(written[0]);
            ReplaceFile(path, first);
            // On a loaded machine a write may take longer than any delay below:
            // the clock starts once one write is through, so both tables are met.
            ssize_t told = write(written[1], "w", 1);
            (void)told;
            for (;;) {
                ReplaceFile(path, second);
                ReplaceFile(path, first);
            }
        }
        close(written[1]);
        char seen;
        ASSERT_EQ(1, read(written[0], &seen, 1));
        close(written[0]);
        usleep(delay_us(random));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        std::string now = Contents(path);
        ASSERT_TRUE(now == OLD_TABLE || now == new_table)
            << "kill " << i << " left '" << Printable(now) << "'";
        (now == OLD_TABLE ? old_count : new_count)++;
    }
    int temps_left = static_cast<int>(TempFiles(dir.path).size());
    std::printf("[ figures  ] %d kills: old table after %d, new after %d; %d killed "
                "mid-write left a temporary file\n",
                kills, old_count, new_count, temps_left);
    EXPECT_GT(old_count, 0);
    EXPECT_GT(new_count, 0);
    ExpectNextWriteClean(path, Contents(path));
}

// A temporary file that a killed writer left under this writer's own name
// (the process number came round again) is overwritten, not added to.
TEST(HighScoreKill, AStaleTemporaryFileOfTheSameNameIsReplaced) {
    TempDir dir;
    const std::string path = dir / "highscores";
    dir.Write("highscores", OLD_TABLE);
    dir.Write("highscores." + std::to_string(getpid()) + ".tmp",
              "JUNK 1 \nJUNK 2 \nJUNK 3 \nJUNK 4 \nJUNK 5 \nJUNK 6 \nJUNK 7 \n");
    ASSERT_TRUE(ReplaceFile(path, NewTable()));
    EXPECT_EQ(NewTable(), Contents(path));
    EXPECT_TRUE(TempFiles(dir.path).empty());
}

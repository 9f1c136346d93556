// What each file the game writes for itself makes of something that is no
// regular file in its place (a folder, a FIFO): never waited on, and read as
// the limits in docs/modding.md say.
#include "core/datafiles.h"
#include "state/gamewon.h"
#include "state/progress.h"
#include "state/table.h"
#include "stats/splits.h"
#include "stats/statistics.h"

#include "support.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder or a FIFO at `path`, in place of whatever stood there.
void MakeNoFile(const std::string& path, bool folder) {
    rmdir(path.c_str());
    unlink(path.c_str());
    ASSERT_EQ(0, folder ? mkdir(path.c_str(), 0700) : mkfifo(path.c_str(), 0600)) << path;
}

} // namespace

TEST(StateFiles, WhatIsNoRegularFileIsMissingToTheTableAndRefusedByTheRest) {
    TempDir dir;
    WorkIn here(dir.path);
    for (bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "a FIFO");
        for (const char* name : STATE_FILES) {
            MakeNoFile(dir / name, folder);
        }
        // The high-score tables and the marker count it as missing...
        EXPECT_TRUE(LoadScores(dir / TABLE_FILE).empty());
        EXPECT_TRUE(LoadScores(dir / ASSISTED_TABLE_FILE).empty());
        EXPECT_FALSE(LevelToggle());
        // ...the files of practice and of the statistics refuse it by name,
        // as they refuse a damaged file.
        const std::string NO_FILE = ": is not a regular file";
        EXPECT_EQ(dir / PROGRESS_FILE + NO_FILE, LoadProgress(dir / PROGRESS_FILE).error);
        EXPECT_EQ(dir / STATISTICS_FILE + NO_FILE, LoadStatistics(dir / STATISTICS_FILE).error);
        EXPECT_EQ(dir / SPLITS_FILE + NO_FILE, LoadSplits(dir / SPLITS_FILE).error);
    }
    // Written anew in a FIFO's place; a folder is never taken for the file.
    EXPECT_TRUE(MarkGameWon());
    EXPECT_TRUE(LevelToggle());
    MakeNoFile(dir / MARKER_FILE, true);
    EXPECT_FALSE(MarkGameWon());
    struct stat st;
    ASSERT_EQ(0, stat((dir / MARKER_FILE).c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

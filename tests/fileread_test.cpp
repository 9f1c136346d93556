// Reading data and state files: what is no regular file is refused at once,
// never waited on, and no file is read past its limit.
#include "core/fileread.h"
#include "support.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

// A plain open for reading on a FIFO with no writer waits until one comes, so a reader without a
// check of its own would hang here instead of failing.
TEST(FileRead, RefusesWhatIsNoRegularFileWithoutBlocking) {
    TempDir dir;
    std::string fifo = dir / "fifo";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    struct {
        std::string path;
        const char* why;
    } cases[] = {
        {fifo, "is not a regular file"},
        {dir.path, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {dir / "absent", "cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so that the check below shows a refused read emptying the buffer and
        // not merely leaving it alone.
        std::string bytes = "old";
        std::string why;
        EXPECT_FALSE(ReadWholeFile(c.path, 100, bytes, why)) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
        EXPECT_EQ(bytes, "") << c.path;
        EXPECT_FALSE(ReadFileStart(c.path, 100, bytes, why)) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
    }
}

TEST(FileRead, KeepsToItsLimit) {
    TempDir dir;
    // 204800 bytes, so the limits tried are 204799, 204800 and 204801: a file exactly as long as
    // its limit is still read whole.
    std::string text(200 * 1024, 'x');
    std::string path = dir.Write("long", text);
    struct {
        std::size_t limit;
        bool whole;
    } cases[] = {{text.size() - 1, false}, {text.size(), true}, {text.size() + 1, true}, {10, false}};
    for (const auto& c : cases) {
        std::string bytes;
        std::string why;
        EXPECT_EQ(ReadWholeFile(path, c.limit, bytes, why), c.whole) << c.limit;
        // A file over the limit gives no bytes at all, not its first part.
        EXPECT_EQ(bytes.size(), c.whole ? text.size() : 0) << c.limit;
        if (!c.whole) {
            EXPECT_EQ(why, "is larger than " + std::to_string(c.limit) + " bytes");
        }
        // Here the limit cuts instead of refusing: with limit 10 the call succeeds and gives the
        // first 10 bytes.
        EXPECT_TRUE(ReadFileStart(path, c.limit, bytes, why)) << c.limit;
        EXPECT_EQ(bytes, text.substr(0, c.limit)) << c.limit;
    }
    std::string bytes;
    std::string why;
    // An empty file is a success with no bytes, unlike an absent one, which is refused.
    EXPECT_TRUE(ReadWholeFile(dir.Write("empty", ""), 10, bytes, why));
    EXPECT_EQ(bytes, "");
}

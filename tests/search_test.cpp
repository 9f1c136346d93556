// The search for a winning script: the script it finds wins, and it is the
// same however many threads play the candidates, since their children are
// taken in the order one thread makes them.
#include "support.h"

#include "harness/headless.h"
#include "proving/replayer.h"
#include "proving/search.h"

#include <sstream>

namespace {

using SearchOnShippedLevels = ShippedDataTest;

std::string Text(const Moves& moves) {
    std::ostringstream out;
    for (const Hold& hold : moves.holds) {
        out << hold.ticks << " " << (hold.keys.empty() ? "-" : hold.keys) << "\n";
    }
    return out.str();
}

} // namespace

TEST_F(SearchOnShippedLevels, FindsTheSameWinningScriptOnAnyNumberOfThreads) {
    WorkIn in(dir.path);
    struct {
        int level;
        int beam;
        int lag;
    } cases[] = {{0, 60, 0}, {1, 100, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level + 1));
        std::string first;
        for (int jobs : {1, 3, 8}) {
            SearchSettings settings;
            settings.beam = c.beam;
            settings.lag = c.lag;
            settings.keep_running = true;
            settings.keep_firing = true;
            settings.jobs = jobs;
            Search search(c.level, settings);
            Moves found = search.Find();
            ASSERT_FALSE(found.holds.empty()) << search.error;
            if (jobs == 1) {
                first = Text(found);
                Replayer replayer(c.level);
                EXPECT_TRUE(replayer.Play(found).WonWithTimeToSpare());
            } else {
                EXPECT_EQ(first, Text(found)) << jobs << " threads";
            }
        }
    }
}

TEST(Search, TakesOneThreadForEveryCoreItMayRunOn) {
    SearchSettings settings;
    Search search(0, settings);
    EXPECT_GE(search.Jobs(), 1);
    EXPECT_EQ(Search::CoresAvailable(), search.Jobs());
    settings.jobs = 5;
    EXPECT_EQ(5, Search(0, settings).Jobs());
}

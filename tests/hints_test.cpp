// The hints file: where each hint is shown and the deed that ends it, read
// with the line of every fault.
#include "teaching/hints.h"
#include "support.h"

#include <gtest/gtest.h>

#include <string>

// The text of a case is the whole file. The first case shows what Read takes in its stride: a
// comment, an empty line, a CR before the line end and a stretch of one column, 5 to 5. An empty
// file is no fault either.
TEST(HintPlaces, ReadsEachPlaceAndSaysTheLineOfAFault) {
    struct {
        const char* text;
        int error_line; // -1: it reads
        const char* what_has;
        int count;
    } cases[] = {
        {"# comment\n\n1 278 292 autofire Hold fire: the gun fires on its own\r\n"
         "2 5 5 pass Once\n",
         -1, "", 2},
        {"", -1, "", 0},
        {"1 1 6 jump\n", 1, "expected: LEVEL FROM TO DEED TEXT", 0},
        {"3 1 6 jump Text\n", 1, "no level number from 1 to 2", 0},
        {"1 0 6 jump Text\n", 1, "no stretch", 0},
        {"1 7 6 jump Text\n", 1, "no stretch", 0},
        {"1 1 6 leap Text\n", 1, "'leap' is no deed", 0},
        {"1 1 6 jump Text\n1 1 6 jump \x1b[2J\n", 2, "printable ASCII", 0},
        {"1 1 6 jump A hint far too long to be shown on one line of the frame at all\n", 1,
         "1 to 60", 0},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string file = dir.Write("hints", c.text);
        HintPlaces places;
        std::string error = places.Read(file, 2);
        if (c.error_line < 0) {
            EXPECT_EQ("", error);
            EXPECT_EQ(c.count, static_cast<int>(places.places.size()));
        } else {
            EXPECT_EQ(c.error_line, places.error_line);
            EXPECT_NE(std::string::npos, places.error_what.find(c.what_has)) << places.error_what;
            EXPECT_EQ(file + ":" + std::to_string(c.error_line) + ": " + places.error_what, error);
            EXPECT_TRUE(places.places.empty());
        }
    }
}

TEST(HintPlaces, APlaceIsCountedFromZeroAsTheGameCountsLevelsAndColumns) {
    TempDir dir;
    HintPlaces places;
    ASSERT_EQ("", places.Read(dir.Write("hints", "2 278 292 low_kill Shots pass over\n"), 2));
    const HintPlace& place = places.places.at(0);
    // Both ends move down by one alike, so 278 to 292 becomes 277 to 291 and keeps its length.
    EXPECT_EQ(1, place.level);
    EXPECT_EQ(277, place.from);
    EXPECT_EQ(291, place.to);
    EXPECT_EQ(Deed::LOW_KILL, place.deed);
    EXPECT_EQ("Shots pass over", place.text);
}

TEST_F(ShippedDataTest, TheShippedHintsReadForTheShippedLevels) {
    HintPlaces places;
    // The second argument is the highest level number a hint may name.
    EXPECT_EQ("", places.Read(std::string(DATA_DIR) + "/hints", 8));
    EXPECT_FALSE(places.places.empty());
}

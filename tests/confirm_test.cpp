// The question Esc asks before it ends a run: which keys answer it and how
// its help names them, for the game's keys and for others bound in their place.
#include "screens/confirm.h"

#include "support.h"

TEST(EndRunQuestion, QuitAndAcceptEndTheRunAndEveryOtherKeyPlaysOn) {
    Bindings bound;
    ASSERT_EQ("", bound.Set("bind.quit", "Q"));
    struct {
        const Bindings& bindings;
        int scancode;
        int answer;
    } cases[] = {
        {Bindings(), KEY_ESC, 1}, {Bindings(), KEY_ENTER, 1}, {Bindings(), KEY_SPACE, 0},
        {Bindings(), KEY_P, 0},   {Bindings(), KEY_Q, 0},     {bound, KEY_Q, 1},
        {bound, KEY_ESC, 1},      {bound, KEY_ENTER, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer, EndRunAnswer(c.scancode, c.bindings)) << KeyName(c.scancode);
    }
    EXPECT_EQ("End the run?", EndRunQuestion());
    EXPECT_EQ(KeysSaid({KEY_ESC, KEY_ENTER}) + " ends it, any other key plays on",
              EndRunHelp(Bindings()));
    EXPECT_EQ(KeysSaid({KEY_Q, KEY_ENTER, KEY_ESC}) + " ends it, any other key plays on",
              EndRunHelp(bound));
}

// The screen loop's stack: a screen comes on top, takes turns, pushes another
// or gives its place to one, and is done; closing the game ends every screen.
#include "core/close.h"
#include "loop/screen_loop.h"

#include "support.h"

#include <string>

namespace {

// A screen that writes down what the loop asks of it, as "name:what", and at
// its `n`th turn (from 1) says `next`.
Screen Logged(const std::string& name, std::string& log, int n, std::function<Next()> next) {
    // The count is shared by copies of the screen's functions. A screen that is copied into a push
    // and comes on top later therefore goes on counting from where it was, not from zero.
    auto turns = std::make_shared<int>(0);
    // The name is copied but the log is held by reference, so the string passed in must outlive
    // the screen and its copies.
    auto said = [name, &log](const std::string& what) {
        log += (log.empty() ? "" : " ") + name + ":" + what;
    };
    Screen screen;
    screen.enter = [said] { said("enter"); };
    screen.update = [said, turns, n, next](Turn& turn) {
        // The loop is to hand out the usual pace at each turn. The zero set below must not carry
        // over, which the screens with two turns would show.
        EXPECT_EQ(KEY_POLL_MS, turn.pace_ms);
        turn.pace_ms = 0;
        said("turn");
        // The count goes up before it is compared: with n = 2 the first turn compares 1 and stays,
        // the second compares 2 and gives `next`.
        return ++*turns == n ? next() : Stay();
    };
    screen.leave = [said] { said("leave"); };
    return screen;
}

} // namespace

TEST(ScreenLoop, RunsTheTopScreenUntilEachIsDone) {
    struct {
        const char* what;
        std::function<Screen(std::string&)> first;
        const char* log;
    } cases[] = {
        {"done at its second turn", [](std::string& log) { return Logged("a", log, 2, Done); },
         "a:enter a:turn a:turn a:leave"},
        {"a screen pushed over it, and it comes on top again after",
         [](std::string& log) {
             Screen b = Logged("b", log, 1, Done);
             // Held by pointer because std::function may copy the lambda: a plain bool in it would
             // be a separate flag in each copy.
             auto pushed = std::make_shared<bool>(false);
             Screen a = Logged("a", log, 2, Done);
             auto turn = a.update;
             a.update = [turn, b, pushed](Turn& t) {
                 if (!*pushed) {
                     *pushed = true;
                     // The logged update runs for its count and log entry, and its answer, Stay at
                     // turn 1 of 2, is dropped for the push. The next turn is then number 2 and
                     // gives Done.
                     turn(t);
                     return Push(b);
                 }
                 return turn(t);
             };
             return a;
         },
         "a:enter a:turn b:enter b:turn b:leave a:enter a:turn a:leave"},
        {"a screen in its place",
         [](std::string& log) {
             Screen b = Logged("b", log, 1, Done);
             return Logged("a", log, 1, [b] { return Swap(b); });
         },
         "a:enter a:turn a:leave b:enter b:turn b:leave"},
    };
    for (const auto& c : cases) {
        std::string log;
        Input input;
        RunScreens(c.first(log), input);
        EXPECT_EQ(c.log, log) << c.what;
    }
}

TEST(ScreenLoop, AClosingGameEndsEveryScreenTheTopFirst) {
    std::string log;
    // The screen itself says Stay, so only the close request can end it. Screen a gets no second
    // enter on the way down.
    Screen b = Logged("b", log, 2, [] {
        RequestClose();
        return Stay();
    });
    Screen a = Logged("a", log, 1, [b] { return Push(b); });
    Input input;
    RunScreens(a, input);
    // The flag is global and outlives RunScreens; left set, it would end the screens of later
    // tests too.
    close_requested = false;
    EXPECT_EQ("a:enter a:turn b:enter b:turn b:turn b:leave a:leave", log);
}

TEST(ScreenLoop, AStillScreenLeavesAfterItsTimeOrAtQuitClosing) {
    // Each turn counts as one look, KEY_POLL_MS apart.
    Input input;
    Screen still = Still(nullptr, 3 * KEY_POLL_MS);
    int turns = 0;
    // Only the update is replaced. It reaches `still` by reference, so giving `still` a new screen
    // below changes what the wrapper calls.
    Screen counted = still;
    counted.update = [&](Turn& turn) {
        ++turns;
        turn.pace_ms = 0;
        return still.update(turn);
    };
    RunScreens(counted, input);
    // Three intervals take four looks, the first of them at time zero.
    EXPECT_EQ(4, turns);
    EXPECT_FALSE(close_requested);

    turns = 0;
    still = Still(nullptr, 3 * KEY_POLL_MS);
    counted.update = [&](Turn& turn) {
        ++turns;
        // The quit action is put into the turn itself, so no real key is needed, and the first
        // look must already see it.
        turn.held.held[static_cast<int>(Action::QUIT)] = true;
        return still.update(turn);
    };
    RunScreens(counted, input);
    EXPECT_EQ(1, turns);
    EXPECT_TRUE(close_requested) << "quit on a still screen asks the game to close";
    close_requested = false;
}

// Practice's ghost: the player of a level's best attempt, stepped again from
// that attempt's demo through the run's own player step, one recorded step
// for every step of the attempt being played, so that it stands where the
// player stood tick for tick; and drawn pale and see-through behind the
// real player.
#pragma once

#include "demo/demo.h"
#include "game/play.h"
#include "state/progress.h"

#include <allegro.h>

#include <list>
#include <map>
#include <memory>

// What an attempt starting at `start_clock` takes over of `me` from the one before.
CarriedOver CarriedOverOf(const Player& me, int start_clock);

// Pale copies of the figures' images, made once for each image drawn.
class PaleFigures {
  public:
    PaleFigures() = default;
    ~PaleFigures();
    PaleFigures(const PaleFigures&) = delete;
    PaleFigures& operator=(const PaleFigures&) = delete;

    // The pale copy of `image` at the colour depth `depth`; null when it
    // cannot be made.
    BITMAP* Of(const Image* image, int depth);

  private:
    std::map<const Image*, BITMAP*> made;
};

class Ghost {
  public:
    // Its own player and shots: they move as the recorded ones did, and
    // touch nothing of the run (its targets, its random sequence).
    Player me;
    std::list<Bullet> bullets;
    DemoAttempt attempt;
    // The next recorded step, and the clock of the last one taken, which the
    // figure is drawn at.
    size_t step = 0;
    int clock = 0;
    std::shared_ptr<PaleFigures> pale = std::make_shared<PaleFigures>();

    // At the start of `attempt`, as the player stood then: at the level's
    // start position `at`, still, with what it took over (`start`). `like`
    // lends the figures.
    Ghost(const Player& like, const DemoAttempt& attempt, const CarriedOver& start, Vec2f at);

    // Whether every recorded step has been taken: the attempt was won there.
    bool Over() const { return step >= attempt.StepCount(); }
    // The next recorded step, as the run took it. Nothing once over: the
    // ghost stays where the best was won, for the player to see the mark.
    void Step(Levels& levels);
    // Behind the real player, whose view starts at (x0, y0).
    void Draw(BITMAP* buffer, int x0, int y0) const;
};

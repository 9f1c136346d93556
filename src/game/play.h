// The run over the levels: the objects it is played with, one attempt at a
// level, its 60 Hz logic step, the drawing of one frame and the end tests.
#pragma once

#include "anim/anim.h"
#include "combat/combat.h"
#include "levels/levels.h"
#include "player/player.h"

#include <list>
#include <string>

enum Ending { NOT_YET, WIN, TIME_UP, ABYSS };

class Run {
  public:
    // Declared in loading order, so they are released in the reverse order.
    Animation child;
    Animation troll;
    Animation old;
    Animation slow;
    Animation fast;
    Animation crouch;
    Animation shoot;
    Player me;
    Levels levels;
    std::list<Bullet> bullets;
    std::list<Blood> blood;
    bool leveltoggle;
    // The one random sequence of the game, as an unseeded rand() gives it:
    // spawning, bursts and the blood step draw from it in their fixed order.
    Random random;
    int score = 0;
    int level = 0;

    // The attempt at `level` being played.
    Ending level_end = NOT_YET;
    int killcount = 0;
    int start_time = 0;
    std::list<Target> targets;
    bool level_skipped = false;

    explicit Run(const std::string& level_list = "levels");

    // Fresh targets, the player at the start, the full time; the bullets, the
    // blood and the score carry over.
    void StartAttempt();
    void LogicStep();
    void DrawFrame(BITMAP* buffer, FONT* font);
    // Whole seconds left, from the current animation clock; negative once the
    // time is up.
    int RemainingTime() const;
    // How the attempt stands after a pass: the first end condition that holds.
    Ending EndTest();
    // Settles a won attempt: the seconds left, or 0 for a skipped level; the
    // caller adds them to the score.
    int Bonus() const;
    bool LastLevel() const { return level + 1 == levels.count; }
};

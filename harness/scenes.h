// The headless harness: scenes of play built from the shipped data, for the frame benchmarks and
// the frame checksum test: the start of the first level, a busy middle level (on white, on its
// act's backdrop, and in the look of each act), a stress scene on the last level more crowded
// than the rules let play get, and a growth series of it, each a real Run with targets, drops and
// bullets placed in view. The caller provides SCREEN_W x SCREEN_H (800 x 600) and 16-bit colour.
#pragma once

#include "harness/headless.h"

#include "game/play.h"

#include <allegro.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

// Which level of the list a scene is on.
enum SceneLevel { FIRST_LEVEL, MIDDLE_LEVEL, LAST_LEVEL };

// What a scene holds besides the level and the player.
struct SceneSpec {
    const char* name;
    SceneLevel level;
    int targets; // placed in view; 0 keeps the level's own, as spawned
    int drops;
    int bullets;
    bool backdrop = false; // the act's backdrop behind the level; else white, as without acts
    int act = 0;           // counted from 1: every level in that act's look, whichever act it is in
};

const SceneSpec LIGHT = {"light", FIRST_LEVEL, 0, 0, 0};
const SceneSpec TYPICAL = {"typical", MIDDLE_LEVEL, 12, 300, 3};
const SceneSpec TYPICAL_BACKDROP = {"backdrop", MIDDLE_LEVEL, 12, 300, 3, true};
// Two bullets at most can fly at once, and the last level has fewer targets.
const SceneSpec STRESS = {"stress", LAST_LEVEL, 40, 4000, 10};
const SceneSpec SCENES[] = {LIGHT, TYPICAL, TYPICAL_BACKDROP, STRESS};
// The typical scene in the look of each act (its tiles and backdrop): the
// same level and crowd, so that only the look differs. A data folder with
// fewer acts has fewer of these (ActScenes).
const SceneSpec ACT_SCENES[] = {
    {"act 1", MIDDLE_LEVEL, 12, 300, 3, true, 1},
    {"act 2", MIDDLE_LEVEL, 12, 300, 3, true, 2},
    {"act 3", MIDDLE_LEVEL, 12, 300, 3, true, 3},
};
// The frame and the step as targets and drops grow: x1 to x8, the last
// with the stress scene's crowd.
const SceneSpec GROWTH[] = {
    {"x1", LAST_LEVEL, 5, 500, 2},
    {"x2", LAST_LEVEL, 10, 1000, 2},
    {"x4", LAST_LEVEL, 20, 2000, 2},
    {"x8", LAST_LEVEL, 40, 4000, 2},
};

class Scene {
  public:
    std::string name;
    std::unique_ptr<Run> run;
    // The animation clock the scene is drawn and stepped at.
    int clock = 0;

    // Puts back everything a logic step changes, so that every measured step
    // starts from the same state and the scene never thins out.
    void Restore() {
        anim_time = clock;
        logic_pending = 0;
        *run = *saved;
    }

    void Save() { saved = std::make_unique<Run>(*run); }

  private:
    std::unique_ptr<Run> saved;
};

namespace scene_detail {

const int CLOCK = 3000;
const int SETTLE_STEPS = 30;

inline bool Wall(const Levels& set, int level, int cx, int cy) {
    return getpixel(set.levels[level].content, cx, cy) == CellColour(WALL);
}

// A wall cell with no wall above: something standing there has its feet at
// the top of the cell.
inline bool Floor(const Levels& set, int level, int cx, int cy) {
    return Wall(set, level, cx, cy) && !Wall(set, level, cx, cy - 1);
}

// The floor cell nearest the middle column of the map, the lowest in its column.
inline Vec2f MiddleFloor(const Levels& set, int level) {
    BITMAP* map = set.levels[level].content;
    for (int d = 0; d < map->w; ++d) {
        for (int cx : {map->w / 2 + d, map->w / 2 - d}) {
            for (int cy = map->h - 1; cy > 0; --cy) {
                if (cx >= 0 && cx < map->w && Floor(set, level, cx, cy)) {
                    return Vec2f(static_cast<float>(cx * set.TileWidth() + set.TileWidth() / 2),
                                 static_cast<float>(cy * set.TileHeight()));
                }
            }
        }
    }
    return set.StartPos(level);
}

inline int ViewX(const Run& run) {
    return ViewOf(run.me.pos).x;
}
inline int ViewY(const Run& run) {
    return ViewOf(run.me.pos).y;
}

// The feet positions of every floor cell whose top lies on the screen.
inline std::vector<Vec2f> FloorsInView(const Run& run) {
    const Levels& set = run.assets->levels;
    int tw = set.TileWidth(), th = set.TileHeight();
    int x0 = ViewX(run), y0 = ViewY(run);
    BITMAP* map = set.levels[run.level].content;
    std::vector<Vec2f> floors;
    for (int cy = 1; cy < map->h; ++cy) {
        for (int cx = 0; cx < map->w; ++cx) {
            int sx = cx * tw + tw / 2 - x0, sy = cy * th - y0;
            if (sx >= 0 && sx < SCREEN_W && sy >= 0 && sy < SCREEN_H &&
                Floor(set, run.level, cx, cy)) {
                floors.push_back(
                    Vec2f(static_cast<float>(cx * tw + tw / 2), static_cast<float>(cy * th)));
            }
        }
    }
    return floors;
}

// `count` targets of the level's own kinds, spread over the floors in view.
inline void PlaceTargets(Run& run, int count) {
    std::vector<Target> kinds(run.targets.begin(), run.targets.end());
    std::vector<Vec2f> floors = FloorsInView(run);
    if (kinds.empty() || floors.empty()) {
        return;
    }
    run.targets.clear();
    for (int i = 0; i < count; ++i) {
        Target t = kinds[i % kinds.size()];
        t.pos = floors[i * floors.size() / count];
        t.vel.my = 0;
        run.targets.push_back(t);
    }
}

// Whether a bullet at `p`, moving by up to `reach` pixels, could touch a
// target's image, as tested for kills.
inline bool NearTarget(const Run& run, Vec2f p, float reach) {
    for (const Target& t : run.targets) {
        const Image* image = t.walk->GetImage(anim_time);
        float left = t.pos.mx - image->w / 2 - reach, right = t.pos.mx + image->w / 2 + reach;
        float top = t.pos.my - image->h - reach, bottom = t.pos.my + reach;
        if (p.mx > left && p.mx < right && p.my > top && p.my < bottom) {
            return true;
        }
    }
    return false;
}

// Bullets in flight where they hit nothing, so a logic step kills nobody and
// the scene stays as it is; where every place is taken, anywhere in view.
inline void PlaceBullets(Run& run, int count, std::mt19937& random) {
    const float SPEED = 8;
    int x0 = ViewX(run), y0 = ViewY(run);
    std::uniform_real_distribution<float> across(x0 + 20.0f, x0 + SCREEN_W - 20.0f);
    std::uniform_real_distribution<float> down(y0 + 20.0f, y0 + SCREEN_H - 20.0f);
    for (int tries = 0; static_cast<int>(run.bullets.size()) < count; ++tries) {
        Bullet b;
        b.pos = Vec2f(across(random), down(random));
        b.vel = Vec2f(SPEED, 0);
        b.time = anim_time;
        if (tries > 10000 || !NearTarget(run, b.pos, 4 * SPEED)) {
            run.bullets.push_back(b);
        }
    }
}

// Drops all over the view, each as a burst leaves it: a sway phase and an age base.
inline void PlaceDrops(Run& run, int count, std::mt19937& random) {
    int x0 = ViewX(run), y0 = ViewY(run);
    std::uniform_real_distribution<float> across(static_cast<float>(x0),
                                                 static_cast<float>(x0 + SCREEN_W));
    std::uniform_real_distribution<float> down(static_cast<float>(y0),
                                               static_cast<float>(y0 + SCREEN_H));
    std::uniform_int_distribution<int> twenty(0, 19);
    for (int i = 0; i < count; ++i) {
        Blood drop;
        drop.pos = Vec2f(across(random), down(random));
        drop.offset = twenty(random);
        drop.time = anim_time + twenty(random);
        run.blood.push_back(drop);
    }
}

} // namespace scene_detail

// Builds the scene from the data folder `data`: the light scene is the first
// level as its attempt starts (after the player has landed); the others have
// the player on a floor in the middle of their level.
inline std::unique_ptr<Scene> BuildScene(const std::string& data, const SceneSpec& spec) {
    using namespace scene_detail;
    std::unique_ptr<Scene> scene(new Scene);
    scene->name = spec.name;
    scene->clock = CLOCK;
    anim_time = CLOCK;
    // The spawning trace would only clutter the output.
    MutedTrace muted;
    {
        InDataFolder inside(data);
        if (!inside.error.empty()) {
            std::cerr << inside.error << "\n";
            std::exit(2);
        }
        scene->run.reset(new Run);
    }
    Run& run = *scene->run;
    std::vector<Act>& acts = run.assets->levels.acts.acts;
    if (!spec.backdrop) {
        acts.clear();
    } else if (spec.act > 0) {
        if (spec.act > static_cast<int>(acts.size())) {
            std::cerr << "scene " << spec.name << ": the data has " << acts.size() << " acts\n";
            std::exit(2);
        }
        // Every level in that act's look.
        Act look = acts[spec.act - 1];
        look.first = 0;
        acts.assign(1, look);
    }
    for (int k = 0; k < KEY_MAX; ++k) {
        key[k] = 0;
    }
    const int levels[] = {0, run.assets->levels.count / 2, run.assets->levels.count - 1};
    run.level = levels[spec.level];
    run.StartAttempt();
    if (spec.targets > 0) {
        run.me.pos = MiddleFloor(run.assets->levels, run.level);
    }
    for (int i = 0; i < SETTLE_STEPS; ++i) {
        run.LogicStep();
    }
    std::mt19937 random(7);
    if (spec.targets > 0) {
        PlaceTargets(run, spec.targets);
    }
    PlaceDrops(run, spec.drops, random);
    PlaceBullets(run, spec.bullets, random);
    run.random.Seed(1);
    scene->Save();
    scene->Restore();
    return scene;
}

// The scenes of ACT_SCENES whose act the data folder `data` has.
inline std::vector<SceneSpec> ActScenes(const std::string& data) {
    using namespace scene_detail;
    MutedTrace muted;
    InDataFolder inside(data);
    if (!inside.error.empty()) {
        std::cerr << inside.error << "\n";
        std::exit(2);
    }
    Run probe;
    std::vector<SceneSpec> found;
    for (const SceneSpec& spec : ACT_SCENES) {
        if (spec.act <= static_cast<int>(probe.assets->levels.acts.acts.size())) {
            found.push_back(spec);
        }
    }
    return found;
}

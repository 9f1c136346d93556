// The headless harness: the worst real scene: the moment of most drawing work met while every
// shipped level is played by its own script (assets/levels/*.moves), found
// anew from the data and the scripts each time, so it follows the levels as
// they change. Used by the frame benchmarks and the frame checksum test.
#pragma once

#include "harness/headless.h"
#include "proving/replayer.h"
#include "harness/scenes.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace scene_detail {

// What a moment asks of the drawing, and its rough cost in nanoseconds: a
// figure's cost follows the part of its image on the screen, a drop's and a
// bullet's are about the same each (as this machine's benchmarks measure
// them: about a tenth of a nanosecond a pixel of figure, 70 a drop, 2,300 a
// bullet). The weights only rank the moments.
struct Work {
    int targets = 0, drops = 0, bullets = 0;
    double cost = 0;
};

inline Work WorkInView(const Run& run) {
    const double FIGURE_PIXEL = 0.1, DROP = 70, BULLET = 2300;
    int x0 = ViewX(run), y0 = ViewY(run);
    Work work;
    double pixels = 0;
    for (const Target& t : run.targets) {
        const Image* image = t.walk->GetImage(anim_time + t.animoff);
        int left = static_cast<int>(t.pos.mx) - x0 - image->w / 2;
        int top = static_cast<int>(t.pos.my) - y0 - image->h;
        int w = std::min(left + image->w, SCREEN_W) - std::max(left, 0);
        int h = std::min(top + image->h, SCREEN_H) - std::max(top, 0);
        if (w > 0 && h > 0) {
            ++work.targets;
            pixels += static_cast<double>(w) * h;
        }
    }
    for (const Blood& d : run.blood) {
        float x = d.pos.mx - x0, y = d.pos.my - y0;
        work.drops += x > -10 && x < SCREEN_W + 10 && y > -5 && y < SCREEN_H + 5;
    }
    for (const Bullet& b : run.bullets) {
        float x = b.pos.mx - x0, y = b.pos.my - y0;
        work.bullets += x > -20 && x < SCREEN_W + 20 && y > -25 && y < SCREEN_H + 25;
    }
    work.cost = FIGURE_PIXEL * pixels + DROP * work.drops + BULLET * work.bullets;
    return work;
}

} // namespace scene_detail

// Plays every level of the data folder `data` by its script from the source
// tree `source`, as the replay test does, and keeps the moment whose frame has
// the most work; the scene is that moment, on its level, at its clock.
// `found` describes it.
inline std::unique_ptr<Scene> BuildWorstScene(const std::string& data, const std::string& source,
                                              std::string* found = nullptr) {
    using namespace scene_detail;
    std::unique_ptr<Scene> scene(new Scene);
    scene->name = "worst real";
    double most = -1;
    // The run as it stood then: a copy holds all of its play.
    struct Moment {
        Run run;
        int clock;
        int tick;
        Work work;
    };
    std::unique_ptr<Moment> best;
    MutedTrace muted;
    {
        InDataFolder inside(data);
        if (!inside.error.empty()) {
            std::cerr << inside.error << "\n";
            std::exit(2);
        }
        std::vector<std::string> maps = LevelMapNames();
        for (size_t level = 0; level < maps.size(); ++level) {
            Moves moves = Moves::Load(ScriptOfMap(source + "/assets/levels", maps[level]));
            if (!moves.error.empty()) {
                std::cerr << moves.error << "\n";
                std::exit(2);
            }
            Replayer replayer(static_cast<int>(level));
            bool here = false;
            replayer.Play(moves, [&](Replayer& r) {
                Work work = WorkInView(*r.run);
                if (work.cost > most) {
                    most = work.cost;
                    best.reset(new Moment{*r.run, anim_time, r.clock.ticks, work});
                    here = true;
                }
            });
            if (here) {
                scene->run = std::move(replayer.run);
            }
        }
    }
    if (!best) {
        std::cerr << "no level was played\n";
        std::exit(2);
    }
    Run& run = *scene->run;
    run = best->run;
    scene->clock = best->clock;
    if (found != nullptr) {
        *found = "level " + std::to_string(run.level + 1) + ", tick " + std::to_string(best->tick) +
                 " of its script: " + std::to_string(best->work.targets) + " targets, " +
                 std::to_string(best->work.drops) + " drops, " +
                 std::to_string(best->work.bullets) + " bullets in view";
    }
    for (int k = 0; k < KEY_MAX; ++k) {
        key[k] = 0;
    }
    scene->Save();
    scene->Restore();
    return scene;
}

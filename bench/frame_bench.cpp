// What a frame and a logic step cost, headless, on three scenes built from the
// shipped data, measured against the floor that no frame can go below: clearing
// the 800 x 600 back buffer and copying it once.
#include "reference_frame.h"
#include "scenes.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const int WIDTH = 800, HEIGHT = 600;

// Frames drawn this way are compared with the floor, and must stay within these.
struct RatioLimit {
    const char* benchmark;
    double at_most; // times the floor
};
const RatioLimit LIMITS[] = {
    {"frame/typical", 5},
    {"frame/heavy", 8},
    {"logic/heavy", 1},
};

BITMAP* buffer = nullptr;
BITMAP* front = nullptr; // stands in for the screen
FONT* font_ = nullptr;
std::vector<std::unique_ptr<Scene>> scenes;

void Floor(benchmark::State& state) {
    for (auto _ : state) {
        clear_to_color(buffer, makecol(255, 255, 255));
        blit(buffer, front, 0, 0, 0, 0, WIDTH, HEIGHT);
    }
}

// One pass of the level loop's drawing: the frame, presented, and the buffer
// cleared for the next one.
template <typename Draw> void Pass(benchmark::State& state, Scene* scene, Draw draw) {
    scene->Restore();
    clear_to_color(buffer, makecol(255, 255, 255));
    for (auto _ : state) {
        draw(*scene->run, buffer, font_);
        blit(buffer, front, 0, 0, 0, 0, WIDTH, HEIGHT);
        clear_to_color(buffer, makecol(255, 255, 255));
    }
}

void Logic(benchmark::State& state, Scene* scene) {
    for (auto _ : state) {
        state.PauseTiming();
        scene->Restore();
        state.ResumeTiming();
        scene->run->LogicStep();
    }
    // A kill would make the step a different one: the scene is placed so none happens.
    state.counters["kills"] = scene->run->killcount;
}

// Keeps the fastest repetition's CPU time per iteration, in microseconds, by name.
class Collector : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> micros;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
                micros[run.run_name.function_name] =
                    run.GetAdjustedCPUTime() * 1e6 /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

double Limit(const std::string& name) {
    for (const RatioLimit& t : LIMITS) {
        if (name == t.benchmark) {
            return t.at_most;
        }
    }
    return 0;
}

void PrintRatios(const Collector& results) {
    auto floor = results.micros.find("floor");
    if (floor == results.micros.end()) {
        return;
    }
    std::printf("\nCost per pass as a multiple of the floor (clear and blit of the %d x %d "
                "16-bit back buffer: %.1f us CPU)\n",
                WIDTH, HEIGHT, floor->second);
    std::printf("%-9s %12s %16s %12s\n", "scene", "frame", "straightforward", "logic step");
    bool over = false;
    for (const SceneSpec& spec : SCENES) {
        std::string cells[3];
        const char* kinds[3] = {"frame/", "reference/", "logic/"};
        for (int k = 0; k < 3; ++k) {
            std::string name = kinds[k] + std::string(spec.name);
            auto found = results.micros.find(name);
            if (found == results.micros.end()) {
                cells[k] = "-";
                continue;
            }
            double ratio = found->second / floor->second;
            char cell[64];
            double limit = Limit(name);
            std::snprintf(cell, sizeof cell, "%.2fx%s", ratio,
                          limit == 0       ? ""
                          : ratio <= limit ? " ok"
                                           : " OVER");
            over = over || (limit != 0 && ratio > limit);
            cells[k] = cell;
        }
        std::printf("%-9s %12s %16s %12s\n", spec.name, cells[0].c_str(), cells[1].c_str(),
                    cells[2].c_str());
    }
    std::printf("Targets: typical frame at most 5x, heavy frame at most 8x, heavy logic step at "
                "most 1x.%s\n",
                over ? " Some are over." : "");
}

// Several short runs, of which the table takes the fastest: the machine's
// other work only ever adds to a run's time.
void Measure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(5)->DisplayAggregatesOnly(true);
    b->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        return 2;
    }
    set_color_depth(16);
    // SCREEN_W and SCREEN_H read the graphics driver's size; no mode is set.
    GFX_DRIVER fake;
    std::memset(&fake, 0, sizeof fake);
    fake.w = WIDTH;
    fake.h = HEIGHT;
    gfx_driver = &fake;

    const char* data = std::getenv("INFAMY_DATA");
    std::string data_dir = data != nullptr ? data : DATA_DIR;
    DATAFILE* fontdat = load_datafile((data_dir + "/font.dat").c_str());
    if (fontdat == nullptr || fontdat[0].type != DAT_FONT) {
        std::fprintf(stderr, "no font in %s/font.dat\n", data_dir.c_str());
        return 2;
    }
    font_ = static_cast<FONT*>(fontdat[0].dat);
    reference::image_folder = data_dir;
    buffer = create_bitmap(WIDTH, HEIGHT);
    front = create_bitmap(WIDTH, HEIGHT);

    Measure(benchmark::RegisterBenchmark("floor", Floor));
    for (const SceneSpec& spec : SCENES) {
        scenes.push_back(BuildScene(data_dir, spec));
        Scene* scene = scenes.back().get();
        std::printf("scene %-8s level %d: %zu targets, %zu drops, %zu bullets\n", spec.name,
                    scene->run->level + 1, scene->run->targets.size(), scene->run->blood.size(),
                    scene->run->bullets.size());
    }
    for (auto& scene : scenes) {
        Scene* s = scene.get();
        Measure(benchmark::RegisterBenchmark(
            ("frame/" + s->name).c_str(), [s](benchmark::State& state) {
                Pass(state, s, [](Run& run, BITMAP* b, FONT* f) { run.DrawFrame(b, f); });
            }));
        Measure(benchmark::RegisterBenchmark(
            ("reference/" + s->name).c_str(),
            [s](benchmark::State& state) { Pass(state, s, reference::DrawFrame); }));
        Measure(benchmark::RegisterBenchmark(("logic/" + s->name).c_str(),
                                             [s](benchmark::State& state) { Logic(state, s); }));
    }
    Collector results;
    benchmark::RunSpecifiedBenchmarks(&results);
    PrintRatios(results);
    benchmark::Shutdown();
    scenes.clear();
    destroy_bitmap(buffer);
    destroy_bitmap(front);
    unload_datafile(fontdat);
    gfx_driver = nullptr;
    return 0;
}

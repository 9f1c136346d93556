// What a frame and a logic step cost, headless, on scenes built from the
// shipped data (among them the worst met in playing the levels' scripts) and
// as the crowd grows, measured against the floor that no frame can go below:
// clearing the 800 x 600 back buffer and copying it once.
#include "present_bench.h"

#include "harness/headless.h"
#include "harness/reference_frame.h"
#include "harness/scenes.h"
#include "harness/worst_scene.h"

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
    {"frame/typical", 2},
    {"frame/backdrop", 2.3},
    {"frame/act 1", 2.3},
    {"frame/act 2", 2.3},
    {"frame/act 3", 2.3},
    {"frame/worst real", 3},
    {"frame/stress", 5},
    {"logic/stress", 0.3},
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

// One pass of the level loop's drawing: the frame, from what lies behind the
// level (white or a backdrop) to the head-up display, presented.
template <typename Draw> void Pass(benchmark::State& state, Scene* scene, Draw draw) {
    scene->Restore();
    for (auto _ : state) {
        draw(*scene->run, buffer, font_);
        blit(buffer, front, 0, 0, 0, 0, WIDTH, HEIGHT);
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

// "1.23x", with " ok" or " OVER" where the benchmark has a target; "-" when
// it was not run. Sets `over` when a target is missed.
std::string Cell(const Collector& results, double floor, const std::string& name, bool& over) {
    auto found = results.micros.find(name);
    if (found == results.micros.end()) {
        return "-";
    }
    double ratio = found->second / floor;
    double limit = Limit(name);
    char cell[64];
    std::snprintf(cell, sizeof cell, "%.2fx%s", ratio,
                  limit == 0       ? ""
                  : ratio <= limit ? " ok"
                                   : " OVER");
    over = over || (limit != 0 && ratio > limit);
    return cell;
}

void PrintRatios(const Collector& results) {
    auto floor = results.micros.find("floor");
    if (floor == results.micros.end()) {
        return;
    }
    std::printf("\nCost per pass as a multiple of the floor (clear and blit of the %d x %d "
                "16-bit back buffer: %.1f us CPU)\n",
                WIDTH, HEIGHT, floor->second);
    std::printf("%-11s %12s %16s %12s\n", "scene", "frame", "straightforward", "logic step");
    bool over = false;
    for (const auto& scene : scenes) {
        if (scene->name[0] == 'x') {
            continue;
        }
        std::printf("%-11s %12s %16s %12s\n", scene->name.c_str(),
                    Cell(results, floor->second, "frame/" + scene->name, over).c_str(),
                    Cell(results, floor->second, "reference/" + scene->name, over).c_str(),
                    Cell(results, floor->second, "logic/" + scene->name, over).c_str());
    }
    std::printf("Targets: typical frame at most 2x (2.3x on a backdrop, each act's), worst real "
                "frame at most 3x, stress frame at most 5x, stress logic step at most 0.3x.%s\n",
                over ? " Some are over." : "");

    std::printf("\nGrowth: targets and drops x1 to x8 on the last level (x1: %d targets, %d "
                "drops, %d bullets)\n",
                GROWTH[0].targets, GROWTH[0].drops, GROWTH[0].bullets);
    std::printf("%-11s %12s %12s %14s %14s\n", "crowd", "frame", "logic step", "frame per x1",
                "step per x1");
    double frame_base = 0, logic_base = 0;
    for (const SceneSpec& spec : GROWTH) {
        auto frame = results.micros.find("frame/" + std::string(spec.name));
        auto logic = results.micros.find("logic/" + std::string(spec.name));
        if (frame == results.micros.end() || logic == results.micros.end()) {
            continue;
        }
        int times = spec.targets / GROWTH[0].targets;
        if (times == 1) {
            frame_base = frame->second;
            logic_base = logic->second;
        }
        // What each x1 beyond the first adds, in microseconds: the same at
        // every size where the cost grows linearly.
        char frame_step[32] = "-", logic_step[32] = "-";
        if (times > 1 && frame_base > 0) {
            std::snprintf(frame_step, sizeof frame_step, "%.1f us",
                          (frame->second - frame_base) / (times - 1));
            std::snprintf(logic_step, sizeof logic_step, "%.1f us",
                          (logic->second - logic_base) / (times - 1));
        }
        std::printf("%-11s %11.2fx %11.2fx %14s %14s\n", spec.name, frame->second / floor->second,
                    logic->second / floor->second, frame_step, logic_step);
    }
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
    if (!InstallHeadless()) {
        return 2;
    }
    // SCREEN_W and SCREEN_H read the graphics driver's size; no mode is set.
    FakeScreen fake(WIDTH, HEIGHT);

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
        if (std::string(spec.name) == TYPICAL.name) {
            std::string found;
            scenes.push_back(BuildWorstScene(data_dir, SOURCE_DIR, &found));
            std::printf("scene worst real: %s\n", found.c_str());
        }
    }
    for (const SceneSpec& spec : ActScenes(data_dir)) {
        scenes.push_back(BuildScene(data_dir, spec));
    }
    for (const SceneSpec& spec : GROWTH) {
        scenes.push_back(BuildScene(data_dir, spec));
    }
    for (auto& scene : scenes) {
        Scene* s = scene.get();
        std::printf("scene %-10s level %d: %zu targets, %zu drops, %zu bullets\n", s->name.c_str(),
                    s->run->level + 1, s->run->targets.size(), s->run->blood.size(),
                    s->run->bullets.size());
        Measure(benchmark::RegisterBenchmark(
            ("frame/" + s->name).c_str(), [s](benchmark::State& state) {
                Pass(state, s, [](Run& run, BITMAP* b, FONT* f) { run.DrawFrame(b, f); });
            }));
        bool growth = s->name[0] == 'x';
        if (!growth) {
            Measure(benchmark::RegisterBenchmark(
                ("reference/" + s->name).c_str(),
                [s](benchmark::State& state) { Pass(state, s, reference::DrawFrame); }));
        }
        Measure(benchmark::RegisterBenchmark(("logic/" + s->name).c_str(),
                                             [s](benchmark::State& state) { Logic(state, s); }));
    }
    RegisterPresentBenchmarks();
    Collector results;
    benchmark::RunSpecifiedBenchmarks(&results);
    PrintRatios(results);
    PrintPresentRatios(results.micros);
    benchmark::Shutdown();
    scenes.clear();
    destroy_bitmap(buffer);
    destroy_bitmap(front);
    unload_datafile(fontdat);
    return 0;
}

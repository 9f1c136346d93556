/*
 * Times drawing an 800 x 600 frame onto memory bitmaps the size of various screens, by the scale
 * map and by stretch_blit, and prints the results as a table. RegisterPresentBenchmarks must run
 * before the benchmarks do. The fastest times then reach PrintPresentRatios in a map keyed by
 * benchmark name, so the names built in the two functions have to match exactly. Each timed
 * function makes its own bitmaps outside the measured loop and destroys them after it.
 */
#include "present_bench.h"

#include "present/present.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

// Screens the frame is presented on, with the size the frame takes there.
struct PresentSize {
    // Names the size the frame takes, not the screen's: 1920 x 1080 is listed as 1440x1080, since
    // 1080 * 4 / 3 = 1440. It is also the tail of the benchmark names.
    const char* name;
    int screen_w, screen_h;
};
const PresentSize SIZES[] = {
    {"1600x1200", 1600, 1200},
    {"1440x1080", 1920, 1080},
    {"2880x2160", 3840, 2160},
};

// Fills the frame with colours that vary from pixel to pixel: (300, 200) gets red 44, green 200
// and blue 228. Both create_bitmap and makecol follow the current colour depth. The caller
// destroys the bitmap.
BITMAP* PictureFrame() {
    BITMAP* frame = create_bitmap(800, 600);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            putpixel(frame, x, y, makecol(x & 255, y & 255, (x ^ y) & 255));
        }
    }
    return frame;
}

void Scaled(benchmark::State& state, const PresentSize& size) {
    BITMAP* frame = PictureFrame();
    BITMAP* screen_ = create_bitmap(size.screen_w, size.screen_h);
    // Built once before the loop, so the time is that of ScaleFrame alone.
    ScaleMap map = MakeScaleMap(FitFrame(size.screen_w, size.screen_h));
    for (auto _ : state) {
        ScaleFrame(frame, screen_, map);
    }
    destroy_bitmap(screen_);
    destroy_bitmap(frame);
}

// The same into a 32-bit screen, converted in the pass, as on a desktop of 24
// or 32 bits.
void Deep(benchmark::State& state, const PresentSize& size) {
    // Static, so the table is built on the first call and shared by later runs and sizes.
    static const DeepColours deep = MakeDeepColours();
    BITMAP* frame = PictureFrame();
    BITMAP* screen_ = create_bitmap_ex(32, size.screen_w, size.screen_h);
    ScaleMap map = MakeScaleMap(FitFrame(size.screen_w, size.screen_h));
    for (auto _ : state) {
        ScaleFrame(frame, screen_, map, &deep);
    }
    destroy_bitmap(screen_);
    destroy_bitmap(frame);
}

// Draws into the same rectangle from FitFrame as Scaled does, so that the two times compare like
// with like.
void Stretched(benchmark::State& state, const PresentSize& size) {
    BITMAP* frame = PictureFrame();
    BITMAP* screen_ = create_bitmap(size.screen_w, size.screen_h);
    Placement p = FitFrame(size.screen_w, size.screen_h);
    for (auto _ : state) {
        stretch_blit(frame, screen_, 0, 0, 800, 600, p.x, p.y, p.w, p.h);
    }
    destroy_bitmap(screen_);
    destroy_bitmap(frame);
}

// A copy without the clear that the floor includes, so its ratio can fall below 1x.
void Unscaled(benchmark::State& state) {
    BITMAP* frame = PictureFrame();
    BITMAP* screen_ = create_bitmap(800, 600);
    for (auto _ : state) {
        blit(frame, screen_, 0, 0, 0, 0, 800, 600);
    }
    destroy_bitmap(screen_);
    destroy_bitmap(frame);
}

// The statistic must be called "min": the collector that fills the map of times keeps only the
// aggregate of that name.
void Repeat(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(5)->DisplayAggregatesOnly(true);
    b->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

} // namespace

void RegisterPresentBenchmarks() {
    Repeat(benchmark::RegisterBenchmark("present/800x600", Unscaled));
    // Static because the benchmark runs after this function has returned; it also lets the lambda
    // use it without a capture.
    static const PresentSize OWN_SIZE = {"800x600", 800, 600};
    Repeat(benchmark::RegisterBenchmark(
        "present-32/800x600", [](benchmark::State& state) { Deep(state, OWN_SIZE); }));
    for (const PresentSize& size : SIZES) {
        Repeat(benchmark::RegisterBenchmark(
            (std::string("present/") + size.name).c_str(),
            [&size](benchmark::State& state) { Scaled(state, size); }));
        Repeat(benchmark::RegisterBenchmark(
            (std::string("present-32/") + size.name).c_str(),
            [&size](benchmark::State& state) { Deep(state, size); }));
        Repeat(benchmark::RegisterBenchmark(
            (std::string("stretch_blit/") + size.name).c_str(),
            [&size](benchmark::State& state) { Stretched(state, size); }));
    }
}

// Prints nothing unless both the floor and the unscaled copy were run, as when a filter leaves one
// out.
void PrintPresentRatios(const std::map<std::string, double>& micros) {
    auto plain = micros.find("present/800x600");
    auto floor = micros.find("floor");
    if (plain == micros.end() || floor == micros.end()) {
        return;
    }
    std::printf("\nPresenting the 800 x 600 frame scaled (column map and row copies) into a "
                "16-bit screen,\ninto a 32-bit one converting in the same pass, beside "
                "stretch_blit (16-bit), as multiples\nof the floor (%.1f us) and as a share of a "
                "core at 60 frames a second\n",
                floor->second);
    std::printf("%-10s %16s %16s %16s %14s\n", "size", "present 16-bit", "present 32-bit",
                "stretch_blit", "32-bit at 60 Hz");
    // No stretch_blit benchmark is registered for 800x600, so that cell shows "-".
    std::vector<PresentSize> sizes = {{"800x600", 800, 600}};
    sizes.insert(sizes.end(), std::begin(SIZES), std::end(SIZES));
    for (const PresentSize& size : sizes) {
        auto narrow = micros.find(std::string("present/") + size.name);
        auto wide = micros.find(std::string("present-32/") + size.name);
        auto stretched = micros.find(std::string("stretch_blit/") + size.name);
        auto cell = [&](std::map<std::string, double>::const_iterator it) {
            char text[32] = "-";
            if (it != micros.end()) {
                std::snprintf(text, sizeof text, "%.0f us %.2fx", it->second,
                              it->second / floor->second);
            }
            return std::string(text);
        };
        // Microseconds times 60 frames, over 1e6 and times 100, is the division by 1e4: 1500 us
        // gives 9.00%.
        std::printf("%-10s %16s %16s %16s %13.2f%%\n", size.name, cell(narrow).c_str(),
                    cell(wide).c_str(), cell(stretched).c_str(),
                    wide == micros.end() ? 0 : wide->second * 60 / 1e4);
    }
}

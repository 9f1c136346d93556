#include "present_bench.h"

#include "present/present.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Screens the frame is presented on, with the size the frame takes there.
struct PresentSize {
    const char* name;
    int screen_w, screen_h;
};
const PresentSize SIZES[] = {
    {"1600x1200", 1600, 1200},
    {"1440x1080", 1920, 1080},
    {"2880x2160", 3840, 2160},
};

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
    ScaleMap map = MakeScaleMap(FitFrame(size.screen_w, size.screen_h));
    for (auto _ : state) {
        ScaleFrame(frame, screen_, map);
    }
    destroy_bitmap(screen_);
    destroy_bitmap(frame);
}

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

void Unscaled(benchmark::State& state) {
    BITMAP* frame = PictureFrame();
    BITMAP* screen_ = create_bitmap(800, 600);
    for (auto _ : state) {
        blit(frame, screen_, 0, 0, 0, 0, 800, 600);
    }
    destroy_bitmap(screen_);
    destroy_bitmap(frame);
}

void Repeat(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(5)->DisplayAggregatesOnly(true);
    b->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

} // namespace

void RegisterPresentBenchmarks() {
    Repeat(benchmark::RegisterBenchmark("present/800x600", Unscaled));
    for (const PresentSize& size : SIZES) {
        Repeat(benchmark::RegisterBenchmark(
            (std::string("present/") + size.name).c_str(),
            [&size](benchmark::State& state) { Scaled(state, size); }));
        Repeat(benchmark::RegisterBenchmark(
            (std::string("stretch_blit/") + size.name).c_str(),
            [&size](benchmark::State& state) { Stretched(state, size); }));
    }
}

void PrintPresentRatios(const std::map<std::string, double>& micros) {
    auto plain = micros.find("present/800x600");
    if (plain == micros.end()) {
        return;
    }
    std::printf("\nPresenting the 800 x 600 frame scaled (column map and row copies) beside "
                "stretch_blit,\nand as a share of a core at 60 frames a second (unscaled copy: "
                "%.1f us, %.2f%%)\n",
                plain->second, plain->second * 60 / 1e4);
    std::printf("%-10s %12s %14s %10s %14s\n", "size", "present", "stretch_blit", "ratio",
                "core at 60 Hz");
    for (const PresentSize& size : SIZES) {
        auto scaled = micros.find(std::string("present/") + size.name);
        auto stretched = micros.find(std::string("stretch_blit/") + size.name);
        if (scaled == micros.end() || stretched == micros.end()) {
            continue;
        }
        std::printf("%-10s %9.0f us %11.0f us %9.2fx %13.2f%%\n", size.name, scaled->second,
                    stretched->second, scaled->second / stretched->second,
                    scaled->second * 60 / 1e4);
    }
}

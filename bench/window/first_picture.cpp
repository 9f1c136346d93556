// infamy-first-picture GAME PICTURE [RUNS]: starts the game GAME RUNS times
// (20 by default) on the display named by DISPLAY and times each run from
// the exec to the moment its window shows the picture PICTURE (the title),
// looked at every millisecond. The picture is compared at 48 points outside
// the prompt's band, each channel within 12 of the file's (the window shows
// it in 16-bit colour). Prints each run in milliseconds, then the minimum,
// median and maximum. Each game is ended with SIGTERM once its picture shows.
#include <allegro.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "game_window.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const int WIDTH = 800, HEIGHT = 600;
const int TOLERANCE = 12;
const double GIVE_UP_SECONDS = 30;

struct Point {
    int x, y, r, g, b;
};

// Points on a grid over the picture above its bottom 60 rows, where the
// prompt comes and goes.
std::vector<Point> PicturePoints(const char* file) {
    std::vector<Point> points;
    set_color_depth(24);
    BITMAP* picture = load_bitmap(file, nullptr);
    if (picture == nullptr) {
        std::fprintf(stderr, "infamy-first-picture: cannot load %s\n", file);
        std::exit(2);
    }
    for (int gy = 0; gy < 6; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
            int x = 50 + gx * 100, y = 45 + gy * 90;
            int c = getpixel(picture, x, y);
            points.push_back(Point{x, y, getr24(c), getg24(c), getb24(c)});
        }
    }
    destroy_bitmap(picture);
    return points;
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// A channel of an image pixel, scaled to 0-255 from its mask.
int Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = __builtin_ctzl(mask);
    unsigned long top = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / top);
}

bool ShowsPicture(Display* display, Window window, const std::vector<Point>& points) {
    XImage* image = XGetImage(display, window, 0, 0, WIDTH, HEIGHT, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    bool same = true;
    for (const Point& p : points) {
        unsigned long pixel = XGetPixel(image, p.x, p.y);
        same = same && std::abs(Channel(pixel, image->red_mask) - p.r) <= TOLERANCE &&
               std::abs(Channel(pixel, image->green_mask) - p.g) <= TOLERANCE &&
               std::abs(Channel(pixel, image->blue_mask) - p.b) <= TOLERANCE;
    }
    XDestroyImage(image);
    return same;
}

pid_t Start(const char* game) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execl(game, game, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void End(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: infamy-first-picture GAME PICTURE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 20;
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        return 2;
    }
    std::vector<Point> points = PicturePoints(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "infamy-first-picture: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        // The last run's window must be gone, or it would be taken for this one's.
        while (GameWindow(display) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        auto started = std::chrono::steady_clock::now();
        pid_t pid = Start(argv[1]);
        double ms = -1;
        for (;;) {
            double elapsed = std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - started)
                                 .count();
            Window window = GameWindow(display);
            if (window != 0 && ShowsPicture(display, window, points)) {
                ms = elapsed;
                break;
            }
            if (elapsed > GIVE_UP_SECONDS * 1000 || waitpid(pid, nullptr, WNOHANG) == pid) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        End(pid);
        if (ms < 0) {
            std::fprintf(stderr, "infamy-first-picture: run %d never showed the picture\n",
                         run + 1);
            return 1;
        }
        times.push_back(ms);
        std::printf("run %2d: %6.1f ms\n", run + 1, ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("exec to the picture on screen, %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n",
                runs, times.front(), times[times.size() / 2], times.back());
    XCloseDisplay(display);
    return 0;
}

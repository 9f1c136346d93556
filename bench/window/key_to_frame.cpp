// infamy-key-to-frame [--fullscreen] [PRESSES]: how soon a key press shows on
// the screen. The game must be in a level where nothing but the player moves,
// standing still, on the display named by DISPLAY. The crouch key (Down) is
// pressed through the XTest extension, as a keyboard would press it, and the
// screen is looked at about every quarter of a millisecond until the part of
// it that the crouch changes (the top eighth, the head-up display, left out)
// shows the crouching player: the time between is the key's latency, the way
// to the game, a logic tick and a frame presented included. The key is then
// let go (the player jumps) and the player given time to land. The part of
// the screen and the crouch in it are found first, from one press looked at
// after half a second. Each press waits a different part of a logic tick
// first, so that the presses fall at every phase of the game's clock. Prints
// each press, then the median and the worst in milliseconds.
//
// With --fullscreen the game covers the screen with a window of its own and
// the whole screen is looked at; otherwise its window titled "Infamy".

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "game_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

// The one call of the XTest extension used here (libXtst), declared as the
// extension's own header does.
extern "C" int XTestFakeKeyEvent(Display* display, unsigned int keycode, Bool is_press,
                                 unsigned long delay);

namespace {

const double GIVE_UP_MS = 5000;
const double SETTLE_MS = 500;
const double WATCH_MS = 1000;
const std::size_t MIN_TELLING_PIXELS = 20;
const double LOGIC_TICK_MS = 1000.0 / 60;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void SleepMs(double ms) {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// The pixels of `box` of `window`, one unsigned long each.
std::vector<unsigned long> Grab(Display* display, Window window, const Box& box) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, window, box.x, box.y, box.w, box.h, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    pixels.reserve(static_cast<std::size_t>(box.w) * box.h);
    for (int y = 0; y < box.h; ++y) {
        for (int x = 0; x < box.w; ++x) {
            pixels.push_back(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return pixels;
}

// The smallest box around the pixels that differ between two grabs of
// `whole`, below the top eighth of the screen: the head-up display there
// changes by itself as its clock counts down.
Box Changed(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b,
            const Box& whole) {
    int left = whole.w, right = -1, top = whole.h, bottom = -1;
    for (int y = whole.h / 8; y < whole.h; ++y) {
        for (int x = 0; x < whole.w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * whole.w + x;
            if (a[i] != b[i]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    Box box;
    if (right >= 0) {
        box = {whole.x + left, whole.y + top, right - left + 1, bottom - top + 1};
    }
    return box;
}

// The colours each pixel of a box took over some grabs.
using Poses = std::vector<std::set<unsigned long>>;

// A second of the box, grab after grab.
Poses Watch(Display* display, Window window, const Box& box) {
    Poses seen(static_cast<std::size_t>(box.w) * box.h);
    for (Clock::time_point start = Clock::now(); MsSince(start) < WATCH_MS;) {
        std::vector<unsigned long> pixels = Grab(display, window, box);
        for (std::size_t i = 0; i < pixels.size() && i < seen.size(); ++i) {
            seen[i].insert(pixels[i]);
        }
        SleepMs(5);
    }
    return seen;
}

// The pixels whose colours in `a` and in `b` have none in common.
std::vector<std::size_t> Telling(const Poses& a, const Poses& b) {
    std::vector<std::size_t> telling;
    for (std::size_t i = 0; i < a.size(); ++i) {
        bool shared = false;
        for (unsigned long colour : a[i]) {
            shared = shared || b[i].count(colour) != 0;
        }
        if (!shared) {
            telling.push_back(i);
        }
    }
    return telling;
}

// Whether every telling pixel of `pixels` has one of its colours in `pose`.
bool Shows(const std::vector<unsigned long>& pixels, const std::vector<std::size_t>& telling,
           const Poses& pose) {
    for (std::size_t i : telling) {
        if (i >= pixels.size() || pose[i].count(pixels[i]) == 0) {
            return false;
        }
    }
    return true;
}

void Key(Display* display, unsigned keycode, bool down) {
    XTestFakeKeyEvent(display, keycode, down ? True : False, 0);
    XFlush(display);
}

int Fail(const char* why) {
    std::fprintf(stderr, "infamy-key-to-frame: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    bool fullscreen = false;
    int presses = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fullscreen") == 0) {
            fullscreen = true;
        } else {
            presses = std::atoi(argv[i]);
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return Fail("no display");
    }
    Window window = fullscreen ? DefaultRootWindow(display) : GameWindow(display);
    if (window == 0) {
        return Fail("no game window");
    }
    if (!fullscreen) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    const Box whole = {0, 0, attributes.width, attributes.height};
    const unsigned crouch = XKeysymToKeycode(display, XK_Down);

    // Where the crouch shows: the screen before and half a second into a press.
    std::vector<unsigned long> standing = Grab(display, window, whole);
    Key(display, crouch, true);
    SleepMs(SETTLE_MS);
    const Box box = Changed(standing, Grab(display, window, whole), whole);
    Key(display, crouch, false);
    if (box.w == 0) {
        return Fail("the crouch changed nothing on the screen");
    }
    // The player moves as it stands and as it crouches: the pixels that tell
    // the two apart are those whose colours while standing are never theirs
    // while crouching.
    SleepMs(2 * SETTLE_MS);
    const Poses stand = Watch(display, window, box);
    Key(display, crouch, true);
    SleepMs(SETTLE_MS / 2);
    const Poses crouched = Watch(display, window, box);
    Key(display, crouch, false);
    const std::vector<std::size_t> telling = Telling(stand, crouched);
    if (telling.size() < MIN_TELLING_PIXELS) {
        return Fail("too few pixels tell the crouch from standing");
    }

    std::vector<double> times;
    for (int press = 0; press < presses; ++press) {
        // Up again from the last crouch (letting go jumps) and landed.
        SleepMs(SETTLE_MS);
        Clock::time_point landing = Clock::now();
        while (!Shows(Grab(display, window, box), telling, stand)) {
            if (MsSince(landing) > GIVE_UP_MS) {
                return Fail("the player did not stand again after a press");
            }
            SleepMs(1);
        }
        // A different phase of the logic tick for each press.
        SleepMs(LOGIC_TICK_MS * press / presses);
        Clock::time_point pressed = Clock::now();
        Key(display, crouch, true);
        double ms = -1;
        while (ms < 0 && MsSince(pressed) < GIVE_UP_MS) {
            std::vector<unsigned long> now = Grab(display, window, box);
            double when = MsSince(pressed);
            if (Shows(now, telling, crouched)) {
                ms = when;
            }
            SleepMs(0.25);
        }
        Key(display, crouch, false);
        if (ms < 0) {
            return Fail("a press never showed");
        }
        times.push_back(ms);
        std::printf("press %2d: %5.1f ms\n", press + 1, ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("key press to the frame that shows it, %d presses%s: best %.1f ms, median %.1f "
                "ms, worst %.1f ms\n",
                presses, fullscreen ? " fullscreen" : "", times.front(), times[times.size() / 2],
                times.back());
    XCloseDisplay(display);
    return 0;
}

#include "present/present.h"

#include "core/close.h"
#include "core/frame.h"
#include "core/helper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

std::atomic<bool> window_focus_lost(false);

Placement FitFrame(int screen_w, int screen_h) {
    Placement p;
    // Integer arithmetic throughout: the size is exact, never a pixel off
    // from rounding a scale factor.
    if (screen_w * FRAME_H <= screen_h * FRAME_W) {
        p.w = screen_w;
        p.h = screen_w * FRAME_H / FRAME_W;
    } else {
        p.h = screen_h;
        p.w = screen_h * FRAME_W / FRAME_H;
    }
    p.x = (screen_w - p.w) / 2;
    p.y = (screen_h - p.h) / 2;
    return p;
}

Placement WindowFor(int scale, int desktop_w, int desktop_h) {
    Placement p = {0, 0, FRAME_W * scale, FRAME_H * scale};
    if (desktop_w > 0 && desktop_h > 0 && (p.w > desktop_w || p.h > desktop_h)) {
        Placement fit = FitFrame(desktop_w, desktop_h);
        p.w = fit.w;
        p.h = fit.h;
    }
    // The game has always had its 800 x 600 window, however small the desktop.
    if (p.w < FRAME_W || p.h < FRAME_H) {
        p.w = FRAME_W;
        p.h = FRAME_H;
    }
    return p;
}

// Beyond this many screen columns to a frame column the rows are made by
// looking up every column instead.
static const int MOST_REPEATS_UNROLLED = 8;

ScaleMap MakeScaleMap(const Placement& place) {
    ScaleMap map;
    map.place = place;
    map.repeats.assign(FRAME_W, 0);
    // Each screen pixel shows the frame pixel under its centre.
    for (int c = 0; c < place.w; ++c) {
        int column = (2 * c + 1) * FRAME_W / (2 * place.w);
        map.columns.push_back(column);
        map.repeats[column]++;
    }
    for (int r = 0; r < place.h; ++r) {
        map.rows.push_back((2 * r + 1) * FRAME_H / (2 * place.h));
    }
    map.most_repeats = *std::max_element(map.repeats.begin(), map.repeats.end());
    map.line.resize(place.w + map.most_repeats);
    return map;
}

// One frame row scaled into `out`. Every frame pixel is written K times and
// the next one starts where its own share ends, so nothing is tested or
// looked up per screen pixel; the room at the end of `out` takes what runs
// over, and a frame pixel with no share is written over by the next.
template <int K>
static void ScaleRow(const std::uint16_t* source, const std::uint8_t* repeats,
                     std::uint16_t* out) {
    for (int i = 0; i < FRAME_W; ++i) {
        std::uint16_t pixel = source[i];
        for (int k = 0; k < K; ++k) {
            out[k] = pixel;
        }
        out += repeats[i];
    }
}

using RowScaler = void (*)(const std::uint16_t*, const std::uint8_t*, std::uint16_t*);

static RowScaler ScalerFor(int most_repeats) {
    static const RowScaler SCALERS[MOST_REPEATS_UNROLLED + 1] = {
        nullptr,      ScaleRow<1>, ScaleRow<2>, ScaleRow<3>, ScaleRow<4>,
        ScaleRow<5>,  ScaleRow<6>, ScaleRow<7>, ScaleRow<8>,
    };
    return most_repeats <= MOST_REPEATS_UNROLLED ? SCALERS[most_repeats] : nullptr;
}

void ScaleFrame(BITMAP* frame, BITMAP* dest, ScaleMap& map) {
    const Placement& p = map.place;
    std::uint16_t* line = map.line.data();
    RowScaler scale_row = ScalerFor(map.most_repeats);
    int made = -1;
    acquire_bitmap(dest);
    for (int r = 0; r < p.h; ++r) {
        int source_row = map.rows[r];
        // Rows that show the same frame row are copies of one scaled row.
        if (source_row != made) {
            const std::uint16_t* source =
                reinterpret_cast<const std::uint16_t*>(frame->line[source_row]);
            if (scale_row != nullptr) {
                scale_row(source, map.repeats.data(), line);
            } else {
                for (int c = 0; c < p.w; ++c) {
                    line[c] = source[map.columns[c]];
                }
            }
            made = source_row;
        }
        std::uint16_t* out = reinterpret_cast<std::uint16_t*>(bmp_write_line(dest, p.y + r));
        std::memcpy(out + p.x, line, p.w * sizeof *line);
    }
    bmp_unwrite_line(dest);
    release_bitmap(dest);
}

namespace {

// The display as it stands: one, as the library has one screen.
class Display {
  public:
    DisplayChoice choice;
    int desktop_w = 0;
    int desktop_h = 0;
    ScaleMap map;
    BITMAP* shown = nullptr;
    bool f11_held = false;
    std::function<void(const DisplayChoice&)> on_switch;
};

Display display;
// Set while the game changes the display itself: the old window going away
// is no focus lost to another window.
std::atomic<bool> own_switch(false);

void FocusOut() {
    if (!own_switch) {
        window_focus_lost = true;
    }
}

void FocusIn() {}

bool SetMode(const DisplayChoice& choice) {
    int card = GFX_AUTODETECT_WINDOWED;
    Placement size = WindowFor(choice.scale, display.desktop_w, display.desktop_h);
    if (choice.fullscreen) {
        if (display.desktop_w <= 0 || display.desktop_h <= 0) {
            return false;
        }
        // At the desktop's own size no video mode changes.
        card = GFX_AUTODETECT_FULLSCREEN;
        size = {0, 0, display.desktop_w, display.desktop_h};
    }
    own_switch = true;
    bool set = set_gfx_mode(card, size.w, size.h, 0, 0) == 0;
    if (set) {
        set_window_title("Infamy");
        // Without it the library ignores the window's close button.
        set_close_button_callback(RequestClose);
        // The game goes on behind other windows; losing the focus pauses a
        // level, which the level loop does by itself.
        set_display_switch_mode(SWITCH_BACKGROUND);
        set_display_switch_callback(SWITCH_OUT, FocusOut);
        set_display_switch_callback(SWITCH_IN, FocusIn);
        clear_to_color(screen, makecol(0, 0, 0));
        display.map = MakeScaleMap(FitFrame(SCREEN_W, SCREEN_H));
        display.choice = choice;
    }
    own_switch = false;
    return set;
}

void DrawShown() {
    if (screen == nullptr) {
        return;
    }
    const Placement& p = display.map.place;
    if (p.w == FRAME_W && p.h == FRAME_H) {
        blit(display.shown, screen, 0, 0, p.x, p.y, FRAME_W, FRAME_H);
    } else {
        ScaleFrame(display.shown, screen, display.map);
    }
}

} // namespace

void OpenDisplay(const DisplayChoice& choice) {
    // Asked before any mode is set, as some systems change it for fullscreen.
    if (get_desktop_resolution(&display.desktop_w, &display.desktop_h) != 0) {
        display.desktop_w = display.desktop_h = 0;
    }
    const DisplayChoice plain;
    for (int depth : {16, 15}) {
        set_color_depth(depth);
        if (SetMode(choice)) {
            return;
        }
        std::string why = allegro_error;
        if ((choice.fullscreen || choice.scale != plain.scale) && SetMode(plain)) {
            std::fprintf(stderr, "infamy: no %s (%s); playing in an 800 x 600 window\n",
                         choice.fullscreen ? "fullscreen at the desktop's size"
                                           : "larger window",
                         why.c_str());
            return;
        }
    }
    Fatal("Couldn't set graphics mode!", 1,
          std::string("no 800 x 600 window in 16 or 15 bit colour: ") + allegro_error);
}

BITMAP* ShownFrame() {
    if (display.shown == nullptr) {
        display.shown = create_bitmap(FRAME_W, FRAME_H);
        if (display.shown == nullptr) {
            Fatal("Out of memory!", 1, "cannot create the 800 x 600 frame shown");
        }
        clear_to_color(display.shown, makecol(0, 0, 0));
    }
    return display.shown;
}

void Present(BITMAP* frame) {
    BITMAP* shown = ShownFrame();
    if (frame != shown) {
        blit(frame, shown, 0, 0, 0, 0, FRAME_W, FRAME_H);
    }
    DrawShown();
}

void ServiceDisplay() {
    bool down = key[KEY_F11] != 0;
    bool pressed = down && !display.f11_held;
    display.f11_held = down;
    if (!pressed || screen == nullptr) {
        return;
    }
    DisplayChoice was = display.choice;
    DisplayChoice next = was;
    next.fullscreen = !was.fullscreen;
    if (!SetMode(next)) {
        std::fprintf(stderr, "infamy: cannot switch to %s: %s\n",
                     next.fullscreen ? "fullscreen" : "a window", allegro_error);
        if (!SetMode(was)) {
            Fatal("Couldn't set graphics mode!", 1,
                  std::string("the display was lost switching modes: ") + allegro_error);
        }
        DrawShown();
        return;
    }
    DrawShown();
    if (display.on_switch) {
        display.on_switch(display.choice);
    }
}

void OnDisplaySwitch(std::function<void(const DisplayChoice&)> handler) {
    display.on_switch = std::move(handler);
}

DisplayChoice CurrentDisplay() {
    return display.choice;
}

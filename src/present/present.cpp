#include "present/present.h"

#include "core/close.h"
#include "core/fatal.h"
#include "core/frame.h"

#include <allegro/internal/aintern.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

std::atomic<bool> window_focus_lost(false);

// The X11 driver's own (liballeg exports them; no header declares them): set
// while a drawing call writes to the screen, so that its rows are not sent
// one by one, and the call that sends a rectangle of the screen to the server.
extern "C" {
extern int _xwin_in_gfx_call;
void _xwin_update_screen(int x, int y, int w, int h);
}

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

Placement WindowFor(int scale, int room_w, int room_h) {
    Placement p = {0, 0, FRAME_W * scale, FRAME_H * scale};
    if (room_w > 0 && room_h > 0 && (p.w > room_w || p.h > room_h)) {
        Placement fit = FitFrame(room_w, room_h);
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

Placement RoomInside(const Placement& work, const WindowFrame& frame) {
    return {work.x + frame.left, work.y + frame.top,
            std::max(0, work.w - frame.left - frame.right),
            std::max(0, work.h - frame.top - frame.bottom)};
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
    map.blocks = MakeScaleBlocks(map.columns);
    map.wide_row.resize(FRAME_W + 16);
    map.wide_line.resize(std::max(map.line.size(), static_cast<std::size_t>(place.w + 16)));
    return map;
}

// Whether every converter this processor runs gives the library's colour of
// every pixel, and for which order of the fields.
static bool ComputedColoursMatch(DeepColours& deep) {
    if (deep.all[0x001f] == 0x0000ff && deep.all[0xf800] == 0xff0000) {
        deep.order = {0, 11};
    } else if (deep.all[0x001f] == 0xff0000 && deep.all[0xf800] == 0x0000ff) {
        deep.order = {11, 0};
    } else {
        return false;
    }
    std::vector<std::uint16_t> every(deep.all.size());
    for (std::size_t i = 0; i < every.size(); ++i) {
        every[i] = static_cast<std::uint16_t>(i);
    }
    std::vector<std::uint32_t> made(every.size());
    for (const RowConverter& converter : RowConvertersHere()) {
        converter.convert(every.data(), made.data(), static_cast<int>(every.size()), deep.order);
        if (made != deep.all) {
            return false;
        }
    }
    return true;
}

DeepColours MakeDeepColours() {
    // Every 16-bit value once, through the library's converter.
    std::vector<std::uint16_t> every(1 << 16);
    for (std::size_t i = 0; i < every.size(); ++i) {
        every[i] = static_cast<std::uint16_t>(i);
    }
    std::vector<std::uint32_t> converted(every.size(), 0);
    COLORCONV_BLITTER_FUNC* convert = _get_colorconv_blitter(16, 32);
    if (convert != nullptr) {
        GRAPHICS_RECT from = {256, 256, 256 * 2, every.data()};
        GRAPHICS_RECT to = {256, 256, 256 * 4, converted.data()};
        convert(&from, &to);
        _release_colorconv_blitter(convert);
    }
    // The converter writes the window's byte order, which need not be the
    // screen bitmap's: each channel is found by the pure colour that fills
    // it, and its values are put where the screen keeps that channel.
    auto shift_of = [&](int pure) {
        std::uint32_t full = converted[pure];
        int shift = 0;
        while (shift < 24 && ((full >> shift) & 255) == 0) {
            shift += 8;
        }
        return shift;
    };
    const int red = shift_of(makecol16(255, 0, 0));
    const int green = shift_of(makecol16(0, 255, 0));
    const int blue = shift_of(makecol16(0, 0, 255));
    DeepColours deep;
    deep.all.resize(every.size());
    for (std::size_t i = 0; i < every.size(); ++i) {
        std::uint32_t c = converted[i];
        deep.all[i] = makecol32((c >> red) & 255, (c >> green) & 255, (c >> blue) & 255);
    }
    for (int b = 0; b < 256; ++b) {
        deep.high[b] = deep.all[b << 8];
        deep.low[b] = deep.all[b];
    }
    deep.split = deep.all[0] == 0;
    for (std::size_t i = 0; i < every.size() && deep.split; ++i) {
        deep.split = deep.all[i] == deep.high[i >> 8] + deep.low[i & 255];
    }
    deep.computed = ComputedColoursMatch(deep);
    return deep;
}

// A frame pixel as written to the screen: the same pixel, or its 32-bit
// colour from the two parts or from the whole table.
struct SamePixel {
    std::uint16_t operator()(std::uint16_t pixel) const { return pixel; }
};
struct SplitPixel {
    const DeepColours* deep;
    std::uint32_t operator()(std::uint16_t pixel) const {
        return deep->high[pixel >> 8] + deep->low[pixel & 255];
    }
};
struct TablePixel {
    const DeepColours* deep;
    std::uint32_t operator()(std::uint16_t pixel) const { return deep->all[pixel]; }
};

// One frame row scaled into `out`. Every frame pixel is written K times and
// the next one starts where its own share ends, so nothing is tested or
// looked up per screen pixel; the room at the end of `out` takes what runs
// over, and a frame pixel with no share is written over by the next.
template <int K, typename In, typename Out, typename Convert>
static void ScaleRow(const In* source, const std::uint8_t* repeats, Out* out, Convert convert) {
    for (int i = 0; i < FRAME_W; ++i) {
        Out pixel = convert(source[i]);
        for (int k = 0; k < K; ++k) {
            out[k] = pixel;
        }
        out += repeats[i];
    }
}

template <typename In, typename Out, typename Convert>
using RowScaler = void (*)(const In*, const std::uint8_t*, Out*, Convert);

template <typename In, typename Out, typename Convert>
static RowScaler<In, Out, Convert> ScalerFor(int most_repeats) {
    static const RowScaler<In, Out, Convert> SCALERS[MOST_REPEATS_UNROLLED + 1] = {
        nullptr,
        ScaleRow<1, In, Out, Convert>,
        ScaleRow<2, In, Out, Convert>,
        ScaleRow<3, In, Out, Convert>,
        ScaleRow<4, In, Out, Convert>,
        ScaleRow<5, In, Out, Convert>,
        ScaleRow<6, In, Out, Convert>,
        ScaleRow<7, In, Out, Convert>,
        ScaleRow<8, In, Out, Convert>,
    };
    return most_repeats <= MOST_REPEATS_UNROLLED ? SCALERS[most_repeats] : nullptr;
}

// ScaleFrame for screen pixels of type Out, made from frame pixels by `convert`.
template <typename Out, typename Convert>
static void ScaleFrameAs(BITMAP* frame, BITMAP* dest, const ScaleMap& map,
                         std::vector<Out>& line_store, Convert convert) {
    const Placement& p = map.place;
    Out* line = line_store.data();
    RowScaler<std::uint16_t, Out, Convert> scale_row =
        ScalerFor<std::uint16_t, Out, Convert>(map.most_repeats);
    // At the frame's own size every row is its own: it is made straight in
    // the screen's row, with no copy between.
    const bool own_size = p.w == FRAME_W && p.h == FRAME_H;
    int made = -1;
    acquire_bitmap(dest);
    for (int r = 0; r < p.h; ++r) {
        int source_row = map.rows[r];
        Out* out = reinterpret_cast<Out*>(bmp_write_line(dest, p.y + r)) + p.x;
        const std::uint16_t* source =
            reinterpret_cast<const std::uint16_t*>(frame->line[source_row]);
        if (own_size) {
            for (int c = 0; c < FRAME_W; ++c) {
                out[c] = convert(source[c]);
            }
            continue;
        }
        // Rows that show the same frame row are copies of one scaled row.
        if (source_row != made) {
            if (scale_row != nullptr) {
                scale_row(source, map.repeats.data(), line, convert);
            } else {
                for (int c = 0; c < p.w; ++c) {
                    line[c] = convert(source[map.columns[c]]);
                }
            }
            made = source_row;
        }
        std::memcpy(out, line, p.w * sizeof *line);
    }
    bmp_unwrite_line(dest);
    release_bitmap(dest);
}

// A 32-bit pixel as it is.
struct SameWidePixel {
    std::uint32_t operator()(std::uint32_t pixel) const { return pixel; }
};

// How many screen rows are written in one go from one scaled row.
static const int ROWS_AT_ONCE = 16;

// ScaleFrame into a 32-bit screen with the colours computed: each frame row
// shown is converted whole by the widest converter, then scaled into the
// first screen row that shows it, which the others that show it copy.
static void ScaleFrameComputed(BITMAP* frame, BITMAP* dest, ScaleMap& map,
                               const DeepColours& deep) {
    const Placement& p = map.place;
    const RowConverter& converter = BestRowConverter();
    RowScaler<std::uint32_t, std::uint32_t, SameWidePixel> scale_row =
        ScalerFor<std::uint32_t, std::uint32_t, SameWidePixel>(map.most_repeats);
    const bool own_size = p.w == FRAME_W && p.h == FRAME_H;
    std::uint32_t* row = map.wide_row.data();
    std::uint32_t* line = map.wide_line.data();
    acquire_bitmap(dest);
    for (int r = 0; r < p.h;) {
        const int source_row = map.rows[r];
        const std::uint16_t* source =
            reinterpret_cast<const std::uint16_t*>(frame->line[source_row]);
        std::uint32_t* out[ROWS_AT_ONCE];
        int n = 0;
        while (n < ROWS_AT_ONCE && r + n < p.h && map.rows[r + n] == source_row) {
            out[n] = reinterpret_cast<std::uint32_t*>(bmp_write_line(dest, p.y + r + n)) + p.x;
            n++;
        }
        r += n;
        if (own_size) {
            converter.convert(source, out[0], FRAME_W, deep.order);
            continue;
        }
        converter.convert(source, row, FRAME_W, deep.order);
        if (!map.blocks.base.empty()) {
            ScaleRowByBlocks(row, map.blocks, p.w, out, 1);
            for (int k = 1; k < n; ++k) {
                std::memcpy(out[k], out[0], p.w * sizeof *out[0]);
            }
            continue;
        }
        if (scale_row != nullptr) {
            scale_row(row, map.repeats.data(), line, SameWidePixel{});
        } else {
            for (int c = 0; c < p.w; ++c) {
                line[c] = row[map.columns[c]];
            }
        }
        for (int k = 0; k < n; ++k) {
            std::memcpy(out[k], line, p.w * sizeof *line);
        }
    }
    bmp_unwrite_line(dest);
    release_bitmap(dest);
}

void ScaleFrame(BITMAP* frame, BITMAP* dest, ScaleMap& map, const DeepColours* deep) {
    if (bitmap_color_depth(dest) == 32 && deep != nullptr && !deep->all.empty()) {
        if (deep->computed) {
            ScaleFrameComputed(frame, dest, map, *deep);
        } else if (deep->split) {
            ScaleFrameAs(frame, dest, map, map.wide_line, SplitPixel{deep});
        } else {
            ScaleFrameAs(frame, dest, map, map.wide_line, TablePixel{deep});
        }
    } else {
        ScaleFrameAs(frame, dest, map, map.line, SamePixel{});
    }
}

namespace {

// The display as it stands: one, as the library has one screen.
class Display {
  public:
    DisplayChoice choice;
    int desktop_w = 0;
    int desktop_h = 0;
    // The most a window's inside may take: what the window manager leaves.
    int room_w = 0;
    int room_h = 0;
    ScaleMap map;
    BITMAP* shown = nullptr;
    // What is drawn over the frame shown, on a copy of it (the speaker mark).
    std::function<void(BITMAP*)> overlay;
    BITMAP* overlaid = nullptr;
    bool f11_held = false;
    std::function<void(const DisplayChoice&)> on_switch;
    // The colours of a 16-bit frame on a 32-bit screen; none for a screen of
    // the frame's own depth.
    DeepColours deep;
};

Display display;
// Set while the game changes the display itself: the old window going away
// is no focus lost to another window.
std::atomic<bool> own_switch(false);

// Whether the window of the game's last switch has had the focus yet, and the
// window the server said had it then. The library's focus calls come
// late, and do not say why the focus moved: the old window going away and the
// keyboard grab of the game's own fullscreen send focus-outs too. So a
// focus-out before the new window's first focus-in is the switch's, and one
// after it is a loss only when the server says the focus is elsewhere (asked
// on a connection of the library's input thread's own, the only thread the
// calls come on).
std::atomic<bool> focus_came(false);
std::atomic<Window> focused_window(None);

Window FocusNow() {
    static ::Display* const asked = XOpenDisplay(nullptr);
    Window focus = None;
    int revert = 0;
    if (asked != nullptr) {
        XGetInputFocus(asked, &focus, &revert);
    }
    return focus;
}

void FocusLeft() {
    if (own_switch || !focus_came) {
        return;
    }
    const Window focus = FocusNow();
    if (focus == None || focus != focused_window) {
        window_focus_lost = true;
    }
}

void FocusCame() {
    focused_window = FocusNow();
    focus_came = true;
}

bool SetMode(const DisplayChoice& choice) {
    int card = GFX_AUTODETECT_WINDOWED;
    Placement size = WindowFor(choice.scale, display.room_w, display.room_h);
    if (choice.fullscreen) {
        if (display.desktop_w <= 0 || display.desktop_h <= 0) {
            return false;
        }
        // At the desktop's own size no video mode changes.
        card = GFX_AUTODETECT_FULLSCREEN;
        size = {0, 0, display.desktop_w, display.desktop_h};
    }
    own_switch = true;
    focus_came = false;
    // On a desktop of 24 or 32 bits the screen is opened at 32: the 16-bit
    // frame is converted as it is presented, in the pass that scales it, and
    // the library then copies the screen to the window as it is, where it
    // would convert every frame itself. Everything else stays at the frame's
    // depth.
    const int frame_depth = get_color_depth();
    const bool deep = frame_depth == 16 && desktop_color_depth() >= 24;
    bool set = false;
    if (deep) {
        set_color_depth(32);
        set = set_gfx_mode(card, size.w, size.h, 0, 0) == 0;
        set_color_depth(frame_depth);
    }
    if (!set) {
        set = set_gfx_mode(card, size.w, size.h, 0, 0) == 0;
    }
    if (set) {
        display.deep.all.clear();
        if (bitmap_color_depth(screen) == 32) {
            display.deep = MakeDeepColours();
        }
        set_window_title("Infamy");
        // Without it the library ignores the window's close button.
        set_close_button_callback(RequestClose);
        // The game goes on behind other windows; losing the focus pauses a
        // level, which the level loop does by itself.
        set_display_switch_mode(SWITCH_BACKGROUND);
        set_display_switch_callback(SWITCH_OUT, FocusLeft);
        set_display_switch_callback(SWITCH_IN, FocusCame);
        clear_to_color(screen, makecol(0, 0, 0));
        display.map = MakeScaleMap(FitFrame(SCREEN_W, SCREEN_H));
        display.choice = choice;
    }
    own_switch = false;
    return set;
}

bool OnX11() {
    return gfx_driver != nullptr &&
           (gfx_driver->id == GFX_XWINDOWS || gfx_driver->id == GFX_XWINDOWS_FULLSCREEN);
}

// The frame as it goes to the display: the frame shown, or a copy of it with
// the overlay drawn on it.
BITMAP* FrameToShow() {
    if (!display.overlay) {
        return display.shown;
    }
    if (display.overlaid == nullptr) {
        display.overlaid = create_bitmap(FRAME_W, FRAME_H);
        if (display.overlaid == nullptr) {
            return display.shown;
        }
    }
    blit(display.shown, display.overlaid, 0, 0, 0, 0, FRAME_W, FRAME_H);
    display.overlay(display.overlaid);
    return display.overlaid;
}

void DrawShown() {
    if (screen == nullptr) {
        return;
    }
    BITMAP* frame = FrameToShow();
    const Placement& p = display.map.place;
    if (display.deep.all.empty() && p.w == FRAME_W && p.h == FRAME_H) {
        blit(frame, screen, 0, 0, p.x, p.y, FRAME_W, FRAME_H);
    } else if (OnX11()) {
        // The X11 driver sends each row written through bmp_write_line to
        // the server as a picture of its own, hundreds a frame, the last
        // ones only at the next frame's flush. Written as one drawing call,
        // as its own blit does it, the placement goes as one picture.
        _xwin_in_gfx_call = 1;
        ScaleFrame(frame, screen, display.map, &display.deep);
        _xwin_in_gfx_call = 0;
        _xwin_update_screen(p.x, p.y, p.w, p.h);
    } else {
        ScaleFrame(frame, screen, display.map, &display.deep);
    }
}

// Sets `next`, or the display as it was when that cannot be had, and shows
// the frame again; true when `next` was set.
bool SetModeOrKeep(const DisplayChoice& next, const char* what) {
    DisplayChoice was = display.choice;
    bool set = SetMode(next);
    if (!set) {
        std::fprintf(stderr, "infamy: cannot %s: %s\n", what, allegro_error);
        if (!SetMode(was)) {
            Fatal("Couldn't set graphics mode!", 1,
                  std::string("the display was lost switching modes: ") + allegro_error);
        }
    }
    DrawShown();
    return set;
}

} // namespace

// Why the window for `scale` cannot be had on this desktop ("" when it fits,
// or when the desktop's size is not known).
static std::string WindowMisfit(int scale) {
    Placement size = WindowFor(scale, display.room_w, display.room_h);
    if (display.desktop_w <= 0 || display.desktop_h <= 0 ||
        (size.w <= display.desktop_w && size.h <= display.desktop_h)) {
        return "";
    }
    return "the " + std::to_string(size.w) + " x " + std::to_string(size.h) +
           " window does not fit the " + std::to_string(display.desktop_w) + " x " +
           std::to_string(display.desktop_h) + " screen";
}

// The frame's depths to try, best first: the desktop's own where it is 15
// bits, as the library would show a 16-bit screen on it in the wrong colours.
static std::vector<int> FrameDepthsFor(int desktop_depth) {
    if (desktop_depth > 0 && desktop_depth < 15) {
        Fatal("Couldn't set graphics mode!", 1,
              "the screen has " + std::to_string(desktop_depth) +
                  "-bit colour; the game needs a screen of 15-bit colour or more");
    }
    if (desktop_depth == 15) {
        return {15, 16};
    }
    return {16, 15};
}

// The numbers of a window's property of 32-bit items (as many as `count` at
// most); none when it is not set.
static std::vector<long> CardinalsOf(::Display* x, Window window, const char* name, Atom type,
                                     long count) {
    std::vector<long> values;
    Atom got_type = None;
    int got_format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, count, False, type,
                           &got_type, &got_format, &items, &after, &data) == Success &&
        data != nullptr) {
        if (got_type == type && got_format == 32) {
            // Items of format 32 come as longs, whatever a long's size.
            const long* longs = reinterpret_cast<const long*>(data);
            values.assign(longs, longs + items);
        }
        XFree(data);
    }
    return values;
}

// What the window manager puts around a window, asked as the window
// manager standard has it: a window that is never shown asks, and the window
// manager sets the answer on it. Nothing where it says it cannot answer (or
// there is no window manager), and nothing when no answer comes in time.
static WindowFrame FrameOfWindows(::Display* x, Window root) {
    WindowFrame frame;
    const Atom request = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
    const std::vector<long> supported = CardinalsOf(x, root, "_NET_SUPPORTED", XA_ATOM, 1024);
    if (std::find(supported.begin(), supported.end(), static_cast<long>(request)) ==
        supported.end()) {
        return frame;
    }
    Window probe = XCreateSimpleWindow(x, root, 0, 0, FRAME_W, FRAME_H, 0, 0, 0);
    XSelectInput(x, probe, PropertyChangeMask);
    XEvent ask = {};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = probe;
    ask.xclient.message_type = request;
    ask.xclient.format = 32;
    XSendEvent(x, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
    XFlush(x);
    const Atom extents = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
    const int ANSWER_WAIT_MS = 500;
    const int ANSWER_POLL_MS = 5;
    for (int waited = 0; waited < ANSWER_WAIT_MS; waited += ANSWER_POLL_MS) {
        XEvent event;
        bool answered = false;
        while (XCheckTypedWindowEvent(x, probe, PropertyNotify, &event)) {
            answered = answered || event.xproperty.atom == extents;
        }
        if (answered) {
            std::vector<long> sides = CardinalsOf(x, probe, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
            if (sides.size() == 4) {
                // No frame is wider than a screen; a wilder answer is no answer.
                const long MOST = 4096;
                auto side = [&](long v) { return static_cast<int>(std::clamp(v, 0L, MOST)); };
                frame = {side(sides[0]), side(sides[1]), side(sides[2]), side(sides[3])};
            }
            break;
        }
        rest(ANSWER_POLL_MS);
    }
    XDestroyWindow(x, probe);
    return frame;
}

// The room a window's inside has on the desktop now: the current desktop's
// work area, less the window's frame. A scaled window as large as the whole
// screen would go under the panels and the title bar and lose its bottom
// rows. Without a work area (no window manager says one), the whole desktop.
static Placement WindowRoom(int desktop_w, int desktop_h) {
    Placement work = {0, 0, desktop_w, desktop_h};
    ::Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        return work;
    }
    const Window root = DefaultRootWindow(x);
    const std::vector<long> current = CardinalsOf(x, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL, 1);
    const long desktop = current.empty() ? 0 : current[0];
    const std::vector<long> areas = CardinalsOf(x, root, "_NET_WORKAREA", XA_CARDINAL, 4 * 64);
    // Four numbers a desktop: x, y, width and height.
    std::size_t first = 0;
    if (desktop > 0 && static_cast<std::size_t>(desktop) < areas.size() / 4) {
        first = static_cast<std::size_t>(desktop) * 4;
    }
    auto fits = [](long v) { return v >= 0 && v <= INT_MAX / 2; };
    if (areas.size() >= first + 4 && areas[first + 2] > 0 && areas[first + 3] > 0 &&
        fits(areas[first]) && fits(areas[first + 1]) && fits(areas[first + 2]) &&
        fits(areas[first + 3])) {
        work = {static_cast<int>(areas[first]), static_cast<int>(areas[first + 1]),
                static_cast<int>(areas[first + 2]), static_cast<int>(areas[first + 3])};
    }
    const Placement room = RoomInside(work, FrameOfWindows(x, root));
    XCloseDisplay(x);
    return room;
}

void OpenDisplay(const DisplayChoice& choice) {
    // Asked before any mode is set, as some systems change it for fullscreen.
    if (get_desktop_resolution(&display.desktop_w, &display.desktop_h) != 0) {
        display.desktop_w = display.desktop_h = 0;
    }
    const Placement room = WindowRoom(display.desktop_w, display.desktop_h);
    display.room_w = room.w;
    display.room_h = room.h;
    const std::vector<int> depths = FrameDepthsFor(desktop_color_depth());
    DisplayChoice wanted = choice;
    const std::string misfit = WindowMisfit(choice.scale);
    if (!choice.fullscreen && !misfit.empty()) {
        std::fprintf(stderr, "infamy: %s; playing fullscreen\n", misfit.c_str());
        wanted.fullscreen = true;
    }
    const DisplayChoice plain;
    for (int depth : depths) {
        set_color_depth(depth);
        if (SetMode(wanted)) {
            return;
        }
        std::string why = allegro_error;
        if ((wanted.fullscreen || wanted.scale != plain.scale) && SetMode(plain)) {
            std::fprintf(stderr, "infamy: no %s (%s); playing in an 800 x 600 window\n",
                         wanted.fullscreen ? "fullscreen at the desktop's size" : "larger window",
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

// Two memory bitmaps of one size and depth trade their pixels by trading
// the memory their rows point into; each keeps its own rows' table.
static bool CanTradePixels(BITMAP* a, BITMAP* b) {
    auto whole = [](BITMAP* bmp) { return is_memory_bitmap(bmp) && !is_sub_bitmap(bmp); };
    return a != b && whole(a) && whole(b) && a->w == b->w && a->h == b->h &&
           bitmap_color_depth(a) == bitmap_color_depth(b);
}

void PresentTaking(BITMAP* frame) {
    BITMAP* shown = ShownFrame();
    if (!CanTradePixels(frame, shown)) {
        Present(frame);
        return;
    }
    std::swap(frame->dat, shown->dat);
    for (int y = 0; y < frame->h; ++y) {
        std::swap(frame->line[y], shown->line[y]);
    }
    DrawShown();
}

void ShowOverlay(std::function<void(BITMAP*)> draw) {
    display.overlay = std::move(draw);
    DrawShown();
}

void ServiceDisplay(bool switch_held) {
    bool down = switch_held;
    bool pressed = down && !display.f11_held;
    display.f11_held = down;
    if (!pressed || screen == nullptr) {
        return;
    }
    DisplayChoice next = display.choice;
    next.fullscreen = !next.fullscreen;
    const std::string misfit = WindowMisfit(next.scale);
    if (!next.fullscreen && !misfit.empty()) {
        std::fprintf(stderr, "infamy: %s; staying fullscreen\n", misfit.c_str());
        return;
    }
    if (SetModeOrKeep(next, next.fullscreen ? "switch to fullscreen" : "switch to a window") &&
        display.on_switch) {
        display.on_switch(display.choice);
    }
}

bool ChangeDisplay(const DisplayChoice& choice) {
    if (screen == nullptr) {
        return false;
    }
    if (choice.fullscreen == display.choice.fullscreen && choice.scale == display.choice.scale) {
        return true;
    }
    const std::string misfit = WindowMisfit(choice.scale);
    if (!choice.fullscreen && !misfit.empty()) {
        std::fprintf(stderr, "infamy: %s; the display stays as it was\n", misfit.c_str());
        return false;
    }
    return SetModeOrKeep(choice, "change the display");
}

void OnDisplaySwitch(std::function<void(const DisplayChoice&)> handler) {
    display.on_switch = std::move(handler);
}

static std::atomic<bool> retrace_wait(false);

void ChooseRetraceWait(bool wait) {
    retrace_wait = wait;
}

void AwaitChosenRetrace() {
    if (retrace_wait) {
        vsync();
    }
}

DisplayChoice CurrentDisplay() {
    return display.choice;
}

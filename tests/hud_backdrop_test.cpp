// The head-up display reads over the sky of every shipped act, at both sizes
// it is drawn in: against each row of the sky behind its lines, the better of
// its letters' and its rim's contrast is at least the 4.5:1 that the web's
// accessibility guidelines ask of text. Only the sky lies behind those rows:
// every layer of a backdrop rests lower down than the display reaches.
#include "support.h"

#include "harness/headless.h"

#include "game/play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const double READABLE = 4.5;

// The relative luminance of a colour (WCAG 2), 0 for black to 1 for white.
double Luminance(int r, int g, int b) {
    auto linear = [](int v) {
        double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

TEST(HudOverActs, ReadsOverEveryActsSkyAtBothSizes) {
    GameFont font;
    ASSERT_NE(font.font, nullptr);
    std::unique_ptr<::Run> run;
    {
        MutedTrace muted;
        InDataFolder inside(DATA_DIR);
        ASSERT_EQ("", inside.error);
        run.reset(new ::Run);
    }
    const std::vector<Act>& acts = run->assets->levels.acts.acts;
    ASSERT_FALSE(acts.empty()) << "the shipped data has no acts";
    const double ink = Luminance(HUD_INK[0], HUD_INK[1], HUD_INK[2]);
    const double rim = Luminance(HUD_RIM[0], HUD_RIM[1], HUD_RIM[2]);
    const int tile_h = run->assets->levels.TileHeight();
    // The sizes the settings allow (hud_scale 1 or 2): the lines laid out on
    // a frame that much narrower, then drawn that much larger.
    for (int scale : {1, 2}) {
        // The rows from the top of the first line's rim to the bottom of the last's.
        int top = FRAME_H, bottom = 0;
        for (const HudText& line : run->HudLines(font.font, FRAME_W / scale)) {
            top = std::min(top, (line.y - 1) * scale);
            bottom = std::max(bottom, (line.y + text_height(font.font) + 1) * scale);
        }
        for (size_t a = 0; a < acts.size(); ++a) {
            const Act& act = acts[a];
            if (!act.HasBackdrop()) {
                continue;
            }
            for (const BackdropLayer& layer : act.layers) {
                // Seen from half a frame below the view at which the layers
                // rest on the frame's bottom edge (the player on the lowest
                // floor a map can have): deeper than a fall is ever seen.
                const int rows = 3;
                const int rest = tile_h * (rows - 2) - 3 * FRAME_H / 4;
                int layer_top =
                    LayerBottom(layer, rest + FRAME_H / 2, rows, tile_h) - layer.sprite.h;
                EXPECT_GE(layer_top, bottom) << "act " << a + 1 << ": a layer reaches the display";
            }
            for (int row = std::max(0, top); row < bottom; ++row) {
                int c = act.sky[std::min<size_t>(row, act.sky.size() - 1)];
                double sky = Luminance(getr(c), getg(c), getb(c));
                EXPECT_GE(std::max(Contrast(ink, sky), Contrast(rim, sky)), READABLE)
                    << "act " << a + 1 << ", row " << row << " of the sky, display at size "
                    << scale;
            }
        }
    }
}

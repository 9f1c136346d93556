// The contact sheet: every frame of every animation in the data folder, in
// rows by animation, each frame labelled with its file name and duration.
#include "gen.h"

#include <algorithm>
#include <fstream>

static const int MARGIN = 16;
static const int LABEL_H = 14;
static const int SHEET_W = 1800;

// Only ink is drawn, so whatever lies under the label shows between the strokes.
static void Label(BITMAP* sheet, const Glyphs& glyphs, const std::string& text, int x, int y,
                  int colour) {
    Mask m = TextMask(glyphs, text);
    for (int my = 0; my < m.h; my++) {
        for (int mx = 0; mx < m.w; mx++) {
            if (m.At(mx, my)) {
                putpixel(sheet, x + mx, y + my, colour);
            }
        }
    }
}

// Works in two passes, because the height of the sheet is known only after all frames have been
// loaded and placed. The images therefore stay in memory in `cells` until the second pass draws
// and destroys them.
void WriteContactSheet(const Glyphs& glyphs, const std::string& data, const std::string& path) {
    std::vector<std::string> anims = FilesEndingIn(data, ".anim", "data folder");
    struct Cell {
        std::string label;
        BITMAP* image;
        int x, y;
    };
    std::vector<Cell> cells;
    std::vector<std::pair<std::string, int>> titles;
    int y = MARGIN;
    for (const std::string& a : anims) {
        std::ifstream in(data + "/" + a);
        int count = 0;
        in >> count;
        titles.push_back({a, y});
        y += LABEL_H + 4;
        int x = MARGIN, row_h = 0;
        for (int i = 0; i < count; i++) {
            std::string name;
            int tics = 0;
            in >> name >> tics;
            BITMAP* image = load_bitmap((data + "/" + name).c_str(), nullptr);
            if (image == nullptr) {
                Fail(data + "/" + a, 0, "cannot load the frame " + name);
            }
            // The test on x keeps an image wider than the sheet from wrapping out of a row that is
            // still empty. The right limit is 1784: at x = 1700 a 100 px image would end at 1800,
            // so it starts a new row.
            if (x + image->w > SHEET_W - MARGIN && x > MARGIN) {
                x = MARGIN;
                y += row_h + LABEL_H + 8;
                row_h = 0;
            }
            cells.push_back({name + " " + std::to_string(tics), image, x, y});
            // A narrow frame still reserves room for its label: 8 px a character against the 6
            // that TextMask uses, with 3 characters for the blank and a two-digit duration.
            x += std::max(image->w, 8 * int(name.size() + 3)) + MARGIN;
            row_h = std::max(row_h, image->h);
        }
        y += row_h + LABEL_H + 2 * MARGIN;
    }
    BITMAP* sheet = create_bitmap_ex(24, SHEET_W, y);
    clear_to_color(sheet, Colour(226, 222, 214));
    for (const auto& t : titles) {
        Label(sheet, glyphs, t.first, MARGIN, t.second, Colour(140, 24, 28));
    }
    for (const Cell& c : cells) {
        // The frame lies one pixel outside the image, and its bottom edge shares a row with the
        // feet mark, so the mark has to be drawn after it.
        rect(sheet, c.x - 1, c.y - 1, c.x + c.image->w, c.y + c.image->h, Colour(180, 174, 164));
        draw_sprite(sheet, c.image, c.x, c.y);
        // The feet: the middle of the bottom edge.
        hline(sheet, c.x + c.image->w / 2 - 4, c.y + c.image->h, c.x + c.image->w / 2 + 4,
              Colour(200, 30, 30));
        Label(sheet, glyphs, c.label, c.x, c.y + c.image->h + 4, Colour(40, 36, 44));
        destroy_bitmap(c.image);
    }
    Save(path, sheet);
    destroy_bitmap(sheet);
}

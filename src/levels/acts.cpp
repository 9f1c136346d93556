/*
 * Turns the acts file into the list of acts and answers which act a level belongs to and where a
 * backdrop layer lies on the frame. Read goes through the text line by line, and each line after
 * an 'act' line adds to the act opened last. A Reader carries the folder, the line number and the
 * first problem through the checks, and the loop ends as soon as a problem is noted. The acts are
 * collected aside and handed over only when every line passed, so a failed read leaves the list
 * empty.
 */
#include "levels/acts.h"

#include "core/bitmap.h"
#include "core/fileread.h"
#include "core/frame.h"
#include "core/wavcheck.h"

#include <algorithm>
#include <sstream>

namespace {

void DestroyBitmap(BITMAP* b) {
    if (b != nullptr) {
        destroy_bitmap(b);
    }
}

class Reader {
  public:
    std::string file;
    std::string folder; // of the acts file, with its '/'; the names are inside it
    int line = 0;
    std::string error;
    std::string what;

    // Keeps only the first problem, with the line it arose on. It returns false in every case, so
    // a check can end in `|| Fail(...)` and give its own result.
    bool Fail(const std::string& problem) {
        if (error.empty()) {
            error = file + ":" + std::to_string(line) + ": " + problem;
            what = problem;
        }
        return false;
    }

    // A plain name, no path: a file of the acts file's folder.
    bool Plain(const std::string& name) {
        return name.find('/') == std::string::npos ||
               Fail("'" + name + "' is no plain file name: the acts name files of their own folder");
    }

    // `out` is set only on success. Until the shared pointer takes the bitmap over, a refusal has
    // to destroy it by hand.
    bool Image(const std::string& name, std::shared_ptr<BITMAP>& out) {
        if (!Plain(name)) {
            return false;
        }
        std::string why;
        BITMAP* b = TryBitmap(folder + name, why);
        if (b == nullptr) {
            return Fail("image '" + name + "' does not load" + (why.empty() ? "" : ": " + why));
        }
        if (bitmap_color_depth(b) != 15 && bitmap_color_depth(b) != 16) {
            destroy_bitmap(b);
            return Fail("image '" + name + "' is not in the game's colour depth");
        }
        out = std::shared_ptr<BITMAP>(b, DestroyBitmap);
        return true;
    }
};

// Scans upwards from the bottom row and stops at the first row holding a mask pixel. In an image
// 40 rows high whose lowest see-through pixel is in row 29 the result is 30; a hole in the bottom
// row gives 40, the height, and an image without holes gives 0.
int SolidFrom(BITMAP* image) {
    const int mask = bitmap_mask_color(image);
    int solid = image->h;
    for (int y = image->h - 1; y >= 0; --y) {
        for (int x = 0; x < image->w; ++x) {
            if (getpixel(image, x, y) == mask) {
                return solid;
            }
        }
        solid = y;
    }
    return solid;
}

} // namespace

// The last act starting at or before the level wins, which relies on the rising order Read
// enforces. A level before the first act's start gets null too. The pointer goes into `acts` and
// does not outlive the next Read.
const Act* Acts::Of(int level) const {
    const Act* found = nullptr;
    for (const Act& act : acts) {
        if (act.first <= level) {
            found = &act;
        }
    }
    return found;
}

int Acts::NumberOf(int level) const {
    const Act* act = Of(level);
    return act == nullptr ? 0 : static_cast<int>(act - acts.data()) + 1;
}

std::string Acts::Read(const std::string& file, int levels, int tile_w, int tile_h) {
    acts.clear();
    error_line = 0;
    error_what.clear();
    Reader r;
    r.file = file;
    // For a name without a '/', npos + 1 wraps to 0 and the folder is empty.
    r.folder = file.substr(0, file.find_last_of('/') + 1);
    std::string text, why;
    if (!ReadWholeFile(file, MAX_TEXT_FILE_BYTES, text, why)) {
        error_what = why;
        return file + ": " + why;
    }
    std::istringstream lines(text);
    std::string row;
    std::vector<Act> read;
    while (r.error.empty() && std::getline(lines, row)) {
        ++r.line;
        // A '#' starts a comment anywhere in the line; without one, npos makes substr take the
        // whole row.
        std::istringstream words(row.substr(0, row.find('#')));
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty()) {
            continue;
        }
        const std::string& what = w[0];
        auto count = [&](size_t n, const char* form) {
            return w.size() == n + 1 || r.Fail("'" + what + "' takes " + form);
        };
        if (what == "act") {
            long first = 0;
            if (!count(1, "the number of the act's first level")) {
                break;
            }
            // The lowest number allowed, counted from 1, while `first` is stored from 0: after an
            // act at level 3, stored as 2, the next may start at 4 or later.
            long after = read.empty() ? 1 : read.back().first + 2;
            if (!ReadNumber(w[1], 1, levels, first)) {
                r.Fail("first level '" + w[1] + "' is not a level from 1 to " +
                       std::to_string(levels));
            } else if (first < after) {
                r.Fail("an act starts at level " + w[1] + ", not after the act before it");
            } else {
                read.emplace_back();
                read.back().first = static_cast<int>(first - 1);
            }
            continue;
        }
        if (read.empty()) {
            r.Fail("'" + what + "' before the first 'act' line");
            break;
        }
        Act& act = read.back();
        // The row is kept whole, with any comment in it.
        act.lines.push_back(row);
        // Every word after the first names a file, but a layer's pace.
        const std::size_t named = what == "layer" ? std::min<std::size_t>(w.size(), 2) : w.size();
        act.files.insert(act.files.end(), w.begin() + 1, w.begin() + static_cast<long>(named));
        if (what == "tiles") {
            // An empty branch here or below means that the check has already noted its problem
            // through Fail. The count comes first because the later conditions index into `w`.
            if (!count(3, "three images: the left end, the inside and the right end")) {
            } else if (act.HasTiles()) {
                r.Fail("the act has its tiles already");
            } else if (!r.Image(w[1], act.left) || !r.Image(w[2], act.middle) ||
                       !r.Image(w[3], act.right)) {
            } else if (act.middle->w != tile_w || act.middle->h != tile_h) {
                r.Fail("middle tile '" + w[2] + "' is " + std::to_string(act.middle->w) + " x " +
                       std::to_string(act.middle->h) + ", not the level list's " +
                       std::to_string(tile_w) + " x " + std::to_string(tile_h));
            } else {
                act.left_sprite = Sprite(act.left.get(), false);
                act.middle_sprite = Sprite(act.middle.get(), false);
                act.right_sprite = Sprite(act.right.get(), false);
            }
        } else if (what == "sky") {
            std::shared_ptr<BITMAP> sky;
            if (!count(1, "one image")) {
            } else if (act.HasBackdrop()) {
                r.Fail("the act has its sky already");
            } else if (r.Image(w[1], sky)) {
                // Only the image's leftmost column is used. The list is filled to FRAME_H entries
                // because the background drawing indexes it by frame row; with an image 100 rows
                // high, rows from 100 on repeat row 99.
                for (int y = 0; y < FRAME_H; ++y) {
                    act.sky.push_back(getpixel(sky.get(), 0, std::min(y, sky->h - 1)));
                }
            }
        } else if (what == "layer") {
            BackdropLayer layer;
            long scroll = 0;
            if (!count(2, "an image and its pace in percent of the level's")) {
            } else if (!act.HasBackdrop()) {
                r.Fail("a layer before the act's sky");
            } else if (act.layers.size() == MAX_LAYERS) {
                r.Fail("more than " + std::to_string(MAX_LAYERS) + " layers");
            } else if (!ReadNumber(w[2], 0, 100, scroll)) {
                r.Fail("pace '" + w[2] + "' is not a percentage from 0 to 100");
            } else if (r.Image(w[1], layer.image)) {
                layer.scroll = static_cast<int>(scroll);
                layer.sprite = Sprite(layer.image.get(), false);
                layer.solid_from = SolidFrom(layer.image.get());
                act.layers.push_back(std::move(layer));
            }
        } else if (what == "music") {
            if (!count(1, "one sound file")) {
            } else if (!act.music.empty()) {
                r.Fail("the act has its music already");
            } else if (!r.Plain(w[1])) {
            } else if (!WavFileIsSound(r.folder + w[1], why)) {
                r.Fail("sound '" + w[1] + "' does not load: " + why);
            } else {
                act.music = r.folder + w[1];
            }
        } else {
            r.Fail("'" + what + "' is none of act, tiles, sky, layer, music");
        }
    }
    if (!r.error.empty()) {
        error_line = r.line;
        error_what = r.what;
        return r.error;
    }
    acts = std::move(read);
    return "";
}

// `rest` is the view's y at which the layer sits exactly on the frame's bottom edge. With the view
// 50 pixels above that and a scroll of 40, the bottom lies 20 pixels below the edge; a scroll of 0
// never moves it.
int LayerBottom(const BackdropLayer& layer, int y, int map_rows, int tile_h) {
    const long long rest = static_cast<long long>(tile_h) * (map_rows - 2) - (3 * FRAME_H) / 4;
    // Far past any view the game has: held where sums with it cannot overflow.
    const long long FAR = 1 << 28;
    return static_cast<int>(std::max(-FAR, std::min(FAR, FRAME_H + (rest - y) * layer.scroll / 100)));
}

int LayerLeft(const BackdropLayer& layer, int x) {
    const long long w = layer.sprite.w;
    // The remainder is negative for a negative x, so the width is added before the second one,
    // giving a shift from 0 to w - 1. With w 100 and scroll 50, x = 250 gives -25 and x = -50
    // gives -75. The width must not be 0.
    long long shift = static_cast<long long>(x) * layer.scroll / 100 % w;
    return static_cast<int>(-((shift + w) % w));
}

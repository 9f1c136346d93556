// Animations: endlessly repeating frame sequences read from .anim files, the
// frame shown at a given time, and sprites drawn anchored at the feet.
#pragma once

#include "core/fileread.h"
#include "core/helper.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

// More frames than any figure needs stop the game at load time.
constexpr int MAX_FRAMES = 1000;

class Frame {
  public:
    int tics = 0;
    BITMAP* image = nullptr;
    // The image as run-length sprites, as stored and mirrored: drawn with the
    // same pixels as masked drawing of the image, many times faster, since the
    // transparent runs are skipped whole.
    RLE_SPRITE* sprite = nullptr;
    RLE_SPRITE* mirrored = nullptr;
};

class Animation {
  public:
    int frame_count = 0;
    int tic_sum = 0;
    Frame* frame_array = nullptr;
    // The tick at which each frame ends within the cycle, for the lookup by time.
    std::vector<int> frame_ends;

    // The file is a frame count, then an image name and a duration in
    // animation ticks for every frame.
    explicit Animation(std::string file) {
        // One byte more than a file may hold tells a file that is too long.
        std::string text;
        std::string why;
        bool readable = ReadFileStart(file, MAX_TEXT_FILE_BYTES + 1, text, why);
        if (!readable || text.size() > MAX_TEXT_FILE_BYTES) {
            Fatal("Invalid frame count in animation file!", -1,
                  file + ": the file " +
                      (readable ? "is larger than " + std::to_string(MAX_TEXT_FILE_BYTES) + " bytes"
                                : why));
        }
        std::istringstream in(text);
        if (!(in >> frame_count) || frame_count <= 0) {
            Fatal("Invalid frame count in animation file!", -1,
                  file + ": the first word must be a frame count of 1 or more");
        }
        // The frames are gathered as they are read, so a huge count in a short
        // file asks for no memory before its missing frames stop the reading.
        std::vector<Frame> read;
        long long sum = 0;
        for (int i = 0; i < frame_count; ++i) {
            std::string name;
            if (i == MAX_FRAMES && in >> name) {
                Fatal("Invalid frame count in animation file!", -1,
                      file + ": more than " + std::to_string(MAX_FRAMES) + " frames");
            }
            if (name.empty() && !(in >> name)) {
                // The loader's own failure, but naming this file: an empty
                // name would not tell the player where it came from.
                set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
                Fatal("Bitmap load failed!", 1,
                      file + ": frame " + std::to_string(i + 1) + " has no image name");
            }
            Frame frame;
            frame.image = Bitmap(name);
            if (!(in >> frame.tics) || frame.tics < 0) {
                Fatal("Impossible tic count detected in animation file!", -1,
                      file + ": frame " + std::to_string(i + 1) +
                          " needs a duration of 0 or more ticks");
            }
            read.push_back(frame);
            sum += frame.tics;
        }
        // A cycle of length 0 has no frame to show at any time, and one longer
        // than the clock can count has frames it never reaches.
        if (sum <= 0 || sum > INT_MAX) {
            Fatal("Impossible tic count detected in animation file!", -1,
                  file + ": the durations must add up to 1 to " + std::to_string(INT_MAX) +
                      " ticks");
        }
        tic_sum = static_cast<int>(sum);
        frame_array = new Frame[frame_count];
        int end = 0;
        for (int i = 0; i < frame_count; ++i) {
            frame_array[i] = read[i];
            end += read[i].tics;
            frame_ends.push_back(end);
        }
        for (int i = 0; i < frame_count; ++i) {
            MakeSprites(frame_array[i]);
        }
    }

    ~Animation() {
        for (int i = 0; i < frame_count; ++i) {
            destroy_rle_sprite(frame_array[i].sprite);
            destroy_rle_sprite(frame_array[i].mirrored);
            destroy_bitmap(frame_array[i].image);
        }
        delete[] frame_array;
    }

    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    BITMAP* GetImage(int tics) const { return GetFrame(tics).image; }

    const Frame& GetFrame(int tics) const {
        // Negative times wrap into the cycle, so the sequence repeats for ever
        // in both directions.
        long long t = static_cast<long long>(tics) % tic_sum;
        if (t < 0) {
            t += tic_sum;
        }
        assert(t >= 0);
        // The first frame that ends after t: frames of 0 ticks are never shown.
        auto i = std::upper_bound(frame_ends.begin(), frame_ends.end(), t) - frame_ends.begin();
        return frame_array[std::min<long>(i, frame_count - 1)];
    }

    // (x, y) is the middle of the image's bottom edge; a negative vx mirrors the
    // image, since every image faces right as stored.
    void Draw2(int x, int y, int tics, float vx, BITMAP* buffer) const {
        const Frame& frame = GetFrame(tics);
        int left = x - frame.image->w / 2;
        int top = y - frame.image->h;
        draw_rle_sprite(buffer, vx >= 0 ? frame.sprite : frame.mirrored, left, top);
    }

    void Draw(int x, int y, int tics, float vx, BITMAP* buffer) const {
        Draw2(x, y, tics, vx, buffer);
    }

  private:
    // The mirrored sprite is made from the image flipped onto the mask colour,
    // as draw_sprite_h_flip shows it.
    static void MakeSprites(Frame& frame) {
        BITMAP* image = frame.image;
        BITMAP* flipped = create_bitmap(image->w, image->h);
        if (flipped != nullptr) {
            clear_to_color(flipped, bitmap_mask_color(flipped));
            draw_sprite_h_flip(flipped, image, 0, 0);
            frame.mirrored = get_rle_sprite(flipped);
            destroy_bitmap(flipped);
        }
        frame.sprite = get_rle_sprite(image);
        if (frame.sprite == nullptr || frame.mirrored == nullptr) {
            Fatal("Out of memory!", 1,
                  "no room for the sprites of a " + std::to_string(image->w) + " x " +
                      std::to_string(image->h) + " animation frame");
        }
    }
};

// Animations: endlessly repeating frame sequences read from .anim files, the
// frame shown at a given time, and sprites drawn anchored at the feet.
#pragma once

#include "anim/sprite.h"
#include "core/bitmap.h"
#include "core/fatal.h"
#include "core/fileread.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// More frames than any figure needs stop the game at load time.
constexpr int MAX_FRAMES = 1000;

// A frame's image as the game keeps it: its size, its opaque pixels as
// run-length sprites, as stored and mirrored (drawn with the same pixels as
// masked drawing of the image, many times faster, since the transparent runs
// are skipped whole), and one bit a pixel telling opaque from the mask colour
// for the hit test and the blood burst. The 16-bit image itself is let go
// once these are made.
class Image {
  public:
    std::string file; // as the animation file names it
    int w = 0;
    int h = 0;
    Sprite sprite;
    Sprite mirrored;

    // Made from `image`, which is left to the caller.
    Image(const std::string& file, BITMAP* image);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Whether the stored image's pixel (x, y) is not the mask colour, as
    // getpixel tells it: a point outside the image reads -1, not the mask.
    bool Opaque(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            return true;
        }
        long bit = static_cast<long>(y) * w + x;
        return (opaque[bit >> 5] >> (bit & 31)) & 1;
    }

  private:
    std::vector<uint32_t> opaque;
};

class Frame {
  public:
    int tics = 0;
    Image* image = nullptr;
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
        // file asks for no memory before its missing frames stop the reading;
        // where a fatal stop returns (in the fuzz build), they are released.
        std::vector<int> durations;
        std::vector<std::unique_ptr<Image>> images;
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
                BitmapLoadFailed(file + ": frame " + std::to_string(i + 1) + " has no image name");
            }
            BITMAP* bitmap = Bitmap(name);
            images.push_back(std::make_unique<Image>(name, bitmap));
            destroy_bitmap(bitmap);
            int tics = 0;
            if (!(in >> tics) || tics < 0) {
                Fatal("Impossible tic count detected in animation file!", -1,
                      file + ": frame " + std::to_string(i + 1) +
                          " needs a duration of 0 or more ticks");
            }
            durations.push_back(tics);
            sum += tics;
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
            frame_array[i].tics = durations[i];
            frame_array[i].image = images[i].release();
            end += durations[i];
            frame_ends.push_back(end);
        }
    }

    ~Animation() {
        for (int i = 0; i < frame_count; ++i) {
            delete frame_array[i].image;
        }
        delete[] frame_array;
    }

    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    const Image* GetImage(int tics) const { return GetFrame(tics).image; }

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
        const Image* image = GetImage(tics);
        int left = x - image->w / 2;
        int top = y - image->h;
        (vx >= 0 ? image->sprite : image->mirrored).Draw(buffer, left, top);
    }

    void Draw(int x, int y, int tics, float vx, BITMAP* buffer) const {
        Draw2(x, y, tics, vx, buffer);
    }
};

// Finds the clicks in what the game played, as ALSA's file plugin captured it
// (unsigned 16-bit stereo): a jump between two samples larger than JUMP (a
// fraction of full scale) that goes into quiet or comes out of it, quiet being
// QUIET_FRAMES frames in a row within QUIET of silence. A sound that stops by
// fading, or starts from nothing, has no such jump; one cut off or started on
// a sounding sample has.
//
//   infamy-sound-clicks FILE FROM_BYTE JUMP QUIET
//
// Prints the first clicks with their time in seconds from FROM_BYTE, then
// "clicks N largest J at T s": their number and the largest jump into or out
// of quiet; exits 0.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

static const int QUIET_FRAMES = 64;
static const int FULL_SCALE = 32768;
static const int SHOWN = 10;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: infamy-sound-clicks FILE FROM_BYTE JUMP QUIET\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) {
        std::fprintf(stderr, "infamy-sound-clicks: cannot read %s\n", argv[1]);
        return 1;
    }
    std::fseek(in, std::atol(argv[2]), SEEK_SET);
    const double jump = std::atof(argv[3]) * FULL_SCALE;
    const double quiet = std::atof(argv[4]) * FULL_SCALE;
    std::vector<int> channel[2];
    unsigned char frame[4];
    while (std::fread(frame, 1, 4, in) == 4) {
        for (int c = 0; c < 2; c++) {
            channel[c].push_back((frame[2 * c] | frame[2 * c + 1] << 8) - FULL_SCALE);
        }
    }
    std::fclose(in);
    int clicks = 0;
    double largest = 0;
    double largest_at = 0;
    for (int c = 0; c < 2; c++) {
        const std::vector<int>& s = channel[c];
        const int n = static_cast<int>(s.size());
        // quiet_run[i]: how many frames from i on stay quiet.
        std::vector<int> quiet_run(n + 1, 0);
        for (int i = n - 1; i >= 0; i--) {
            quiet_run[i] = std::abs(s[i]) <= quiet ? quiet_run[i + 1] + 1 : 0;
        }
        int quiet_before = 0;
        for (int i = 1; i < n; i++) {
            quiet_before = std::abs(s[i - 1]) <= quiet ? quiet_before + 1 : 0;
            bool into = quiet_run[i] >= QUIET_FRAMES;
            bool out_of = quiet_before >= QUIET_FRAMES;
            if (!into && !out_of) {
                continue;
            }
            double step = std::abs(s[i] - s[i - 1]);
            if (step > largest) {
                largest = step;
                largest_at = i / 44100.0;
            }
            if (step > jump) {
                if (clicks < SHOWN) {
                    std::printf("click at %.3f s, channel %d: a jump of %.3f %s quiet\n",
                                i / 44100.0, c, step / FULL_SCALE, into ? "into" : "out of");
                }
                clicks++;
            }
        }
    }
    std::printf("clicks %d largest %.4f at %.3f s\n", clicks, largest / FULL_SCALE, largest_at);
    return 0;
}

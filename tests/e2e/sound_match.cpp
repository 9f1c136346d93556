// Tells which piece of music the game was playing: a stretch of what ALSA's
// file plugin captured (unsigned 16-bit stereo at 44100 Hz) is compared with
// each WAV file at every offset into it (the piece taken as a loop), and the
// best normalised correlation is printed for each: near 1 for the piece that
// was playing, whatever its volume, far less for any other.
//
//   infamy-sound-match CAPTURE FROM_BYTE SECONDS WAV...
//
// Prints "NAME CORRELATION at SECONDS" for each WAV, in the order given;
// exits 0, or 1 when a file cannot be read.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The capture is compared at the pieces' own rate, two captured frames to a sample.
const int RATE = 22050;
const int CAPTURE_RATE = 44100;

using Complex = std::complex<double>;

void Fft(std::vector<Complex>& a, bool inverse) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        double angle = 2 * M_PI / static_cast<double>(len) * (inverse ? 1 : -1);
        Complex step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            Complex w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                Complex u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
    if (inverse) {
        for (Complex& x : a) {
            x /= static_cast<double>(n);
        }
    }
}

bool ReadFile(const char* path, std::vector<unsigned char>& bytes) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) {
        return false;
    }
    unsigned char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) {
        bytes.insert(bytes.end(), block, block + got);
    }
    std::fclose(in);
    return true;
}

uint32_t Le(const unsigned char* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) {
        v = v << 8 | p[i];
    }
    return v;
}

// A PCM WAV file's samples, its channels mixed, at RATE.
bool ReadWav(const char* path, std::vector<double>& out) {
    std::vector<unsigned char> b;
    if (!ReadFile(path, b) || b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    int channels = 0, rate = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = Le(&b[at + 4], 4);
        const unsigned char* body = &b[at + 8];
        if (size > b.size() - at - 8) {
            return false;
        }
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
            channels = static_cast<int>(Le(body + 2, 2));
            rate = static_cast<int>(Le(body + 4, 4));
            bits = static_cast<int>(Le(body + 14, 2));
        } else if (std::memcmp(&b[at], "data", 4) == 0 && channels > 0 && rate > 0 &&
                   (bits == 8 || bits == 16)) {
            const size_t frame = static_cast<size_t>(channels) * bits / 8;
            std::vector<double> own;
            for (size_t f = 0; f + frame <= size; f += frame) {
                double sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const unsigned char* s = body + f + static_cast<size_t>(c) * bits / 8;
                    sum += bits == 8 ? (s[0] - 128) * 256.0
                                     : static_cast<int16_t>(static_cast<uint16_t>(Le(s, 2)));
                }
                own.push_back(sum / channels);
            }
            // Another rate: linear steps onto RATE.
            const size_t n = own.size() * RATE / static_cast<size_t>(rate);
            for (size_t i = 0; i < n && !own.empty(); ++i) {
                double at_own = static_cast<double>(i) * rate / RATE;
                size_t k = std::min(own.size() - 1, static_cast<size_t>(at_own));
                double next = own[std::min(own.size() - 1, k + 1)];
                out.push_back(own[k] + (next - own[k]) * (at_own - static_cast<double>(k)));
            }
            return !out.empty();
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: infamy-sound-match CAPTURE FROM_BYTE SECONDS WAV...\n");
        return 2;
    }
    std::vector<unsigned char> raw;
    if (!ReadFile(argv[1], raw)) {
        std::fprintf(stderr, "infamy-sound-match: cannot read %s\n", argv[1]);
        return 1;
    }
    const size_t from = std::strtoul(argv[2], nullptr, 10) & ~size_t(3);
    const size_t frames = static_cast<size_t>(std::atof(argv[3]) * CAPTURE_RATE) & ~size_t(1);
    if (from + frames * 4 > raw.size()) {
        std::fprintf(stderr, "infamy-sound-match: %s holds %zu bytes, fewer than asked\n", argv[1],
                     raw.size());
        return 1;
    }
    // Both channels and two frames to a sample, the silence of 32768 taken off.
    std::vector<double> heard;
    for (size_t f = 0; f + 1 < frames; f += 2) {
        double sum = 0;
        for (size_t k = 0; k < 8; k += 2) {
            sum += static_cast<double>(Le(&raw[from + f * 4 + k], 2)) - 32768;
        }
        heard.push_back(sum / 4);
    }
    double heard_norm = 0;
    for (double x : heard) {
        heard_norm += x * x;
    }
    heard_norm = std::sqrt(heard_norm);
    for (int a = 4; a < argc; ++a) {
        std::vector<double> piece;
        if (!ReadWav(argv[a], piece)) {
            std::fprintf(stderr, "infamy-sound-match: %s is no WAV file this reads\n", argv[a]);
            return 1;
        }
        const size_t m = heard.size(), n = piece.size();
        // The piece as a loop, long enough for the stretch heard to start anywhere in it.
        std::vector<double> looped(n + m);
        for (size_t i = 0; i < n + m; ++i) {
            looped[i] = piece[i % n];
        }
        size_t size = 1;
        while (size < n + m) {
            size <<= 1;
        }
        std::vector<Complex> h(size), p(size);
        std::copy(heard.begin(), heard.end(), h.begin());
        std::copy(looped.begin(), looped.end(), p.begin());
        Fft(h, false);
        Fft(p, false);
        for (size_t i = 0; i < size; ++i) {
            p[i] *= std::conj(h[i]);
        }
        Fft(p, true);
        // The energy of the piece over each stretch as long as the one heard.
        std::vector<double> energy(n + m + 1, 0);
        for (size_t i = 0; i < n + m; ++i) {
            energy[i + 1] = energy[i] + looped[i] * looped[i];
        }
        double best = 0;
        size_t best_at = 0;
        for (size_t k = 0; k < n; ++k) {
            double e = energy[k + m] - energy[k];
            if (e <= 0 || heard_norm <= 0) {
                continue;
            }
            double c = p[k].real() / (heard_norm * std::sqrt(e));
            if (c > best) {
                best = c;
                best_at = k;
            }
        }
        std::string name = argv[a];
        name = name.substr(name.find_last_of('/') + 1);
        std::printf("%s %.3f at %.3f s\n", name.c_str(), best,
                    static_cast<double>(best_at) / RATE);
    }
    return 0;
}

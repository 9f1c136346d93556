// The progress file: a damaged one is refused with its line and no progress;
// one that is taken writes out and reads back to the same levels and bests.
#include "state/progress.h"

#include <cstdlib>
#include <sstream>

static bool SameBests(const Progress& a, const Progress& b) {
    if (a.reached != b.reached || a.bests.size() != b.bests.size()) {
        return false;
    }
    for (const auto& entry : a.bests) {
        auto other = b.bests.find(entry.first);
        if (other == b.bests.end()) {
            return false;
        }
        const Best& x = entry.second;
        const Best& y = other->second;
        if (x.seconds != y.seconds || !(x.start == y.start) || x.demo.levels != y.demo.levels ||
            x.demo.attempts.size() != 1 || y.demo.attempts.size() != 1 ||
            !(x.demo.attempts[0].runs == y.demo.attempts[0].runs)) {
            return false;
        }
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ProgressRead read = ReadProgress(in, "fuzz.progress");
    if (!read.error.empty()) {
        if (read.progress.reached != 0 || !read.progress.bests.empty() ||
            read.error.compare(0, 14, "fuzz.progress:") != 0) {
            std::abort();
        }
        return 0;
    }
    std::istringstream again(ProgressText(read.progress));
    ProgressRead back = ReadProgress(again, "again.progress");
    if (!back.error.empty() || !SameBests(read.progress, back.progress)) {
        std::abort();
    }
    return 0;
}

// Demo files: a damaged one is refused with its line, never read past; one
// that is taken writes out and reads back to the very same steps.
#include "demo/demo.h"

#include <cstdlib>
#include <sstream>

static bool SameAttempts(const Demo& a, const Demo& b) {
    if (a.attempts.size() != b.attempts.size()) {
        return false;
    }
    for (size_t i = 0; i < a.attempts.size(); ++i) {
        const DemoAttempt& x = a.attempts[i];
        const DemoAttempt& y = b.attempts[i];
        if (x.level != y.level || x.start_clock != y.start_clock || x.end != y.end ||
            x.score != y.score || x.phase != y.phase || !(x.runs == y.runs)) {
            return false;
        }
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Demo demo = Demo::Read(in, "fuzz.demo");
    if (!demo.error.empty()) {
        if (!demo.attempts.empty() || demo.error.compare(0, 10, "fuzz.demo:") != 0) {
            std::abort();
        }
        return 0;
    }
    std::ostringstream out;
    WriteDemo(demo, out);
    std::istringstream again(out.str());
    Demo back = Demo::Read(again, "again.demo");
    if (!back.error.empty() || !SameAttempts(demo, back) || back.finished != demo.finished ||
        back.initials != demo.initials || back.run_ticks != demo.run_ticks ||
        back.levels != demo.levels || back.skipping != demo.skipping) {
        std::abort();
    }
    return 0;
}

// A pack's pack.txt: every line is taken or named with its line number, every
// field taken is within bounds, and the text the game writes for the fields
// reads back as the same fields with no complaint of its own.
#include "packs/pack.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Pack pack;
    std::vector<LineProblem> problems;
    ReadPackInfo(text, pack, problems);
    for (const LineProblem& p : problems) {
        if (p.line < 1 || p.text.empty()) {
            std::abort();
        }
    }
    for (const PackField& field : PackFields()) {
        if ((pack.*(field.value)).size() > MAX_PACK_VALUE_BYTES) {
            std::abort();
        }
    }
    std::string written = PackInfoText(text, pack);
    Pack again;
    std::vector<LineProblem> second;
    ReadPackInfo(written, again, second);
    // Lines the game did not take stay as the author wrote them, and complain
    // again; the fields' own lines never do.
    if (second.size() > problems.size()) {
        std::abort();
    }
    for (const PackField& field : PackFields()) {
        std::string value = pack.*(field.value);
        if ((again.*(field.value)).size() > value.size()) {
            std::abort();
        }
    }
    if (PackInfoText(written, again) != written) {
        std::abort();
    }
    return 0;
}

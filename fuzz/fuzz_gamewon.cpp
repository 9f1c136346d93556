// The game-won marker: it is set exactly when the file's first word is "toggle".
#include "fuzz_helper.h"
#include "state/gamewon.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartHeadless();
    LeaveWorkDir();
    return 0;
}

// The six white-space characters of the C locale, listed here so that the expected word is cut out
// independently of the reader under test.
static bool Space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    EnterWorkDir();
    WriteFile("gamewon", data, size);
    std::size_t i = 0;
    while (i < size && Space(data[i])) {
        ++i;
    }
    std::size_t start = i;
    while (i < size && !Space(data[i])) {
        ++i;
    }
    // "toggle " gives the word "toggle" and so true; "  Toggle" gives false by its capital. Empty
    // or all-blank input leaves start equal to i, an empty word, and so false.
    bool expected = std::string(reinterpret_cast<const char*>(data) + start, i - start) == "toggle";
    if (LevelToggle() != expected) {
        std::abort();
    }
    return 0;
}

// A shared pack's archive, read whole in memory as --install-pack reads it:
// whatever it holds, what is taken is a pack's own files (plain names, none
// twice, each and all of them within a pack's bounds), and nothing else.
#include "packs/pack.h"
#include "sharing/archive.h"

#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    PackArchive read = ReadPackArchive(std::string(reinterpret_cast<const char*>(data), size));
    if (!read.error.empty() && !read.files.empty()) {
        std::abort();
    }
    if (!read.folder.empty() && !PlainNameProblem(read.folder).empty()) {
        std::abort();
    }
    std::set<std::string> names;
    long total = 0;
    for (const ArchiveFile& file : read.files) {
        if (!PlainNameProblem(file.name).empty() || !names.insert(file.name).second ||
            static_cast<long>(file.bytes.size()) > MAX_PACK_FILE_BYTES) {
            std::abort();
        }
        total += static_cast<long>(file.bytes.size());
    }
    if (total > MAX_PACK_BYTES || names.size() > static_cast<std::size_t>(MAX_PACK_FILES)) {
        std::abort();
    }
    return 0;
}

/*
 * Makes the fixtures the unit tests share: temporary folders, small images, hand-made bytes,
 * bindings and the game's font, with the comparisons that go with them. Temporary folders are held
 * in one process-wide map, which the destructor and an exit handler both work from, so a folder
 * goes away whichever way its test ends. Images pass from characters through a single colour
 * lookup into Allegro bitmaps, which are handed to the caller or saved and freed at once. The
 * colour and bitmap helpers need Allegro's colour depth set before they are called.
 */
#include "support.h"

#include "core/datafiles.h"
#include "levels/legend.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <dirent.h>
#include <ftw.h>
#include <iterator>
#include <sys/resource.h>

// A nonzero result stops the walk, so the first entry that cannot be removed leaves the rest in
// place.
static int RemoveEntry(const char* p, const struct stat*, int, struct FTW*) {
    return remove(p);
}

static void RemoveTree(const std::string& path) {
    // FTW_DEPTH visits a folder after its contents, since remove() takes only empty folders.
    // FTW_PHYS keeps the walk from following symbolic links: a folder filled by LinkDataFiles
    // loses its links, not the data they lead to.
    nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// The folders still there, with the process that made each. A death test's
// child runs the test's body again and ends inside it with exit(), which skips
// every destructor: the folders it made are removed at its exit instead (and
// only those, should a child ever be forked with its parent's list).
static std::map<std::string, pid_t>& LiveFolders() {
    // Never destroyed: it is read at exit, after the statics are gone.
    static auto* live = new std::map<std::string, pid_t>;
    return *live;
}

static void RemoveLiveFolders() {
    for (const auto& [path, maker] : LiveFolders()) {
        if (maker == getpid()) {
            RemoveTree(path);
        }
    }
}

TempDir::TempDir() {
    // A static local, so the handler is registered once, by the first folder the process makes,
    // however many follow.
    static const bool registered = std::atexit(RemoveLiveFolders) == 0;
    (void)registered;
    const char* tmp = std::getenv("TMPDIR");
    std::string name =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/infamy-test-XXXXXX";
    // mkdtemp writes the chosen name over the six X's, so it needs a writable, terminated copy.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    path = mkdtemp(buffer.data());
    LiveFolders()[path] = getpid();
}

TempDir::~TempDir() {
    RemoveTree(path);
    LiveFolders().erase(path);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
    std::string full = *this / name;
    // The stream closes as the function returns, so the text is on disk when the caller gets the
    // path.
    std::ofstream out(full, std::ios::binary);
    out << text;
    return full;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    if (dir != nullptr) {
        closedir(dir);
    }
    return names;
}

int FixtureColour(char c) {
    // The legend is asked first, so a character it knows keeps its legend colour even if the
    // switch names it too.
    if (const LegendEntry* cell = LegendOf(c)) {
        return cell->Colour();
    }
    switch (c) {
    case 'm':
        return makecol(255, 0, 255);
    case 'x':
        return makecol(64, 64, 64);
    case 'b':
        return makecol(0, 0, 255);
    default:
        return makecol(255, 255, 255);
    }
}

BITMAP* GridBitmap(const std::vector<std::string>& rows) {
    // The first row sets the width: the other rows must be at least as long, and anything beyond
    // it is left out.
    int w = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    BITMAP* bmp = create_bitmap(w, static_cast<int>(rows.size()));
    for (int y = 0; y < bmp->h; ++y) {
        for (int x = 0; x < w; ++x) {
            putpixel(bmp, x, y, FixtureColour(rows[y][x]));
        }
    }
    return bmp;
}

BITMAP* SolidBitmap(int w, int h, char c) {
    BITMAP* bmp = create_bitmap(w, h);
    clear_to_color(bmp, FixtureColour(c));
    return bmp;
}

static std::string SaveAndFree(const std::string& path, BITMAP* bmp) {
    save_bitmap(path.c_str(), bmp, nullptr);
    destroy_bitmap(bmp);
    return path;
}

std::string SaveGrid(const std::string& path, const std::vector<std::string>& rows) {
    return SaveAndFree(path, GridBitmap(rows));
}

std::string SaveSolid(const std::string& path, int w, int h, char c) {
    return SaveAndFree(path, SolidBitmap(w, h, c));
}

bool SameColour(int a, int b) {
    return getr(a) == getr(b) && getg(a) == getg(b) && getb(a) == getb(b);
}

BITMAP* PatternedBitmap(int w, int h) {
    BITMAP* bmp = create_bitmap(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            putpixel(bmp, x, y, makecol(x * 5, y * 7, (x + y) * 3));
        }
    }
    // Set after the drawing, because putpixel keeps to the clip rectangle and would leave the
    // margins unpainted. Both corners are inclusive.
    set_clip_rect(bmp, 5, 4, w - 7, h - 6);
    return bmp;
}

bool SamePixels(BITMAP* a, BITMAP* b) {
    for (int y = 0; y < a->h; ++y) {
        // Two bytes a pixel, compared row by row. The size is taken from `a`, so `b` must be at
        // least as large.
        if (std::memcmp(a->line[y], b->line[y], a->w * 2) != 0) {
            return false;
        }
    }
    return true;
}

bool PixelIs(BITMAP* bmp, int x, int y, char c) {
    int p = getpixel(bmp, x, y);
    // getpixel gives -1 outside the bitmap, which has to be ruled out before its bits are read as
    // a colour.
    return p != -1 && SameColour(p, FixtureColour(c));
}

void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}

void Put32(std::string& s, std::uint32_t v) {
    // Low half first: 0x00010002 is appended as 02 00 01 00.
    Put16(s, v & 0xffff);
    Put16(s, v >> 16);
}

void ReleaseKeysAndPad() {
    for (int k = 0; k < KEY_MAX; ++k) {
        key[k] = 0;
    }
    std::memset(&joy[0], 0, sizeof joy[0]);
    num_joysticks = 0;
}

void LimitMemoryGrowth(long bytes) {
    std::ifstream status("/proc/self/status");
    long held_kib = 0;
    for (std::string word; status >> word;) {
        if (word == "VmSize:") {
            status >> held_kib;
            break;
        }
    }
    struct rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    // VmSize is in KiB, the limit in bytes: 1000 KiB held and 500 more allowed give 1024500. Only
    // the soft limit changes; the hard one goes back as getrlimit read it.
    limit.rlim_cur = static_cast<rlim_t>(held_kib * 1024 + bytes);
    setrlimit(RLIMIT_AS, &limit);
}

GameFont::GameFont() : data(load_datafile(DATA_DIR "/font.dat")) {
    if (data != nullptr) {
        // Points into the datafile, so the font is valid only as long as this object and is never
        // freed by itself.
        font = static_cast<FONT*>(data[0].dat);
    }
}

GameFont::~GameFont() {
    if (data != nullptr) {
        unload_datafile(data);
    }
}

Bindings BoundBy(const std::vector<std::pair<std::string, std::string>>& lines) {
    Bindings bindings;
    for (const auto& [name, value] : lines) {
        EXPECT_EQ("", bindings.Set(name, value)) << name << " = " << value;
    }
    return bindings;
}

std::string LinkDataFiles(const std::string& data, const std::string& into) {
    DIR* dir = opendir(data.c_str());
    if (dir == nullptr) {
        return data + ": cannot read the data folder";
    }
    std::string error;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        bool state = false;
        for (const char* file : STATE_FILES) {
            state = state || name == file;
        }
        if (name == "." || name == ".." || state) {
            continue;
        }
        // A relative target is looked up from the link's own folder, so `data` should be an
        // absolute path. A name already present in `into` makes symlink fail and ends the loop
        // with the error.
        if (symlink((data + "/" + name).c_str(), (into + "/" + name).c_str()) != 0) {
            error = into + "/" + name + ": cannot make the link";
            break;
        }
    }
    closedir(dir);
    return error;
}

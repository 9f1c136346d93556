// The file a run is recorded into. Nothing is touched before the run starts;
// then the demo goes to a temporary file beside it, which takes its place
// once the demo's first lines are on the disk: a game that never gets to
// play (no display, a bad data folder) or cannot write at all leaves an old
// demo as it was.
#pragma once

#include <fstream>
#include <string>
#include <vector>

// A folder of the game's own files, and what a complaint calls it ("data
// folder").
struct GameFolder {
    std::string path;
    std::string called;
};

// What keeps a demo from being recorded at `path`, found before any window:
// a device, FIFO or folder in its place, a folder that takes no new file, a
// place inside one of `folders` (the data folder, a pack's), whose files are
// the game's, or one of `own_files` (the state files, the settings), each
// judged where its links lead, as the write would follow them. Empty when
// nothing does.
std::string DemoFileProblem(const std::string& path, const std::vector<GameFolder>& folders,
                            const std::vector<std::string>& own_files);

class DemoFile {
  public:
    explicit DemoFile(const std::string& path) : path(path) {}
    ~DemoFile();
    DemoFile(const DemoFile&) = delete;
    DemoFile& operator=(const DemoFile&) = delete;

    // What the demo is written to, from Open on.
    std::ofstream out;
    // The run starts: the temporary file is opened for its demo.
    void Open();
    // The demo's start is written, and `failure` is why it did not reach the
    // file (DemoWriter's), or empty: the demo takes the old one's place.
    void PutInPlace(const std::string& failure);
    // Whether all of the demo reached the file, given `failure` as above. The
    // first failure is said on standard error, naming the file and the
    // system's reason.
    bool Written(const std::string& failure);

  private:
    std::string path;
    std::string temp;
    bool placed = false;
    bool said = false;
    void Say(const std::string& why);
};

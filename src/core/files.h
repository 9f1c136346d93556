// Files the game writes itself: replacing one all at once, locking their
// folder while one is changed, and making the folders they go in.
#pragma once

#include <string>

// Replaces `path` with `text` all at once: a temporary file beside it is
// written, flushed to disk and renamed over it. On any failure the temporary
// file is removed, `path` keeps its old contents and the result is false.
// A symbolic link is kept: the file it leads to is replaced, beside itself;
// the file keeps its permissions.
// Temporary files of `path` left by writers that were killed are removed.
// `why` gets the system's reason for a failure ("No space left on device").
bool ReplaceFile(const std::string& path, const std::string& text, std::string& why);
bool ReplaceFile(const std::string& path, const std::string& text);

// Where a chain of symbolic links from `path` ends: the file a write to
// `path` replaces, so that the links are kept. A chain that loops gives
// `path` itself.
std::string FinalTarget(const std::string& path);

// For a file written bit by bit that replaces `path` once it is under way:
// where it is written first (beside the file `path`'s links lead to, named
// as ReplaceFile names its own), and putting it in that file's place. False,
// with the system's reason in `why`, when the rename fails.
std::string TemporaryFileFor(const std::string& path);
bool PutInPlace(const std::string& temp, const std::string& path, std::string& why);
// What keeps a new file from taking the place of `path`, tried without
// touching it: `path` is there but not a plain file (a device, a FIFO, a
// folder), or its folder takes no new file (the system's reason); empty when
// nothing does.
std::string NewFileProblem(const std::string& path);

// An exclusive lock on the folder that `path` (or the file its links lead
// to) lies in, held for the object's lifetime, so that two copies of the
// game that read, change and replace a file there do so one after the other.
// Waits up to five seconds for another holder; `held` says whether it got it.
class FolderLock {
  public:
    explicit FolderLock(const std::string& path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held = false;

  private:
    int fd = -1;
};

// Makes a write past the file-size limit fail with an error instead of
// ending the process with SIGXFSZ.
void IgnoreFileSizeLimitSignal();

// Makes `path` and any missing folders above it (mode 0700 for new ones, as
// per-user folders should be); true when it exists as a folder afterwards.
bool MakeFolders(const std::string& path);
// Makes the folders of the file `path` (none for a bare name), as MakeFolders
// does.
bool MakeFoldersFor(const std::string& path);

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

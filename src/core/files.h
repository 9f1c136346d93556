// Files the game writes itself: replacing one all at once, and making the
// folders it goes in.
#pragma once

#include <string>

// Replaces `path` with `text` all at once: a temporary file beside it is
// written, flushed to disk and renamed over it. On any failure the temporary
// file is removed, `path` keeps its old contents and the result is false.
bool ReplaceFile(const std::string& path, const std::string& text);

// Makes `path` and any missing folders above it (mode 0700 for new ones, as
// per-user folders should be); true when it exists as a folder afterwards.
bool MakeFolders(const std::string& path);

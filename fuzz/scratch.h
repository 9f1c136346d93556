// The fuzz targets' scratch folders, which no way of ending leaves behind: a
// crash, an abort and a signal, even SIGKILL, skip atexit, so a small helper
// process waits for the target's end, whatever it is, and removes the folder.
#pragma once

#include <initializer_list>
#include <string>

// The folder that TMPDIR names, when it is set and not empty; else `otherwise`.
std::string TempParent(const std::string& otherwise);

// Makes a fresh "infamy-fuzz-XXXXXX" folder in the first of `parents` where
// one can be made and returns its path; aborts when none can. It is removed
// once this process has ended.
std::string MakeScratchFolder(std::initializer_list<std::string> parents);

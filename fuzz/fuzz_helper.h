// What the fuzz build changes and adds: Fatal throws a FatalExit instead of
// ending the process, so that a reader's fatal path comes back to the fuzz
// target, and the image loader keeps a list of what it loaded, so that the
// target can free what a reader left behind when it stopped.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

struct FatalExit {
    std::string message;
    int status;
    std::string detail;
};

// Every image the library loaded since the list was last cleared.
extern std::vector<BITMAP*> loaded_bitmaps;
// Frees and forgets them: for a reader that stopped before it owned them.
void FreeLoadedBitmaps();

// Starts the library without a display and makes a fresh folder the working
// folder; returns its path. The target's initialisation writes its fixtures
// there, then calls LeaveWorkDir, so that a parent process of -jobs keeps its
// logs where it was started; each input first calls EnterWorkDir.
std::string StartHeadless();
void LeaveWorkDir();
void EnterWorkDir();
// Writes `size` bytes to `path`, replacing it.
void WriteFile(const std::string& path, const unsigned char* data, std::size_t size);
void WriteFile(const std::string& path, const std::string& text);
// A fixture image of w x h of one colour, with a red cell at (red_x, red_y) when inside.
void SaveFixture(const std::string& path, int w, int h, int red_x = -1, int red_y = -1);
// Aborts, so that libFuzzer keeps the input, unless a fatal stop was one of `known`.
void ExpectCleanExit(const FatalExit& e, int status, std::initializer_list<const char*> known);

// The one image loader, which ends the game through Fatal when a file does
// not load.
#pragma once

#include <allegro.h>

#include <string>

// Loads an image relative to the working directory; never returns null: a file
// that does not load ends the game with "Bitmap load failed!".
BITMAP* Bitmap(std::string file);

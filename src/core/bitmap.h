// The one image loader, which ends the game through Fatal when a file does
// not load.
#pragma once

#include <allegro.h>

#include <string>

// Loads an image relative to the working directory; never returns null: a file
// that does not load ends the game with "Bitmap load failed!".
BITMAP* Bitmap(std::string file);

// Ends the game with "Bitmap load failed!" and `detail` on standard error, as
// an image that does not load does: back in text mode first when a graphics
// mode is set. With none (headless, the frame's size lent by a stand-in
// driver that has no mode to leave) the mode is left alone.
[[noreturn]] void BitmapLoadFailed(const std::string& detail);

// Loads an image as Bitmap does, or returns null with `why` saying what is
// wrong, for the files whose absence the game gets over.
BITMAP* TryBitmap(const std::string& file, std::string& why);

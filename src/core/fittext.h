// Text set in lines of a width: broken at blanks, a word too long for a line
// (a path) broken inside itself, and shortened in its middle when the lines
// would be more than there is room for.
#pragma once

#include <allegro.h>

#include <cstddef>
#include <string>
#include <vector>

// The lines of `text` in `font` no wider than `width` pixels, broken at
// blanks; a word wider than a line is broken after a '/' where one falls in
// its second half, or where the line is full. With more than `most` lines,
// the longest word loses characters from its middle ("/home/...fig/settings.cfg")
// until the text fits, so that its start and its end, a file's name, still
// show; a text of only short words that cannot fit loses its end, marked with
// "...".
// True when the game's font draws every character of `text`: it has the
// printable ASCII characters alone.
bool FontDraws(const std::string& text);

std::vector<std::string> FitLines(const std::string& text, FONT* font, int width,
                                  std::size_t most = static_cast<std::size_t>(-1));

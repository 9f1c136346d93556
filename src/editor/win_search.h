// "Can this be won?" asked in the editor (W): the search for a winning run of
// the level being edited, on threads of its own while the editor stays live,
// its progress drawn as a bar, stopped at once by Escape, and its answer.
#pragma once

#include "proving/proof.h"

#include <allegro.h>

#include <memory>
#include <string>

class WinSearch {
  public:
    // Starts the search on the one level of `level_list`, which must stay as
    // it is until the search is done or stopped (the editor holds its edits
    // meanwhile).
    void Start(const std::string& level_list);
    bool Searching() const { return search != nullptr; }
    // Stops it and waits for its threads: no answer comes.
    void Stop();
    // Once the search is done: true, with its answer, and the search gone.
    bool Answered(ProvingAnswer& answer);
    // What the bar shows, in steps of it: the same while the picture is.
    int Shown() const;
    // The bar and what it stands for, in the strip `w` pixels wide at x, y.
    void Draw(BITMAP* frame, FONT* font, int x, int y, int w) const;

  private:
    std::unique_ptr<ProvingSearch> search;
};

// What the editor says of `answer` for the level whose map is `map`, on its
// status line and on standard output.
std::string AnswerLine(const std::string& map, const ProvingAnswer& answer);

// The level packs' screen (P on the title): the packs found, each with its
// author, and the description of the one under the cursor; Up and Down
// choose, Enter plays, Esc goes back to the title. Its model is tested
// headless; the screen draws it and reads the keys.
#pragma once

#include "input/input.h"
#include "packs/pack.h"

#include <allegro.h>

#include <string>
#include <vector>

class PackMenu {
  public:
    std::vector<Pack> packs;
    // Where packs are looked for, said when there are none.
    std::vector<std::string> folders;
    int cursor = 0;

    // Up (-1) or Down (+1), wrapping round.
    void Move(int step);
    // The pack under the cursor, or -1 when there is none.
    int Chosen() const;
    // "The Castle  by Someone  (version 2)".
    static std::string Text(const Pack& pack);
};

// The heading, the packs as many as fit around the cursor (the one under it
// in red), its description, and how to use the screen.
void DrawPackMenu(BITMAP* back, FONT* f, const PackMenu& menu,
                  const Bindings& bindings = Bindings());

// Shows the screen until Enter chooses a pack (its index) or Esc or a close
// request leaves it (-1). The key that leaves is latched.
int ChoosePack(PackMenu& menu, FONT* f, Input& input);

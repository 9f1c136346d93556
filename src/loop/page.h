// The page the list screens (practice, the packs), the initials and the table
// are drawn on: the data folder's page picture, in the title's style with a
// light field for their lines, or plain white without it.
#pragma once

#include <allegro.h>

// Fills `back` with the page. The picture is loaded once; a data folder
// without it (or with one that does not load, said once on standard error)
// gives white, as the screens always were.
void DrawPage(BITMAP* back);

#include "loop/page.h"

#include "core/bitmap.h"
#include "core/datafiles.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Kept for the program's life: a static's destructor would run after the
// library is shut down, when a bitmap can no longer be destroyed.
class Page {
  public:
    bool looked = false;
    BITMAP* picture = nullptr;
};

Page page;

} // namespace

void DrawPage(BITMAP* back) {
    if (!page.looked) {
        page.looked = true;
        if (access(PAGE_PICTURE, F_OK) == 0) {
            std::string why;
            page.picture = TryBitmap(PAGE_PICTURE, why);
            if (page.picture == nullptr) {
                std::fprintf(stderr, "infamy: %s: %s; the pages are plain white\n", PAGE_PICTURE,
                             why.c_str());
            }
        }
    }
    if (page.picture == nullptr) {
        clear_to_color(back, makecol(255, 255, 255));
        return;
    }
    blit(page.picture, back, 0, 0, 0, 0, page.picture->w, page.picture->h);
}

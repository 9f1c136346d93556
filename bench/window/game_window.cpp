/*
 * Finds the game's window by walking the root window's direct children and comparing titles,
 * giving 0 when the query fails or none matches.
 */
#include "game_window.h"

#include <X11/Xutil.h>

#include <cstring>

namespace {

const char* TITLE = "Infamy";

} // namespace

Window GameWindow(Display* display) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return 0;
    }
    // Stops at the first match.
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            // The title must match exactly, and a window not yet viewable is passed over.
            if (std::strcmp(name, TITLE) == 0 &&
                XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            // Xlib allocates the name, so it is freed whether or not it matched.
            XFree(name);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

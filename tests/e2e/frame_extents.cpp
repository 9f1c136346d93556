// Stands in for the part of a window manager that tells a window how large
// its frame will be: it says it answers _NET_REQUEST_FRAME_EXTENTS, and sets
// _NET_FRAME_EXTENTS (a title bar of TOP pixels, no borders) on every window
// that asks. It prints "ready" once it answers, and ends with the display or
// after two minutes.
//
//   infamy-frame-extents TOP
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/select.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: infamy-frame-extents TOP\n");
        return 2;
    }
    const long top = std::strtol(argv[1], nullptr, 10);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "infamy-frame-extents: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    long supported[] = {static_cast<long>(request)};
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(supported), 1);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    const std::time_t end = std::time(nullptr) + 120;
    while (std::time(nullptr) < end) {
        if (XPending(display) == 0) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(ConnectionNumber(display), &fds);
            timeval wait = {1, 0};
            select(ConnectionNumber(display) + 1, &fds, nullptr, nullptr, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == request) {
            long sides[] = {0, 0, top, 0};
            XChangeProperty(display, event.xclient.window, extents, XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(sides), 4);
            XFlush(display);
        }
    }
    XCloseDisplay(display);
    return 0;
}

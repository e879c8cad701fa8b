// How long a window leaves the window manager's ping unanswered: a window
// manager asks every window now and then (_NET_WM_PING) and offers to end a
// program whose window does not answer; a window answers only while its
// program runs its event loop.
//
//     bench_wmping TITLE SECONDS
//
// Waits for the visible window of that title on $DISPLAY, then pings it every
// 20 ms for SECONDS seconds and prints the longest time a ping waited for its
// answer, and when (seconds from the start) that wait began. Exits with 1 if
// the window never showed or never answered.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

bool titled(Display *d, Window w, const std::string &title)
{
    char *name = nullptr;
    if (!XFetchName(d, w, &name) || !name)
        return false;
    const bool same = title == name;
    XFree(name);
    if (!same)
        return false;
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// The window of that title, searched depth first from `w`; 0 if none.
Window find(Display *d, Window w, const std::string &title)
{
    if (titled(d, w, title))
        return w;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i)
        found = find(d, children[i], title);
    if (children)
        XFree(children);
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TITLE SECONDS\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const double seconds = std::atof(argv[2]);
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(d);
    Window w = 0;
    for (int i = 0; i < 300 && !w; ++i) {
        w = find(d, root, title);
        if (!w)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!w) {
        std::printf("no window \"%s\"\n", title.c_str());
        return 1;
    }
    // The answer goes to the root window, to those who watch its structure.
    XSelectInput(d, root, StructureNotifyMask);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);

    const Clock::time_point start = Clock::now();
    std::map<long, double> waiting; // ping number -> when it was sent
    long next = 1;
    double longest = 0, longestFrom = 0, nextSend = 0;
    long answered = 0;
    while (secondsSince(start) < seconds) {
        const double now = secondsSince(start);
        if (now >= nextSend) {
            XEvent e;
            std::memset(&e, 0, sizeof e);
            e.xclient.type = ClientMessage;
            e.xclient.window = w;
            e.xclient.message_type = protocols;
            e.xclient.format = 32;
            e.xclient.data.l[0] = long(ping);
            e.xclient.data.l[1] = next; // stands in for the time stamp; the answer returns it
            e.xclient.data.l[2] = long(w);
            XSendEvent(d, w, False, NoEventMask, &e);
            XFlush(d);
            waiting[next++] = now;
            nextSend = now + 0.02;
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != ClientMessage || Atom(e.xclient.data.l[0]) != ping)
                continue;
            const auto at = waiting.find(e.xclient.data.l[1]);
            if (at == waiting.end())
                continue;
            const double waited = secondsSince(start) - at->second;
            if (waited > longest) {
                longest = waited;
                longestFrom = at->second;
            }
            ++answered;
            waiting.erase(waiting.begin(), std::next(at));
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 5);
    }
    // A ping still waiting at the end counts as held until now.
    if (!waiting.empty()) {
        const double waited = secondsSince(start) - waiting.begin()->second;
        if (waited > longest) {
            longest = waited;
            longestFrom = waiting.begin()->second;
        }
    }
    std::printf("\"%s\": %ld pings answered, the longest wait %.3f s (from %.2f s)\n", title.c_str(), answered, longest,
                longestFrom);
    XCloseDisplay(d);
    return answered > 0 ? 0 : 1;
}

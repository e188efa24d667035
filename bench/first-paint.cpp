// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts a program on the X display in $DISPLAY and reports how long after its exec its first
// top-level window was mapped and then painted in full, and, once it has settled, its peak
// resident memory.
//
//   lexitab-first-paint [--settle MS] [--timeout MS] [--verbose] -- PROGRAM [ARG ...]
//
// Prints one line:  map_ms=… paint_ms=… cpu_ms=… runq_ms=… hwm_kb=… rss_kb=… … title=…
// (cpu_ms and runq_ms: the program's time on a CPU and waiting for one, up to the paint)
//
// How the paint is seen: before the program starts, a DAMAGE object on the root window in
// raw-rectangles mode reports every drawing the server does anywhere on the screen, children
// included. The program's window is the first top-level window mapped after the exec (seen as
// MapNotify through SubstructureNotify on the root); its first paint is complete when the
// rectangles drawn inside it since the map cover all of it. A window with no background (as
// Qt's are) draws nothing at map time, so every rectangle counted is the program's own
// drawing. Events are stamped with CLOCK_MONOTONIC as they arrive; the start is stamped by the
// child right before execvp, so fork costs are not counted. The error is the event delivery
// time: well under a millisecond on an idle machine with a local Xvfb.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

[[noreturn]] void fail(const char *message)
{
    std::fprintf(stderr, "lexitab-first-paint: %s\n", message);
    std::exit(2);
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// Which pixels of the window have been drawn since it was mapped.
class Coverage {
public:
    explicit Coverage(const Geometry &window)
        : window(window),
          drawn(size_t(window.width) * size_t(window.height), 0),
          left(size_t(window.width) * size_t(window.height))
    {
    }

    void add(const xcb_rectangle_t &area)
    {
        const int x0 = std::max(int(area.x), window.x), x1 = std::min(area.x + area.width, window.x + window.width);
        const int y0 = std::max(int(area.y), window.y), y1 = std::min(area.y + area.height, window.y + window.height);
        for (int y = y0; y < y1; ++y) {
            uint8_t *row = drawn.data() + size_t(y - window.y) * size_t(window.width);
            for (int x = x0; x < x1; ++x) {
                left -= !row[x - window.x];
                row[x - window.x] = 1;
            }
        }
    }

    bool complete() const { return left == 0; }

private:
    Geometry window;
    std::vector<uint8_t> drawn;
    size_t left;
};

std::string windowTitle(xcb_connection_t *connection, xcb_window_t window)
{
    const char name[] = "_NET_WM_NAME";
    auto *atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    std::string title;
    for (xcb_atom_t property : {atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        if (property == XCB_ATOM_NONE)
            continue;
        auto *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        if (reply && xcb_get_property_value_length(reply) > 0)
            title.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                         size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
        if (!title.empty())
            break;
    }
    std::free(atom);
    return title;
}

long statusKb(pid_t pid, const char *field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

// Time the program's threads have spent on a CPU and waiting for one, from the scheduler's
// statistics, in milliseconds. Tells a slow start that computes from one that waits.
std::pair<double, double> schedulerMs(pid_t pid)
{
    double running = 0, waiting = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *folder = opendir(tasks.c_str())) {
        while (dirent *entry = readdir(folder)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            double onCpu = 0, onQueue = 0;
            if (stat >> onCpu >> onQueue) {
                running += onCpu / 1e6;
                waiting += onQueue / 1e6;
            }
        }
        closedir(folder);
    }
    return {running, waiting};
}

// Asks the program to end, and makes it end if it has not within two seconds.
void stop(pid_t child)
{
    kill(child, SIGTERM);
    for (int waited = 0; waited < 200; ++waited) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char *argv[])
{
    int settleMs = 0;
    int timeoutMs = 20000;
    bool verbose = false;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--settle" && first + 1 < argc)
            settleMs = std::atoi(argv[++first]);
        else if (arg == "--timeout" && first + 1 < argc)
            timeoutMs = std::atoi(argv[++first]);
        else if (arg == "--verbose")
            verbose = true;
        else if (arg == "--") {
            ++first;
            break;
        } else
            fail("usage: lexitab-first-paint [--settle MS] [--timeout MS] [--verbose] -- PROGRAM [ARG ...]");
    }
    if (first >= argc)
        fail("no program given");

    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        fail("cannot connect to the X display in $DISPLAY");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present)
        fail("the X server has no DAMAGE extension");
    // The server serves DAMAGE requests only to a client that has said which version it speaks.
    auto *version = xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr);
    if (!version)
        fail("DAMAGE version query failed");
    std::free(version);

    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t *error = xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        fail("cannot watch the root window's children");
    }
    if (xcb_generic_error_t *error = xcb_request_check(
            connection, xcb_damage_create_checked(connection, xcb_generate_id(connection), root,
                                                  XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES))) {
        std::free(error);
        fail("cannot create a DAMAGE object on the root window");
    }
    const uint8_t damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;

    // The child stamps the time into shared memory at the last moment before exec.
    auto *execAt = static_cast<double *>(
        mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (execAt == MAP_FAILED)
        fail("mmap failed");
    const pid_t child = fork();
    if (child < 0)
        fail("fork failed");
    if (child == 0) {
        close(xcb_get_file_descriptor(connection));
        *execAt = nowMs();
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "lexitab-first-paint: cannot run %s: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }

    std::map<xcb_window_t, Geometry> topLevels;
    xcb_window_t window = XCB_WINDOW_NONE;
    Geometry windowGeometry;
    std::optional<Coverage> coverage;
    double mapAt = 0, paintAt = 0;
    int rectangles = 0;
    const double deadline = nowMs() + timeoutMs;
    const int fd = xcb_get_file_descriptor(connection);
    while (paintAt == 0) {
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection))
                fail("lost the X connection");
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                if (WIFSIGNALED(status))
                    std::fprintf(stderr,
                                 "lexitab-first-paint: %s was killed by signal %d before its window was painted\n",
                                 argv[first], WTERMSIG(status));
                else
                    std::fprintf(stderr, "lexitab-first-paint: %s exited with code %d before its window was painted\n",
                                 argv[first], WEXITSTATUS(status));
                return 3;
            }
            const double left = deadline - nowMs();
            if (left <= 0) {
                stop(child);
                fail("timed out waiting for the first paint");
            }
            pollfd wait = {fd, POLLIN, 0};
            poll(&wait, 1, std::min(int(left) + 1, 50));
            continue;
        }
        const double at = nowMs();
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            topLevels[created->window] = {created->x, created->y, created->width, created->height};
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            auto *configured = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            topLevels[configured->window] = {configured->x, configured->y, configured->width, configured->height};
        } else if (type == XCB_DESTROY_NOTIFY) {
            topLevels.erase(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
        } else if (type == XCB_MAP_NOTIFY) {
            auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (window == XCB_WINDOW_NONE && !mapped->override_redirect && mapped->event == root) {
                window = mapped->window;
                windowGeometry = topLevels[window];
                coverage.emplace(windowGeometry);
                mapAt = at;
                if (verbose)
                    std::fprintf(stderr, "%8.3f ms  map 0x%x %dx%d+%d+%d\n", at - *execAt, window, windowGeometry.width,
                                 windowGeometry.height, windowGeometry.x, windowGeometry.y);
            }
        } else if (type == damageNotify) {
            auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            // The DAMAGE object reports the whole screen once when it is made; only drawing
            // after the map counts.
            if (verbose && window != XCB_WINDOW_NONE)
                std::fprintf(stderr, "%8.3f ms  damage %dx%d+%d+%d\n", at - *execAt, damaged->area.width,
                             damaged->area.height, damaged->area.x, damaged->area.y);
            if (window != XCB_WINDOW_NONE) {
                ++rectangles;
                coverage->add(damaged->area);
                if (coverage->complete())
                    paintAt = at;
            }
        }
        std::free(event);
    }

    const auto [cpuMs, runQueueMs] = schedulerMs(child);
    const std::string title = windowTitle(connection, window);
    // Let the program finish whatever it does after its first paint before reading its peak.
    const double settleUntil = nowMs() + settleMs;
    while (nowMs() < settleUntil) {
        pollfd wait = {fd, POLLIN, 0};
        poll(&wait, 1, std::max(1, int(settleUntil - nowMs())));
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
            std::free(event);
    }
    const long hwm = statusKb(child, "VmHWM");
    const long rss = statusKb(child, "VmRSS");
    stop(child);
    xcb_disconnect(connection);

    std::printf(
        "map_ms=%.3f paint_ms=%.3f cpu_ms=%.3f runq_ms=%.3f hwm_kb=%ld rss_kb=%ld rects=%d size=%dx%d title=%s\n",
        mapAt - *execAt, paintAt - *execAt, cpuMs, runQueueMs, hwm, rss, rectangles, windowGeometry.width,
        windowGeometry.height, title.c_str());
    return 0;
}

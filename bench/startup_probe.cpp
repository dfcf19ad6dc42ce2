// Measures the program against a floor program on an X server:
//   startup_probe compare PAIRS PROGRAM FLOOR NAME [MEMORY_MARGIN_KIB]
//     time from fork until the window shows the teal background at a fixed
//     client point, and resident memory 3 s after that, over PAIRS
//     alternating pairs, against FLOOR, called NAME; with a margin, PASS or
//     FAIL for the program's median memory over the floor's. Times swing
//     too much on a shared machine to be judged, so they are only printed.
//   startup_probe idle SECONDS PROGRAM
//     CPU time of all the program's threads over SECONDS with nothing
//     clicked, from the scheduler's per-thread accounting, PASS or FAIL
//     against the target.
//   startup_probe trainer PAIRS TRAINER CONSOLE
//     time from fork until both of the trainer's windows are painted (the
//     console's teal probe point, and the trainer window's background at
//     its corner), against the console program's first frame, over PAIRS
//     alternating pairs; PASS or FAIL for the median ratio against 1.5.
// The exit code is 1 when a target is missed.
// The design first: Xlib's macros (None among them) would otherwise rewrite
// its names.
// clang-format off
#include "design/console.h"
// clang-format on

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC
using std::chrono::duration;
using Milliseconds = duration<double, std::milli>;

constexpr double kIdleCpuTargetPercent = 0.1;
constexpr double kTrainerFirstFrameTarget = 1.5;
// The trainer window's caption, and a point of its background: inside the
// layout's margin, where no control lies.
constexpr const char* kTrainerCaption = "Дозатор — тренажёр";
constexpr int kTrainerProbeX = 3;
constexpr int kTrainerProbeY = 3;
constexpr auto kMemorySettle = std::chrono::seconds(3);
constexpr auto kWindowTimeout = std::chrono::seconds(30);
// Pixels are read this often once a window is mapped; before that the
// probe sleeps until the X server reports something, so that it takes no
// processor time from the program it measures.
constexpr auto kPixelPollPause = std::chrono::microseconds(500);
constexpr int kEventWaitMs = 5;
// A client point that shows the window background in both programs.
constexpr int kProbeX = 40;
constexpr int kProbeY = 40;
constexpr unsigned long kTeal = design::kWindow.color.Argb() & 0xFFFFFFu;

std::string Caption() {
    return std::string(static_cast<std::size_t>(design::kWindow.titleIndent), ' ') +
           std::string(design::kWindow.title);
}

// A window may go away between two requests; such errors are expected.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class XServer {
public:
    XServer() : display_(XOpenDisplay(nullptr)) {
        if (!display_) {
            std::fprintf(stderr, "startup_probe: cannot open the display\n");
            std::exit(2);
        }
        XSetErrorHandler(IgnoreXError);
        // Top-level windows are children of the root: without a window
        // manager their creation and mapping are reported here.
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    }
    ~XServer() { XCloseDisplay(display_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Forgets windows of earlier runs.
    void Reset() {
        DrainEvents();
        mapped_.clear();
    }

    // Waits for news from the X server: a short pause while a window is
    // mapped (its pixels are being watched), otherwise until an event comes
    // or kEventWaitMs pass.
    void Wait() {
        if (!mapped_.empty()) {
            std::this_thread::sleep_for(kPixelPollPause);
            return;
        }
        if (XPending(display_)) return;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, kEventWaitMs);
    }

    // The mapped top-level window with the caption whose probe point is
    // teal, once there is one.
    std::optional<Window> PaintedWindow(const std::string& caption) {
        DrainEvents();
        for (Window window : mapped_) {
            if (!HasCaption(window, caption)) continue;
            XImage* image = XGetImage(display_, window, kProbeX, kProbeY, 1, 1, AllPlanes, ZPixmap);
            if (!image) continue;
            const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
            XDestroyImage(image);
            if (pixel == kTeal) return window;
        }
        return std::nullopt;
    }

    // The mapped top-level window with the caption whose point (x, y) is
    // painted: anything but the black of the root (Xvfb -br), which an
    // unpainted window shows.
    std::optional<Window> PaintedAt(const std::string& caption, int x, int y) {
        DrainEvents();
        for (Window window : mapped_) {
            if (!HasCaption(window, caption)) continue;
            XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
            if (!image) continue;
            const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
            XDestroyImage(image);
            if (pixel != 0) return window;
        }
        return std::nullopt;
    }

    // The close request a window manager sends.
    void Close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow_);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    void DrainEvents() {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MapNotify) mapped_.insert(event.xmap.window);
            if (event.type == UnmapNotify) mapped_.erase(event.xunmap.window);
            if (event.type == DestroyNotify) mapped_.erase(event.xdestroywindow.window);
        }
    }

    bool HasCaption(Window window, const std::string& caption) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        bool match = false;
        if (XGetWindowProperty(display_, window, netWmName_, 0, 4096, False, utf8_, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            match = caption == reinterpret_cast<const char*>(data);
            XFree(data);
        }
        return match;
    }

    Display* display_;
    Atom netWmName_, utf8_, protocols_, deleteWindow_;
    std::set<Window> mapped_;
};

pid_t Start(const std::string& program) {
    std::fflush(nullptr);  // nothing buffered may be written twice
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        std::fprintf(stderr, "startup_probe: cannot run %s: %s\n", program.c_str(),
                     std::strerror(errno));
        _exit(127);
    }
    return pid;
}

bool Exited(pid_t pid, int* status) { return waitpid(pid, status, WNOHANG) == pid; }

// Asks the window to close and waits; kills the process if it stays.
void Stop(XServer& x, pid_t pid, std::optional<Window> window) {
    int status = 0;
    if (window) x.Close(*window);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (Exited(pid, &status)) {
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                std::fprintf(stderr, "startup_probe: process ended with status %d\n", status);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "startup_probe: still running after the close request; killed\n");
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long ResidentKiB(pid_t pid) {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

struct StartedWindow {
    pid_t pid;
    Window window;
    double firstFrameMs;
};

// The first frame is the console's; with `trainer`, the trainer window's
// too, whichever comes later.
std::optional<StartedWindow> StartAndWaitForFirstFrame(XServer& x, const std::string& program,
                                                       bool trainer = false) {
    x.Reset();
    const auto start = Clock::now();
    const pid_t pid = Start(program);
    std::optional<Window> console;
    bool trainerPainted = !trainer;
    while (Clock::now() - start < kWindowTimeout) {
        if (!console) console = x.PaintedWindow(Caption());
        if (!trainerPainted)
            trainerPainted =
                x.PaintedAt(kTrainerCaption, kTrainerProbeX, kTrainerProbeY).has_value();
        if (console && trainerPainted) {
            return StartedWindow{pid, *console, Milliseconds(Clock::now() - start).count()};
        }
        int status;
        if (Exited(pid, &status)) {
            std::fprintf(stderr, "startup_probe: %s ended before its window was painted\n",
                         program.c_str());
            return std::nullopt;
        }
        x.Wait();
    }
    std::fprintf(stderr, "startup_probe: no painted window from %s\n", program.c_str());
    Stop(x, pid, std::nullopt);
    return std::nullopt;
}

struct Run {
    double firstFrameMs;
    long residentKiB;
};

std::optional<Run> MeasureOnce(XServer& x, const std::string& program) {
    const auto started = StartAndWaitForFirstFrame(x, program);
    if (!started) return std::nullopt;
    std::this_thread::sleep_for(kMemorySettle);
    const long resident = ResidentKiB(started->pid);
    Stop(x, started->pid, started->window);
    return Run{started->firstFrameMs, resident};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Spread(const std::vector<double>& values, const char* format) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, format, *low, *high);
    return text;
}

// Runs the program and a floor in alternating pairs and prints the medians
// against the floor, called floorName. With a memory margin, also the
// verdict on memory, and the exit code says whether it holds.
int Startup(int pairs, const std::string& program, const std::string& bare,
            const std::string& floorName, std::optional<long> memoryMarginKiB) {
    XServer x;
    // One unmeasured run of each, so that both start from a warm page cache.
    if (!MeasureOnce(x, program) || !MeasureOnce(x, bare)) return 2;

    std::vector<double> ratios, memoryDifferences, programMs, bareMs, programKiB, bareKiB;
    std::printf("pair  program_ms  bare_ms  ratio  program_rss_kib  bare_rss_kib  diff_kib\n");
    for (int pair = 1; pair <= pairs; ++pair) {
        // The order alternates from pair to pair, so that a drift in the
        // machine's load weighs on both alike.
        std::optional<Run> ours, floor;
        if (pair % 2) {
            ours = MeasureOnce(x, program);
            floor = MeasureOnce(x, bare);
        } else {
            floor = MeasureOnce(x, bare);
            ours = MeasureOnce(x, program);
        }
        if (!ours || !floor) return 2;
        const double ratio = ours->firstFrameMs / floor->firstFrameMs;
        const long difference = ours->residentKiB - floor->residentKiB;
        std::printf("%4d  %10.1f  %7.1f  %5.3f  %15ld  %12ld  %8ld\n", pair, ours->firstFrameMs,
                    floor->firstFrameMs, ratio, ours->residentKiB, floor->residentKiB, difference);
        ratios.push_back(ratio);
        memoryDifferences.push_back(static_cast<double>(difference));
        programMs.push_back(ours->firstFrameMs);
        bareMs.push_back(floor->firstFrameMs);
        programKiB.push_back(static_cast<double>(ours->residentKiB));
        bareKiB.push_back(static_cast<double>(floor->residentKiB));
    }

    const double ratio = Median(ratios);
    const double memory = Median(memoryDifferences);
    std::printf("first frame: program median %.1f ms (%s), %s median %.1f ms (%s)\n",
                Median(programMs), Spread(programMs, "%.1f-%.1f").c_str(), floorName.c_str(),
                Median(bareMs), Spread(bareMs, "%.1f-%.1f").c_str());
    std::printf("resident 3 s later: program median %.0f KiB (%s), %s median %.0f KiB\n",
                Median(programKiB), Spread(programKiB, "%.0f-%.0f").c_str(), floorName.c_str(),
                Median(bareKiB));
    std::printf("start-up ratio: median %.3f over %d pairs (%s)\n", ratio, pairs,
                Spread(ratios, "%.3f-%.3f").c_str());
    if (!memoryMarginKiB) {
        std::printf("memory over the %s: median %.0f KiB (%s)\n", floorName.c_str(), memory,
                    Spread(memoryDifferences, "%.0f-%.0f").c_str());
        return 0;
    }
    const bool small = memory <= static_cast<double>(*memoryMarginKiB);
    std::printf("memory over the %s: median %.0f KiB (%s), target <= %ld KiB: %s\n",
                floorName.c_str(), memory, Spread(memoryDifferences, "%.0f-%.0f").c_str(),
                *memoryMarginKiB, small ? "PASS" : "FAIL");
    return small ? 0 : 1;
}

struct ThreadTime {
    std::string name;
    unsigned long long cpuNs = 0;  // schedstat: time on a CPU
    unsigned long long ticks = 0;  // stat: utime + stime, in clock ticks
};

// The name and utime + stime from a stat file of proc(5).
ThreadTime StatTime(const std::string& path) {
    ThreadTime time;
    // The name is in parentheses and may hold blanks; utime and stime are
    // the 12th and 13th fields after it.
    const std::string stat = ReadFile(path);
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return time;
    time.name = stat.substr(open + 1, close - open - 1);
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    for (int i = 0; i < 11; ++i) rest >> field;
    unsigned long long utime = 0, stime = 0;
    rest >> utime >> stime;
    time.ticks = utime + stime;
    return time;
}

// Every thread of the process, by thread id.
std::map<std::string, ThreadTime> ThreadTimes(pid_t pid) {
    std::map<std::string, ThreadTime> threads;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return threads;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = tasks + "/" + entry->d_name;
        ThreadTime time = StatTime(task + "/stat");
        std::istringstream(ReadFile(task + "/schedstat")) >> time.cpuNs;
        threads[entry->d_name] = time;
    }
    closedir(dir);
    return threads;
}

int Idle(int seconds, const std::string& program) {
    XServer x;
    const auto started = StartAndWaitForFirstFrame(x, program);
    if (!started) return 2;
    // The first paint's work is start-up, not idling.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string processStat = "/proc/" + std::to_string(started->pid) + "/stat";
    const auto before = ThreadTimes(started->pid);
    const unsigned long long processTicksBefore = StatTime(processStat).ticks;
    const auto from = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto after = ThreadTimes(started->pid);
    // The process's own figure also counts threads that ended meanwhile.
    const unsigned long long processTicks = StatTime(processStat).ticks - processTicksBefore;
    const double elapsedS = duration<double>(Clock::now() - from).count();
    Stop(x, started->pid, started->window);

    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    unsigned long long cpuNs = 0, ticks = 0;
    std::printf("thread              cpu_ms  ticks\n");
    for (const auto& [id, end] : after) {
        const auto start = before.find(id);
        const ThreadTime zero{};
        const ThreadTime& begin = start == before.end() ? zero : start->second;
        const unsigned long long threadNs = end.cpuNs - begin.cpuNs;
        const unsigned long long threadTicks = end.ticks - begin.ticks;
        std::printf("%-16s %9.3f  %5llu\n", end.name.c_str(), threadNs / 1e6, threadTicks);
        cpuNs += threadNs;
        ticks += threadTicks;
    }
    const double percent = cpuNs / 1e9 / elapsedS * 100.0;
    std::printf(
        "idle over %.1f s: %.3f ms on a CPU (utime+stime: threads %.0f ms, process %.0f "
        "ms) = %.4f %% of one core, target <= %.1f %%: %s\n",
        elapsedS, cpuNs / 1e6, ticks / tick * 1000.0, processTicks / tick * 1000.0, percent,
        kIdleCpuTargetPercent, percent <= kIdleCpuTargetPercent ? "PASS" : "FAIL");
    return percent <= kIdleCpuTargetPercent ? 0 : 1;
}

// The trainer's first frame, both windows painted, against the console
// program's, in alternating pairs.
int TrainerStartup(int pairs, const std::string& trainer, const std::string& console) {
    XServer x;
    const auto firstFrame = [&](const std::string& program, bool both) -> std::optional<double> {
        const auto started = StartAndWaitForFirstFrame(x, program, both);
        if (!started) return std::nullopt;
        Stop(x, started->pid, started->window);
        return started->firstFrameMs;
    };
    // One unmeasured run of each, for a warm page cache.
    if (!firstFrame(trainer, true) || !firstFrame(console, false)) return 2;
    std::vector<double> ratios, trainerMs, consoleMs;
    std::printf("pair  trainer_ms  console_ms  ratio\n");
    for (int pair = 1; pair <= pairs; ++pair) {
        std::optional<double> ours, theirs;
        if (pair % 2) {
            ours = firstFrame(trainer, true);
            theirs = firstFrame(console, false);
        } else {
            theirs = firstFrame(console, false);
            ours = firstFrame(trainer, true);
        }
        if (!ours || !theirs) return 2;
        std::printf("%4d  %10.1f  %10.1f  %5.3f\n", pair, *ours, *theirs, *ours / *theirs);
        ratios.push_back(*ours / *theirs);
        trainerMs.push_back(*ours);
        consoleMs.push_back(*theirs);
    }
    const double ratio = Median(ratios);
    const bool met = ratio <= kTrainerFirstFrameTarget;
    std::printf(
        "first frame, both windows: trainer median %.1f ms (%s), console median %.1f ms "
        "(%s)\n",
        Median(trainerMs), Spread(trainerMs, "%.1f-%.1f").c_str(), Median(consoleMs),
        Spread(consoleMs, "%.1f-%.1f").c_str());
    std::printf(
        "trainer against console: median ratio %.3f over %d pairs (%s), target <= %.1f: "
        "%s\n",
        ratio, pairs, Spread(ratios, "%.3f-%.3f").c_str(), kTrainerFirstFrameTarget,
        met ? "PASS" : "FAIL");
    return met ? 0 : 1;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: startup_probe compare PAIRS PROGRAM FLOOR NAME [MEMORY_MARGIN_KIB]\n"
                 "       startup_probe idle SECONDS PROGRAM\n"
                 "       startup_probe trainer PAIRS TRAINER CONSOLE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 6 || argc == 7) && std::strcmp(argv[1], "compare") == 0 &&
        std::atoi(argv[2]) > 0) {
        std::optional<long> margin;
        if (argc == 7) margin = std::atol(argv[6]);
        return Startup(std::atoi(argv[2]), argv[3], argv[4], argv[5], margin);
    }
    if (argc == 4 && std::strcmp(argv[1], "idle") == 0 && std::atoi(argv[2]) > 0)
        return Idle(std::atoi(argv[2]), argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "trainer") == 0 && std::atoi(argv[2]) > 0)
        return TrainerStartup(std::atoi(argv[2]), argv[3], argv[4]);
    return Usage();
}

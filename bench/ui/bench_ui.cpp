// Start-up, memory and CPU of a windowed program, measured from outside.
//
//   bench_ui [--runs N] <program> <baseline program>
//   bench_ui --home [--runs N] <home-window> <baseline program>
//   bench_ui --start [--idle S] [--cold | --as-is] [--runs N] <program> <baseline program>
//
// Runs on an X display (run.sh provides Xvfb and a private Secret Service).
// For each program, N times, each run in its own throw-away HOME and XDG folders:
//   map    time from spawning the process to the X server reporting its top-level
//          window titled "MorvaVPN" mapped (MapNotify on the root window; without a
//          window manager that is the moment the window becomes viewable).
//   frame  time from spawning the process to the first drawing into that window
//          (the DAMAGE extension's first report for it): the first painted frame.
//          Qt's windows have no server-drawn background, so nothing before the
//          program's own picture counts.
//   rss    VmRSS 3 s after the window is mapped.
//   cpu    utime+stime deltas from /proc/<pid>/stat as % of one core over
//          [map, map+1.3 s] (the splash), [map+3 s, map+13 s] (the login location)
//          and over 30 s after the driver unmaps the window (1 s after unmapping).
// Medians are printed with the ratio program/baseline. Every wait has a time limit;
// a program that never shows its window ends the bench with an error.
//
// --start measures map, frame and rss only (about 4 s a run instead of 45).
// --idle S waits S seconds before each start, so that every start begins on a
// machine that has been quiet for a while.
//
// Files in the page cache. A start from files the kernel has to read again is
// a different measure from a start from cached files, and which of a program's
// files are still cached depends on what ran before and on the machine (some
// virtual machines reclaim file pages that no process has mapped for a minute).
// So each timed start begins from a known state, the same for both programs:
//   default  warm: an untimed start of the same program (until its first frame)
//            right before, so its files are cached.
//   --cold   the page cache is dropped right before (root: writes
//            /proc/sys/vm/drop_caches), so both read every file again.
//   --as-is  no preparation: whatever the machine kept.
//
// --home measures the home screen while connected (home-window: the demo tunnel
// up, the connect button breathing, the figures moving each second):
//   cpu    % of one core over [map+3 s, map+13 s] (shown) and, after the driver
//          unmaps the window at map+13.2 s, over [map+14.5 s, map+24.5 s] (hidden).
//   paints what the program reports about its own repaints over the same spans
//          (MORVA_PAINT_REPORT): frames and paint events per second, and the
//          area repainted per frame (the union of that frame's paint regions)
//          against the whole window. The baseline reports none.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr const char *kTitle = "MorvaVPN";
constexpr auto kMapLimit = std::chrono::seconds(30);

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "bench_ui: %s\n", message.c_str());
    std::exit(1);
}

struct Sample {
    double mapSeconds = 0;
    double frameSeconds = 0;
    double rssMiB = 0;
    double splashCpu = 0;
    double loginCpu = 0;
    double hiddenCpu = 0;
};

// utime + stime of a process in clock ticks.
long long cpuTicks(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; fields are counted after its closing parenthesis.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        fail("cannot read /proc/" + std::to_string(pid) + "/stat (did the program exit?)");
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    // Field 3 (state) is the first after the name; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            utime = std::stoll(field);
        if (index == 15)
            stime = std::stoll(field);
    }
    return utime + stime;
}

double rssMiB(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    fail("no VmRSS for process " + std::to_string(pid));
}

double cpuPercent(long long ticks, Clock::duration span)
{
    const double seconds = std::chrono::duration_cast<Seconds>(span).count();
    return 100.0 * double(ticks) / double(sysconf(_SC_CLK_TCK)) / seconds;
}

std::optional<pid_t> windowPid(Display *display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::optional<pid_t> pid;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && count == 1 && format == 32)
        pid = pid_t(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

bool hasTitle(Display *display, Window window)
{
    XTextProperty property{};
    if (!XGetWMName(display, window, &property) || !property.value)
        return false;
    const bool same = std::strcmp(reinterpret_cast<const char *>(property.value), kTitle) == 0;
    XFree(property.value);
    return same;
}

// Waits for the next X event up to the deadline; false when the time is up.
bool nextEvent(Display *display, XEvent &event, Clock::time_point deadline)
{
    while (!XPending(display)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, int(std::min<long long>(left.count(), 100)));
    }
    XNextEvent(display, &event);
    return true;
}

// Sleeps until the given time, draining X events so the queue stays small.
void sleepUntil(Display *display, Clock::time_point when)
{
    XEvent event;
    while (nextEvent(display, event, when)) { }
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(20'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string makeScratch()
{
    std::string templ = "/tmp/bench-ui-XXXXXX";
    if (!mkdtemp(templ.data()))
        fail("mkdtemp failed");
    for (const char *sub : {"/home", "/config", "/data", "/cache"}) {
        const std::string path = templ + sub;
        if (mkdir(path.c_str(), 0700) != 0)
            fail("cannot create " + path);
    }
    return templ;
}

struct Launched {
    pid_t pid = 0;
    Window window = None;
    Clock::time_point start;
    Clock::time_point mapped;
    Clock::time_point firstFrame;
    std::string scratch;
};

// The DAMAGE extension's event base, set once in main.
int damageEventBase = 0;

// Starts `program` in a throw-away HOME and waits for its window to be mapped.
Launched launch(Display *display, const std::string &program)
{
    const std::string scratch = makeScratch();
    std::vector<std::string> env;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("HOME=", 0) && text.rfind("XDG_CONFIG_HOME=", 0) && text.rfind("XDG_DATA_HOME=", 0)
            && text.rfind("XDG_CACHE_HOME=", 0) && text.rfind("QT_QPA_PLATFORM=", 0))
            env.push_back(text);
    }
    env.push_back("HOME=" + scratch + "/home");
    env.push_back("XDG_CONFIG_HOME=" + scratch + "/config");
    env.push_back("XDG_DATA_HOME=" + scratch + "/data");
    env.push_back("XDG_CACHE_HOME=" + scratch + "/cache");
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("MORVA_PAINT_REPORT=" + scratch + "/paints.txt");
    std::vector<char *> envp;
    for (auto &text : env)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char *argv[] = {arg0.data(), nullptr};

    XSync(display, True); // Forget map events of earlier runs.
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        fail("cannot start " + program);

    // The window of this run: titled "MorvaVPN" and carrying the child's pid.
    // Every new top-level window is watched for drawing from its creation on,
    // before its title is known; the program draws only after it is mapped.
    Window window = None;
    Clock::time_point mapped;
    Clock::time_point firstFrame;
    bool painted = false;
    const auto deadline = start + kMapLimit;
    XEvent event;
    while (window == None || !painted) {
        if (!nextEvent(display, event, deadline)) {
            stop(pid);
            fail(program
                 + (window == None ? ": no window titled MorvaVPN mapped within 30 s"
                                   : ": its window was mapped but never drawn within 30 s"));
        }
        if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display)) {
            // Reports once (nothing subtracts the damage); freed with the window.
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && window == None) {
            const Window candidate = event.xmap.window;
            if (hasTitle(display, candidate) && windowPid(display, candidate) == pid) {
                window = candidate;
                mapped = Clock::now();
            }
        } else if (event.type == damageEventBase + XDamageNotify && window != None) {
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            if (damage.drawable == window) {
                firstFrame = Clock::now();
                painted = true;
            }
        }
    }
    return Launched{pid, window, start, mapped, firstFrame, scratch};
}

void finish(const Launched &launched)
{
    stop(launched.pid);
    std::error_code ignored;
    std::filesystem::remove_all(launched.scratch, ignored);
}

enum class CacheState { Warm, Cold, AsIs };

struct StartOptions {
    bool startOnly = false;
    int idleSeconds = 0;
    CacheState cache = CacheState::Warm;
};

void dropPageCache()
{
    sync();
    std::ofstream control("/proc/sys/vm/drop_caches");
    control << "1\n";
    control.flush();
    if (!control)
        fail("--cold needs root: cannot write /proc/sys/vm/drop_caches");
}

void prepareStart(Display *display, const std::string &program, const StartOptions &options)
{
    if (options.cache == CacheState::Warm)
        finish(launch(display, program));
    sleepUntil(display, Clock::now() + std::chrono::seconds(options.idleSeconds));
    if (options.cache == CacheState::Cold)
        dropPageCache();
}

Sample runOnce(Display *display, const std::string &program, const StartOptions &options)
{
    const bool startOnly = options.startOnly;
    prepareStart(display, program, options);
    const Launched launched = launch(display, program);
    const pid_t pid = launched.pid;
    const Window window = launched.window;
    const Clock::time_point start = launched.start;
    const Clock::time_point mapped = launched.mapped;

    Sample sample;
    sample.mapSeconds = std::chrono::duration_cast<Seconds>(mapped - start).count();
    sample.frameSeconds = std::chrono::duration_cast<Seconds>(launched.firstFrame - start).count();
    if (startOnly) {
        sleepUntil(display, mapped + std::chrono::seconds(3));
        sample.rssMiB = rssMiB(pid);
        finish(launched);
        return sample;
    }
    const long long atMap = cpuTicks(pid);
    sleepUntil(display, mapped + std::chrono::milliseconds(1300));
    sample.splashCpu = cpuPercent(cpuTicks(pid) - atMap, Clock::now() - mapped);

    sleepUntil(display, mapped + std::chrono::seconds(3));
    sample.rssMiB = rssMiB(pid);
    const auto loginStart = Clock::now();
    const long long atLogin = cpuTicks(pid);
    sleepUntil(display, loginStart + std::chrono::seconds(10));
    sample.loginCpu = cpuPercent(cpuTicks(pid) - atLogin, Clock::now() - loginStart);

    // Hidden the way `xdotool windowunmap` hides it.
    XUnmapWindow(display, window);
    XFlush(display);
    sleepUntil(display, Clock::now() + std::chrono::seconds(1));
    const auto hiddenStart = Clock::now();
    const long long atHidden = cpuTicks(pid);
    sleepUntil(display, hiddenStart + std::chrono::seconds(30));
    sample.hiddenCpu = cpuPercent(cpuTicks(pid) - atHidden, Clock::now() - hiddenStart);

    finish(launched);
    return sample;
}

double median(std::vector<double> values);

struct HomeSample {
    double shownCpu = 0;
    double hiddenCpu = 0;
    // From the program's own report; zero for a program that writes none.
    double framesPerSecond = 0;
    double paintsPerSecond = 0;
    double unionMeanPx = 0;
    double unionMaxPx = 0;
    double windowPx = 0;
    double hiddenPaints = 0;
    double hiddenTicking = 0; // 1 when the animation timer still ran at the hidden span's end
    std::string shownWidgets;
};

// The value after `key` in a report line; 0 when absent.
double reportField(const std::string &line, const std::string &key)
{
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        if (word == key && words >> word)
            return std::stod(word);
    }
    return 0;
}

std::string reportWord(const std::string &line, const std::string &key)
{
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        if (word == key && words >> word)
            return word;
    }
    return "-";
}

HomeSample runHomeOnce(Display *display, const std::string &program)
{
    const Launched launched = launch(display, program);
    constexpr double kSpanSeconds = 10;
    HomeSample sample;

    sleepUntil(display, launched.mapped + std::chrono::seconds(3));
    const auto shownStart = Clock::now();
    const long long atShown = cpuTicks(launched.pid);
    sleepUntil(display, launched.mapped + std::chrono::seconds(13));
    sample.shownCpu = cpuPercent(cpuTicks(launched.pid) - atShown, Clock::now() - shownStart);

    sleepUntil(display, launched.mapped + std::chrono::milliseconds(13200));
    XUnmapWindow(display, launched.window);
    XFlush(display);
    sleepUntil(display, launched.mapped + std::chrono::milliseconds(14500));
    const auto hiddenStart = Clock::now();
    const long long atHidden = cpuTicks(launched.pid);
    sleepUntil(display, launched.mapped + std::chrono::milliseconds(24500));
    sample.hiddenCpu = cpuPercent(cpuTicks(launched.pid) - atHidden, Clock::now() - hiddenStart);

    // The program writes its report at 24.5 s after it started showing.
    sleepUntil(display, launched.mapped + std::chrono::milliseconds(25500));
    std::ifstream report(launched.scratch + "/paints.txt");
    std::string line;
    while (std::getline(report, line)) {
        if (line.rfind("shown ", 0) == 0) {
            sample.framesPerSecond = reportField(line, "frames") / kSpanSeconds;
            sample.paintsPerSecond = reportField(line, "paints") / kSpanSeconds;
            sample.unionMeanPx = reportField(line, "union_mean_px");
            sample.unionMaxPx = reportField(line, "union_max_px");
            sample.windowPx = reportField(line, "window_px");
            sample.shownWidgets = reportWord(line, "widgets");
        } else if (line.rfind("hidden ", 0) == 0) {
            sample.hiddenPaints = reportField(line, "paints");
            sample.hiddenTicking = reportField(line, "ticking");
        }
    }
    finish(launched);
    return sample;
}

int runHome(Display *display, const std::vector<std::string> &programs, int runs)
{
    std::vector<std::vector<HomeSample>> results(2);
    for (int run = 0; run < runs; ++run) {
        for (size_t which = 0; which < 2; ++which) {
            const HomeSample sample = runHomeOnce(display, programs[which]);
            std::printf("run %d %-9s cpu shown %5.2f %%  hidden %5.2f %%  frames %5.1f/s  paints %5.1f/s  "
                        "area/frame mean %7.0f px max %7.0f px  hidden paints %.0f ticking %.0f\n",
                        run + 1, which ? "baseline" : "home", sample.shownCpu, sample.hiddenCpu, sample.framesPerSecond,
                        sample.paintsPerSecond, sample.unionMeanPx, sample.unionMaxPx, sample.hiddenPaints,
                        sample.hiddenTicking);
            if (which == 0)
                std::printf("      painted widgets (shown span): %s\n", sample.shownWidgets.c_str());
            std::fflush(stdout);
            results[which].push_back(sample);
        }
    }

    struct Row {
        const char *name;
        double HomeSample::*field;
        const char *unit;
    };
    const Row rows[] = {
        {"CPU, connected (10 s)", &HomeSample::shownCpu, "%"},
        {"CPU, hidden (10 s)", &HomeSample::hiddenCpu, "%"},
        {"frames per second", &HomeSample::framesPerSecond, ""},
        {"paint events per second", &HomeSample::paintsPerSecond, ""},
        {"area per frame, mean", &HomeSample::unionMeanPx, "px"},
        {"area per frame, max", &HomeSample::unionMaxPx, "px"},
        {"paints while hidden", &HomeSample::hiddenPaints, ""},
    };
    std::printf("\nmedian of %d runs          %12s %12s %8s\n", runs, "home", "bare window", "ratio");
    for (const Row &row : rows) {
        std::vector<double> program;
        std::vector<double> baseline;
        for (const HomeSample &sample : results[0])
            program.push_back(sample.*row.field);
        for (const HomeSample &sample : results[1])
            baseline.push_back(sample.*row.field);
        const double p = median(program);
        const double b = median(baseline);
        char ratio[32] = "-";
        if (b > 0)
            std::snprintf(ratio, sizeof ratio, "%.2fx", p / b);
        std::printf("%-26s %9.2f %-3s %8.2f %-3s %8s\n", row.name, p, row.unit, b, row.unit, ratio);
    }
    std::vector<double> window;
    std::vector<double> mean;
    for (const HomeSample &sample : results[0]) {
        window.push_back(sample.windowPx);
        mean.push_back(sample.unionMeanPx);
    }
    const double windowPx = median(window);
    if (windowPx > 0)
        std::printf("area per frame, mean, as a share of the window (%.0f px): %.2f %%\n", windowPx,
                    100.0 * median(mean) / windowPx);
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <typename Field> double medianOf(const std::vector<Sample> &samples, Field field)
{
    std::vector<double> values;
    for (const auto &sample : samples)
        values.push_back(sample.*field);
    return median(values);
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 3;
    bool home = false;
    StartOptions options;
    std::vector<std::string> programs;
    for (int index = 1; index < argc; ++index) {
        const std::string arg = argv[index];
        if (arg == "--runs" && index + 1 < argc)
            runs = std::max(1, std::atoi(argv[++index]));
        else if (arg == "--home")
            home = true;
        else if (arg == "--start")
            options.startOnly = true;
        else if (arg == "--idle" && index + 1 < argc)
            options.idleSeconds = std::max(0, std::atoi(argv[++index]));
        else if (arg == "--cold")
            options.cache = CacheState::Cold;
        else if (arg == "--as-is")
            options.cache = CacheState::AsIs;
        else
            programs.push_back(arg);
    }
    if (programs.size() != 2)
        fail(
            "usage: bench_ui [--home | --start] [--idle S] [--cold | --as-is] [--runs N] <program> <baseline program>");

    if (home && (options.cache != CacheState::Warm || options.idleSeconds > 0))
        fail("--cold, --as-is and --idle apply to start-up runs, not to --home");

    Display *display = XOpenDisplay(nullptr);
    if (!display)
        fail("cannot open the X display (run under Xvfb: bench/ui/run.sh)");
    int damageErrorBase = 0;
    if (!XDamageQueryExtension(display, &damageEventBase, &damageErrorBase))
        fail("the X server has no DAMAGE extension");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    if (home) {
        const int status = runHome(display, programs, runs);
        XCloseDisplay(display);
        return status;
    }

    std::vector<std::vector<Sample>> results(2);
    for (int run = 0; run < runs; ++run) {
        for (size_t which = 0; which < 2; ++which) {
            const Sample sample = runOnce(display, programs[which], options);
            std::printf("run %d %-12s map %6.1f ms  frame %6.1f ms  rss %6.1f MiB", run + 1,
                        which ? "baseline" : "program", sample.mapSeconds * 1000, sample.frameSeconds * 1000,
                        sample.rssMiB);
            if (!options.startOnly)
                std::printf("  cpu splash %5.1f %%  login %5.2f %%  hidden %5.2f %%", sample.splashCpu, sample.loginCpu,
                            sample.hiddenCpu);
            std::printf("\n");
            std::fflush(stdout);
            results[which].push_back(sample);
        }
    }

    struct Row {
        const char *name;
        double Sample::*field;
        double scale;
        const char *unit;
        const char *target;
        bool cpu = false;
    };
    const Row rows[] = {
        {"start to window mapped", &Sample::mapSeconds, 1000, "ms", ""},
        {"start to first frame", &Sample::frameSeconds, 1000, "ms", "ratio <= 1.3"},
        {"VmRSS, mapped + 3 s", &Sample::rssMiB, 1, "MiB", "ratio <= 1.6"},
        {"CPU, splash (1.3 s)", &Sample::splashCpu, 1, "%", "", true},
        {"CPU, login (10 s)", &Sample::loginCpu, 1, "%", "", true},
        {"CPU, hidden (30 s)", &Sample::hiddenCpu, 1, "%", "program 0.0 %", true},
    };
    const char *cacheNames[]
        = {"warm (each after an untimed start)", "cold (page cache dropped before each)", "as the machine left them"};
    std::printf("\nstarts: %s\n", cacheNames[static_cast<int>(options.cache)]);
    std::printf("\nmedian of %d runs       %12s %12s %8s   target\n", runs, "MorvaVPN", "bare window", "ratio");
    for (const Row &row : rows) {
        if (row.cpu && options.startOnly)
            continue;
        const double program = medianOf(results[0], row.field) * row.scale;
        const double baseline = medianOf(results[1], row.field) * row.scale;
        char ratio[32] = "-";
        if (baseline > 0)
            std::snprintf(ratio, sizeof ratio, "%.2fx", program / baseline);
        std::printf("%-24s %9.2f %-3s %8.2f %-3s %8s   %s\n", row.name, program, row.unit, baseline, row.unit, ratio,
                    row.target);
    }
    XCloseDisplay(display);
    return 0;
}

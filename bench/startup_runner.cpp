// Start-up time: from just before a program is started to its first presented
// frame, for the game and the floor, run alternately so that both see the
// same machine.
//
//   quillet_bench_startup RUNS PROBE_LIBRARY GAME FLOOR [PLAIN]
//   quillet_bench_startup --phases PHASES_PROBE_LIBRARY PROGRAM [RUNS]
//
// PLAIN is the game's start-up with nothing of ours around it
// (plain_start.cpp). Each run starts the program with the first-swap probe
// preloaded; the probe
// writes the monotonic time right after the first SDL_GL_SwapWindow returns
// and ends the process. One warm-up run of each is not counted (it fills the
// file cache). Prints one line per program: "startup NAME median_ms min_ms
// max_ms cpu_median_ms", where the last is the median of the process's own
// user + system time up to its first frame (steadier than the wall clock on a
// busy machine; the X server's share is in neither). The program's standard
// output goes to /dev/null. Exits 1 when a run reports no frame.
//
// With --phases it starts the program RUNS times (default 1) with the phases
// probe preloaded instead, which prints the start-up's timeline on standard
// error, counted from just before the process was started, and prints each
// mark's median over the runs with its range, in the order of the medians.
// One run is one sample of a noisy machine; the median of several is what a
// phase costs.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int PROBE_FD = 9;

long long monotonic_ns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000ll + now.tv_nsec;
}

struct Run {
    double wall_ms;  // negative when no frame was reported
    double cpu_ms;
};

Run one_run(const char* program) {
    int fds[2];
    if (pipe(fds) != 0) return Run{-1.0, 0.0};
    const long long start = monotonic_ns();
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], PROBE_FD);
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, 1);
        execl(program, program, (char*)nullptr);
        _exit(127);
    }
    close(fds[1]);
    char line[64] = {};
    ssize_t got = 0;
    for (;;) {
        ssize_t n = read(fds[0], line + got, sizeof line - 1 - (size_t)got);
        if (n <= 0) break;
        got += n;
    }
    close(fds[0]);
    int status = 0;
    rusage usage = {};
    wait4(child, &status, 0, &usage);
    double cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    if (got <= 0) return Run{-1.0, cpu_ms};
    return Run{(double)(atoll(line) - start) / 1e6, cpu_ms};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

}  // namespace

// One run with the phases probe: its timeline, as (mark, ms) in the order
// printed. A mark seen again in the run (three uploads of 64 x 64) is
// numbered, so that runs line up mark by mark.
std::vector<std::pair<std::string, double>> phases_of_one_run(const char* program) {
    std::vector<std::pair<std::string, double>> marks;
    int fds[2];
    if (pipe(fds) != 0) return marks;
    char start[32];
    snprintf(start, sizeof start, "%lld", monotonic_ns());
    setenv("QUILLET_PHASES_T0", start, 1);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, 1);
        execl(program, program, (char*)nullptr);
        _exit(127);
    }
    close(fds[1]);
    FILE* timeline = fdopen(fds[0], "r");
    std::map<std::string, int> seen;
    char line[512];
    while (timeline && fgets(line, sizeof line, timeline)) {
        double ms = 0.0;
        int used = 0;
        if (sscanf(line, " %lf ms  %n", &ms, &used) != 1 || used == 0) continue;
        std::string mark(line + used);
        while (!mark.empty() && mark.back() == '\n') mark.pop_back();
        int n = ++seen[mark];
        if (n > 1) mark += " #" + std::to_string(n);
        marks.emplace_back(mark, ms);
    }
    if (timeline) fclose(timeline);
    int status = 0;
    waitpid(child, &status, 0);
    return marks;
}

int print_phases(const char* probe, const char* program, int runs) {
    setenv("LD_PRELOAD", probe, 1);
    std::map<std::string, std::vector<double>> times;
    for (int run = 0; run < runs; ++run) {
        for (const auto& mark : phases_of_one_run(program)) times[mark.first].push_back(mark.second);
    }
    if (times.empty()) return 1;
    std::vector<std::pair<double, std::string>> order;
    for (const auto& mark : times) order.emplace_back(median(mark.second), mark.first);
    std::sort(order.begin(), order.end());
    for (const auto& mark : order) {
        const std::vector<double>& t = times[mark.second];
        printf("%9.1f ms  %s", mark.first, mark.second.c_str());
        if (runs > 1)
            printf("  (%.1f to %.1f, %zu of %d runs)", *std::min_element(t.begin(), t.end()),
                   *std::max_element(t.begin(), t.end()), t.size(), runs);
        printf("\n");
    }
    return 0;
}

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && strcmp(argv[1], "--phases") == 0)
        return print_phases(argv[2], argv[3], argc == 5 ? std::max(1, atoi(argv[4])) : 1);
    if (argc != 5 && argc != 6) {
        fprintf(stderr,
                "usage: %s RUNS PROBE_LIBRARY GAME FLOOR [PLAIN]\n       %s --phases PROBE_LIBRARY PROGRAM "
                "[RUNS]\n",
                argv[0], argv[0]);
        return 2;
    }
    const int runs = atoi(argv[1]);
    setenv("LD_PRELOAD", argv[2], 1);
    char fd_text[8];
    snprintf(fd_text, sizeof fd_text, "%d", PROBE_FD);
    setenv("QUILLET_FIRST_SWAP_FD", fd_text, 1);

    const char* names[3] = {"quillet", "floor", "plain"};
    const char* programs[3] = {argv[3], argv[4], argc == 6 ? argv[5] : nullptr};
    const int count = argc - 3;
    std::vector<double> times[3];
    std::vector<double> cpu_times[3];
    for (int warm = 0; warm < count; ++warm) one_run(programs[warm]);
    for (int run = 0; run < runs; ++run) {
        for (int p = 0; p < count; ++p) {
            Run r = one_run(programs[p]);
            if (r.wall_ms < 0.0) {
                fprintf(stderr, "startup: %s showed no frame\n", programs[p]);
                return 1;
            }
            times[p].push_back(r.wall_ms);
            cpu_times[p].push_back(r.cpu_ms);
        }
    }
    for (int p = 0; p < count; ++p) {
        printf("startup %s %.2f %.2f %.2f %.2f\n", names[p], median(times[p]),
               *std::min_element(times[p].begin(), times[p].end()),
               *std::max_element(times[p].begin(), times[p].end()), median(cpu_times[p]));
    }
    return 0;
}

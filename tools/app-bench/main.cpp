// Whole-process timings of the game, off screen:
//
//   app-bench [PIBO] [--runs N]
//
// "start to first frame": the wall time of pibo run for one frame, start-up
// and shut-down included (an upper bound), best and median of N runs.
// "idle CPU": the processor time of the first screen per second of wall time,
// from a run of 300 frames less a run of one.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Starts the game as a child process, several times for one frame and then once for 300, and
// prints figures drawn from the wall and processor time of those runs. Each run goes through
// runFrames, which prepares the environment, waits for the child and fills a Run. A failed
// one-frame run ends the program with status 1. POSIX leaves it to the program to declare environ.
extern char** environ;

namespace {

struct Run
{
    double wall = 0;
    double cpu = 0;
    bool ok = false;
};

// The monotonic clock is not moved by changes to the system time, so differences between two calls
// are real durations.
double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

Run runFrames(const std::string& pibo, int frames)
{
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                    "PIBO_EXIT_AFTER_FRAMES=" + std::to_string(frames)};
    for (char** e = environ; *e != nullptr; ++e) {
        // Inherited SDL_ and PIBO_ settings are dropped, so they neither clash with the three set
        // above nor alter the timing.
        if (std::strncmp(*e, "SDL_", 4) != 0 && std::strncmp(*e, "PIBO_", 5) != 0) {
            env.push_back(*e);
        }
    }
    std::vector<char*> envp;
    // Taken only once env is complete: a later push_back could move the strings and leave these
    // pointers dangling.
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::string program = pibo;
    char* argv[] = {&program[0], nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    Run run;
    const double start = now();
    pid_t child = 0;
    // When the spawn fails, ok is still false and the times are zero.
    if (posix_spawn(&child, pibo.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child alone, where getrusage would add up all children so
    // far.
    wait4(child, &status, 0, &usage);
    run.wall = now() - start;
    run.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
              usage.ru_stime.tv_usec * 1e-6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    std::string pibo;
    int runs = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            pibo = argv[i];
        }
    }
    if (pibo.empty()) {
        char self[4096] = {};
        // readlink writes no terminating zero, so the length n decides how much is used:
        // /b/tools/app-bench/app-bench leads to /b/app/pibo.
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string here(self, n > 0 ? size_t(n) : 0);
        pibo = here.substr(0, here.rfind("/tools/")) + "/app/pibo";
    }
    std::vector<double> firstFrame;
    Run one;
    for (int i = 0; i < runs; ++i) {
        // The last one-frame run stays in one and serves as the baseline for the idle figure.
        one = runFrames(pibo, 1);
        if (!one.ok) {
            std::fprintf(stderr, "app-bench: %s did not run cleanly\n", pibo.c_str());
            return 1;
        }
        firstFrame.push_back(one.wall);
    }
    std::sort(firstFrame.begin(), firstFrame.end());
    const Run idle = runFrames(pibo, 300);
    // Subtracting the short run cancels start-up and shut-down and leaves 299 frames: 0.9 s less
    // 0.7 s of processor time over 5.5 s less 0.5 s of wall time gives 0.04, printed as 4.0%.
    const double idleCpu = (idle.cpu - one.cpu) / (idle.wall - one.wall);
    // Needs the sorted list. With an even count the median is the upper of the middle two, the
    // sixth of ten.
    std::printf("start to first frame: best %.3f s, median %.3f s (goal < 0.5 s)\n",
                firstFrame.front(), firstFrame[firstFrame.size() / 2]);
    std::printf("idle CPU of the first screen: %.1f%% of a core over %.2f s (goal < 5%%)\n",
                100.0 * idleCpu, idle.wall - one.wall);
    return 0;
}

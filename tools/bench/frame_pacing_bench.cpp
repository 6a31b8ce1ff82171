// Frame pacing of the director running an empty scene in a hidden 960x640
// window, driven by the window shell's frame timer: 600 frames at 1/60 s,
// then 40 paused frames at 0.25 s. Counters: mean, 99th percentile and
// worst interval between main-loop calls (ms) and the process's CPU use over
// the run (% of one core). Run headless with SDL_VIDEODRIVER=offscreen.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/platform/SGApplication.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"

namespace {

double now(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class BenchApplication : public sg::SGApplication
{
public:
    bool applicationDidFinishLaunching() override
    {
        sg::SGDirector* director = sg::SGDirector::sharedDirector();
        director->setOpenGLView(sg::SGEGLView::sharedOpenGLView());
        director->runWithScene(sg::SGScene::create());
        if (paused) {
            director->pause();
        }
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    bool paused = false;
};

void runFrames(benchmark::State& state, bool paused, size_t frames)
{
    for (auto _ : state) {
        sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
        if (!shell->openWindow("pacing", 960, 640, true)) {
            state.SkipWithError("no window");
            return;
        }
        BenchApplication application;
        application.paused = paused;
        application.run();

        // Time each main-loop call, then let the director end itself.
        std::vector<double> ticks;
        ticks.reserve(frames + 1);
        shell->startMainLoop([&] {
            ticks.push_back(now(CLOCK_MONOTONIC));
            if (ticks.size() == frames + 1) {
                sg::SGDirector::sharedDirector()->end();
            }
            sg::SGDirector::sharedDirector()->mainLoop();
        });
        const double cpu0 = now(CLOCK_PROCESS_CPUTIME_ID), wall0 = now(CLOCK_MONOTONIC);
        shell->run();
        const double cpu = now(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        const double wall = now(CLOCK_MONOTONIC) - wall0;

        std::vector<double> intervals;
        double sum = 0;
        for (size_t i = 1; i < ticks.size(); ++i) {
            intervals.push_back(ticks[i] - ticks[i - 1]);
            sum += intervals.back();
        }
        std::sort(intervals.begin(), intervals.end());
        const double worst = intervals.back();
        const double p99 = intervals[intervals.size() * 99 / 100];
        const double count = static_cast<double>(intervals.size());
        state.counters["frames"] = count;
        state.counters["target_ms"] = shell->getFrameInterval() * 1e3;
        state.counters["mean_ms"] = sum / count * 1e3;
        state.counters["worst_ms"] = worst * 1e3;
        state.counters["p99_ms"] = p99 * 1e3;
        state.counters["cpu_percent"] = cpu / wall * 100.0;
    }
}

void BM_EmptySceneFramePacing(benchmark::State& state)
{
    runFrames(state, false, 600);
}
void BM_PausedEmptySceneFramePacing(benchmark::State& state)
{
    runFrames(state, true, 40);
}

} // namespace

BENCHMARK(BM_EmptySceneFramePacing)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PausedEmptySceneFramePacing)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

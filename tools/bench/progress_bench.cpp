// The saved progress over catalogues of 4 to 3,000 worlds of four stages: a look-up of the
// current stage's strings (flat whatever the size), a walk (its length), a write (the
// store writes every key at each flush, so its size) and the whole of a session over a
// 3,000-world catalogue: loading it, the first use (a reset), a walk, and per world the
// calls that start a stage.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGUserDefault.h"
#include "game/user/user.h"

namespace {

sg::SGDictionary* makeCatalogue(int worlds)
{
    auto* properties = new sg::SGDictionary();
    sg::SGArray* list = sg::SGArray::create();
    for (int w = 1; w <= worlds; ++w) {
        sg::SGDictionary* world = sg::SGDictionary::create();
        world->setObject(sg::SGString::createWithFormat("World %d", w), "name");
        world->setObject(sg::SGString::create("10"), "badges");
        sg::SGArray* stages = sg::SGArray::create();
        for (int s = 1; s <= 4; ++s) {
            sg::SGDictionary* stage = sg::SGDictionary::create();
            stage->setObject(sg::SGString::createWithFormat("stage_%d_%d.plist", w, s), "filename");
            stage->setObject(sg::SGString::createWithFormat("/Music/stage_%d", s), "background");
            stage->setObject(sg::SGString::createWithFormat("Stage %d", s), "name");
            stage->setObject(sg::SGString::create("90"), "time");
            sg::SGDictionary* notices = sg::SGDictionary::create();
            notices->setObject(sg::SGString::create("Press space"), "jump");
            stage->setObject(notices, "notices");
            stages->addObject(stage);
        }
        world->setObject(stages, "stages");
        list->addObject(world);
    }
    properties->setObject(list, "worlds");
    return properties;
}

// A home of its own for the store, a catalogue of `worlds` worlds as the source, and the
// saved progress made on it (its first use resets the store).
class Session
{
public:
    explicit Session(int worlds)
        : m_home("/tmp/pibo-progress-bench-" + std::to_string(::getpid()))
    {
        std::filesystem::remove_all(m_home);
        std::filesystem::create_directories(m_home + "/data");
        std::filesystem::create_directories(m_home + "/cache");
        setenv("XDG_DATA_HOME", (m_home + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_home + "/cache").c_str(), 1);
        sg::SGUserDefault::purgeSharedUserDefault();
        sg::SGPoolManager::sharedPoolManager()->push();
        m_catalogue = makeCatalogue(worlds);
        sg::SGDictionary* catalogue = m_catalogue;
        pibo::user::setCatalogueSource([catalogue] { return catalogue; });
        m_user = new pibo::user();
    }
    ~Session()
    {
        delete m_user;
        pibo::user::setCatalogueSource(nullptr);
        m_catalogue->release();
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGUserDefault::purgeSharedUserDefault();
        std::filesystem::remove_all(m_home);
    }
    pibo::user& progress() { return *m_user; }

private:
    std::string m_home;
    sg::SGDictionary* m_catalogue = nullptr;
    pibo::user* m_user = nullptr;
};

struct Count : pibo::user::visitor
{
    void onStage(const pibo::user::stage_record& r) override { score += r.score; }
    unsigned int score = 0;
};

void BM_ProgressLookUp(benchmark::State& state)
{
    Session session(int(state.range(0)));
    pibo::user& progress = session.progress();
    progress.setWorld(1);
    progress.setStage(102);
    std::size_t sink = 0;
    for (auto _ : state)
        sink += progress.getFilename().size() + progress.getBackground().size() +
                progress.getNotice("jump").size();
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ProgressLookUp)->Arg(4)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_ProgressWalk(benchmark::State& state)
{
    Session session(int(state.range(0)));
    for (auto _ : state) {
        Count count;
        session.progress().visit(count);
        benchmark::DoNotOptimize(count.score);
    }
}
BENCHMARK(BM_ProgressWalk)->Arg(4)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// One write and its flush, with the store holding the keys of every stage walked.
void BM_ProgressWrite(benchmark::State& state)
{
    Session session(int(state.range(0)));
    unsigned int stage = 101;
    for (auto _ : state)
        session.progress().setStage(stage ^= 1u);
}
BENCHMARK(BM_ProgressWrite)->Arg(4)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// The catalogue loaded, the store reset, one walk and, per world, the look-ups of starting
// its first stage; with range(1) also the two writes that choose the world and the stage.
void BM_ProgressSession(benchmark::State& state)
{
    const int worlds = int(state.range(0));
    const bool writes = state.range(1) != 0;
    for (auto _ : state) {
        Session session(worlds);
        pibo::user& progress = session.progress();
        Count count;
        progress.visit(count);
        std::size_t sink = count.score;
        for (int w = 1; w <= worlds; ++w) {
            if (writes) {
                progress.setWorld(unsigned(w));
                progress.setStage(unsigned(w) * 100 + 1);
            }
            sink += progress.getFilename().size() + progress.getBackground().size() +
                    progress.getNotice("jump").size();
        }
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(BM_ProgressSession)
    ->Args({4, 0})
    ->Args({3000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);
// Two flushes a world: about a minute, nearly all of it writing the store.
BENCHMARK(BM_ProgressSession)->Args({3000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// One frame of the director's main loop over a tree of nodes, each with one running action
// and a scheduled update, with no GL view: scheduler, action manager, transforms and visit.
// Beside it the visit alone over a tree of the same shape, at 1,000 and 100,000 nodes: its
// cost per node should stay about flat as the tree outgrows the caches.

#include <benchmark/benchmark.h>

#include <sys/time.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/actions/SGAction.h"
#include "engine/base/SGArray.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNode.h"
#include "engine/scene/SGScene.h"

using namespace sg;

namespace {

// Turns its target a little every frame and never ends, so every transform is recomputed.
class Spin : public SGAction
{
public:
    void step(float dt) override { m_pTarget->setRotation(m_pTarget->getRotation() + 30 * dt); }
    bool isDone() override { return false; }
};

// Drifts sideways in its own update.
class Drifter : public SGNode
{
public:
    void update(float dt) override
    {
        SGNode::update(dt);
        setPositionX(getPositionX() + dt);
    }
};

Drifter* addDrifter(SGNode* parent, int i)
{
    Drifter* node = new Drifter();
    node->setContentSize(SGSize(16, 16));
    node->setAnchorPoint(SGPoint(0.5f, 0.5f));
    node->setPosition(SGPoint(float(i % 480), float(i % 320)));
    parent->addChild(node, i % 3 - 1);
    node->release();
    Spin* spin = new Spin();
    node->runAction(spin);
    spin->release();
    node->scheduleUpdate();
    return node;
}

// Time per node, in seconds (printed with its unit prefix: 80n is 80 ns).
benchmark::Counter perNode(int count)
{
    return benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

void BM_NodeTreeFrame(benchmark::State& state)
{
    const int count = int(state.range(0));
    SGDirector* director = SGDirector::sharedDirector();
    struct timeval now = {1000, 0};
    director->setClock([&now](struct timeval* tv) { *tv = now; });

    // Groups of a hundred: one parent with 99 children each.
    SGScene* scene = SGScene::create();
    for (int made = 0; made < count;) {
        Drifter* group = addDrifter(scene, made++);
        for (int j = 0; j < 99 && made < count; ++j)
            addDrifter(group, made++);
    }
    director->runWithScene(scene);
    director->mainLoop();

    for (auto _ : state) {
        now.tv_usec += 16667;
        if (now.tv_usec >= 1000000) {
            now.tv_usec -= 1000000;
            now.tv_sec += 1;
        }
        director->mainLoop();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_node"] = perNode(count);

    director->end();
    director->mainLoop();
}

// The visit alone over groups of a hundred plain nodes, the same shape as the frame's tree.
// Moving: every node turns between visits (untimed), so every transform is recomputed.
void BM_NodeTreeVisit(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool moving = state.range(1) != 0;
    SGNode* root = new SGNode();
    std::vector<SGNode*> nodes;
    nodes.reserve(size_t(count));
    auto add = [&nodes](SGNode* parent, int i) {
        SGNode* node = new SGNode();
        node->setContentSize(SGSize(16, 16));
        node->setAnchorPoint(SGPoint(0.5f, 0.5f));
        node->setPosition(SGPoint(float(i % 480), float(i % 320)));
        node->setRotation(float(i % 360));
        parent->addChild(node, i % 3 - 1);
        node->release();
        nodes.push_back(node);
        return node;
    };
    for (int made = 0; made < count;) {
        SGNode* group = add(root, made++);
        for (int j = 0; j < 99 && made < count; ++j)
            add(group, made++);
    }
    root->visit();
    for (auto _ : state) {
        if (moving) {
            state.PauseTiming();
            for (SGNode* node : nodes)
                node->setRotation(node->getRotation() + 0.5f);
            state.ResumeTiming();
        }
        root->visit();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_node"] = perNode(count);
    root->release();
}

// A parent whose children can be put back in their order of addition between runs.
class SortProbe : public SGNode
{
public:
    static bool before(SGNode* x, SGNode* y)
    {
        auto* a = static_cast<SortProbe*>(x);
        auto* b = static_cast<SortProbe*>(y);
        return a->m_nZOrder < b->m_nZOrder ||
               (a->m_nZOrder == b->m_nZOrder && a->m_uOrderOfArrival < b->m_uOrderOfArrival);
    }
    void restore(const std::vector<SGObject*>& order)
    {
        std::memcpy(m_pChildren->data->arr, order.data(), order.size() * sizeof(SGObject*));
        m_bReorderChildDirty = true;
    }
};

enum class Layout { MixedZ, Descending, Sorted };

// Children added with z = i % 3 - 1 (or in descending z, or already in order), as a level or
// tile layer adds them, then the first sort before their first visit.
SortProbe* makeSortParent(int count, Layout layout, std::vector<SGObject*>& order)
{
    SortProbe* parent = new SortProbe();
    for (int i = 0; i < count; ++i) {
        SortProbe* child = new SortProbe();
        const int z = layout == Layout::MixedZ ? i % 3 - 1
                      : layout == Layout::Descending ? count - i
                                                      : i * 3 / count - 1;
        parent->addChild(child, z);
        child->release();
    }
    order.assign(parent->getChildren()->begin(), parent->getChildren()->end());
    return parent;
}

void BM_ChildrenFirstSort(benchmark::State& state, Layout layout)
{
    std::vector<SGObject*> order;
    SortProbe* parent = makeSortParent(int(state.range(0)), layout, order);
    for (auto _ : state) {
        state.PauseTiming();
        parent->restore(order);
        state.ResumeTiming();
        parent->sortAllChildren();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    parent->release();
}

// The same pointers through std::stable_sort with the same order: the reference.
void BM_StdStableSort(benchmark::State& state, Layout layout)
{
    std::vector<SGObject*> order;
    SortProbe* parent = makeSortParent(int(state.range(0)), layout, order);
    std::vector<SGNode*> items;
    for (auto _ : state) {
        state.PauseTiming();
        items.clear();
        for (SGObject* o : order)
            items.push_back(static_cast<SGNode*>(o));
        state.ResumeTiming();
        std::stable_sort(items.begin(), items.end(), SortProbe::before);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    parent->release();
}

} // namespace

BENCHMARK_CAPTURE(BM_ChildrenFirstSort, mixed_z, Layout::MixedZ)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StdStableSort, mixed_z, Layout::MixedZ)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChildrenFirstSort, descending, Layout::Descending)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StdStableSort, descending, Layout::Descending)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ChildrenFirstSort, sorted, Layout::Sorted)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StdStableSort, sorted, Layout::Sorted)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_NodeTreeVisit)
    ->ArgsProduct({{1000, 100000}, {0, 1}})
    ->ArgNames({"nodes", "moving"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_NodeTreeFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);

// One frame of the director's main loop over a tree of nodes, each with one running action
// and a scheduled update, with no GL view: scheduler, action manager, transforms and visit.

#include <benchmark/benchmark.h>

#include <sys/time.h>

#include "engine/actions/SGAction.h"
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

    director->end();
    director->mainLoop();
}

} // namespace

BENCHMARK(BM_NodeTreeFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);

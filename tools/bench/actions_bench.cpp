// 10,000 sprites or nodes, each running a repeat-forever sequence of a move, a rotate and an
// eased scale. BM_ActionsStep steps the action manager alone over sprites, 1,000 frames per
// iteration, with no GL: its "ms_per_frame" counter is what the actions cost.
// BM_ActionsDirectorFrame runs whole director frames over plain nodes in the tree shape of the
// node-tree benchmark (BM_NodeTreeFrame), whose nodes run one trivial action each; the
// difference between the two is what these actions add to a frame.

#include <benchmark/benchmark.h>

#include <sys/time.h>

#include <vector>

#include "engine/actions/SGActionEase.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGMoveActions.h"
#include "engine/actions/SGTransformActions.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/sprites/SGSprite.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNode.h"
#include "engine/scene/SGScene.h"

using namespace sg;

namespace {

constexpr int kFrames = 1000;
constexpr float kFrameTime = 1.0f / 60;

// Durations vary so the nodes are not all in the same part of the loop.
SGAction* makeLoop(int i)
{
    const float d = 0.5f + static_cast<float>(i % 7) * 0.1f;
    SGFiniteTimeAction* move = SGMoveBy::create(d, SGPoint(40, 20));
    SGFiniteTimeAction* rotate = SGRotateBy::create(d, 90);
    SGFiniteTimeAction* scale = SGEaseInOut::create(SGScaleBy::create(d, 1.5f), 2.0f);
    return SGRepeatForever::create(SGSequence::create(move, rotate, scale, nullptr));
}

SGNode* makeNode(int i)
{
    SGNode* node = new SGNode();
    node->init();
    node->setContentSize(SGSize(16, 16));
    node->setAnchorPoint(SGPoint(0.5f, 0.5f));
    node->setPosition(SGPoint(static_cast<float>(i % 480), static_cast<float>(i % 320)));
    return node;
}

void BM_ActionsStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    SGPoolManager::sharedPoolManager()->push();
    SGActionManager* manager = new SGActionManager();
    std::vector<SGSprite*> nodes;
    nodes.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Constructed only: initialising a sprite loads the shader programs, which needs GL.
        SGSprite* sprite = new SGSprite();
        sprite->setPosition(SGPoint(static_cast<float>(i % 480), static_cast<float>(i % 320)));
        manager->addAction(makeLoop(i), sprite, false);
        nodes.push_back(sprite);
    }
    SGPoolManager::sharedPoolManager()->pop();

    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            manager->update(kFrameTime);
        }
    }
    state.counters["ms_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames * 1e-3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kFrames * count);

    manager->release();
    for (SGSprite* sprite : nodes) {
        sprite->release();
    }
}

void BM_ActionsDirectorFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    SGDirector* director = SGDirector::sharedDirector();
    struct timeval now = {1000, 0};
    director->setClock([&now](struct timeval* tv) { *tv = now; });

    // Groups of a hundred: one parent with 99 children each, as in the node-tree benchmark.
    SGScene* scene = SGScene::create();
    SGNode* group = nullptr;
    for (int i = 0; i < count; ++i) {
        SGNode* node = makeNode(i);
        if (i % 100 == 0) {
            scene->addChild(node, i % 3 - 1);
            group = node;
        } else {
            group->addChild(node, i % 3 - 1);
        }
        node->release();
        node->runAction(makeLoop(i));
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

BENCHMARK(BM_ActionsStep)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActionsDirectorFrame)->Arg(10000)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The CPU work per sprite of a batch before its upload: position and rotation setters, then
// the transform update that writes the quad into the atlas. Beside it, the same quads filled
// by hand into one array: what the work costs at the least.
#include <cmath>
#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/base/SGArray.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "engine/textures/SGTexture2D.h"

namespace {

// Times the engine's batched sprite update against a plain loop that computes the same corner
// positions. Both benchmarks start from the same generated bodies, shift each by half a unit and
// one degree per iteration, and report sprites per second. The engine run creates a texture, so it
// first makes sure a GL context is current; that check sets up a hidden window once and remembers
// the outcome. The hand-filled run uses no GL and works without a context.
bool glContextReady()
{
    // The static initialiser runs on the first call only, and a failure is remembered like a
    // success, so later calls do not retry.
    static bool ready = [] {
        if (SDL_GL_GetCurrentContext() != nullptr) {
            return true;
        }
        // The final 0 keeps a video driver already set in the environment; offscreen is just the
        // fallback.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_Window* window =
            SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        // A context created here becomes current and is not destroyed afterwards, so it lasts for
        // every later run.
        if (!window || !SDL_GL_CreateContext(window)) {
            return false;
        }
        sg::sgGLInvalidateStateCache();
        sg::SGConfiguration::sharedConfiguration()->gatherGPUInfo();
        return true;
    }();
    return ready;
}

struct Body
{
    // The angle is in degrees; the hand-written loop converts it to radians itself.
    float x, y, angle;
};

std::vector<Body> bodies(int n)
{
    std::vector<Body> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The modulos spread the bodies over a 960 by 640 area: body 1000 gets x 40, y 600 and
        // angle 280.
        out[size_t(i)] = {float(i % 960), float(i * 7 % 640), float(i % 360)};
    }
    return out;
}

// Every sprite moves and turns every frame.
void BM_BatchedSpriteUpdate(benchmark::State& state)
{
    if (!glContextReady()) {
        state.SkipWithError("no GL context");
        return;
    }
    const int n = int(state.range(0));
    std::vector<unsigned char> white(32 * 32 * 4, 255);
    auto* texture = new sg::SGTexture2D();
    texture->initWithData(white.data(), sg::kSGTexture2DPixelFormat_RGBA8888, 32, 32,
                          sg::SGSize(32, 32));
    sg::SGSpriteBatchNode* batch = sg::SGSpriteBatchNode::createWithTexture(texture, unsigned(n));
    // This reference is dropped by the release after the loop.
    batch->retain();
    std::vector<sg::SGSprite*> sprites;
    for (int i = 0; i < n; ++i) {
        sg::SGSprite* sprite = sg::SGSprite::createWithTexture(texture);
        batch->addChild(sprite);
        sprites.push_back(sprite);
    }
    // Sorting before the loop keeps the ordering of the new children out of the timings.
    batch->sortAllChildren();
    std::vector<Body> moving = bodies(n);
    for (auto _ : state) {
        for (size_t i = 0; i < sprites.size(); ++i) {
            Body& b = moving[i];
            b.x += 0.5f;
            b.angle += 1.0f;
            sprites[i]->setPosition(sg::SGPoint(b.x, b.y));
            sprites[i]->setRotation(b.angle);
        }
        batch->updateQuads();
    }
    state.SetItemsProcessed(state.iterations() * n);
    batch->release();
    texture->release();
}
BENCHMARK(BM_BatchedSpriteUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same positions of the same quads, written by hand into one array.
void BM_HandFilledQuads(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<sg::sgV3F_C4B_T2F_Quad> quads(static_cast<size_t>(n));
    std::vector<Body> moving = bodies(n);
    const float half = 16.0f;
    for (auto _ : state) {
        for (size_t i = 0; i < quads.size(); ++i) {
            Body& b = moving[i];
            b.x += 0.5f;
            b.angle += 1.0f;
            // The minus sign makes positive angles turn clockwise with y up: at 90 degrees c is 0
            // and s is -1, so the bottom-left corner lands at (x - 16, y + 16), where the top-left
            // one was.
            const float radians = -b.angle * 0.017453292f;
            const float c = std::cos(radians);
            const float s = std::sin(radians);
            sg::sgV3F_C4B_T2F_Quad& q = quads[i];
            q.bl.vertices = {b.x - c * half + s * half, b.y - s * half - c * half, 0.0f};
            q.br.vertices = {b.x + c * half + s * half, b.y + s * half - c * half, 0.0f};
            q.tl.vertices = {b.x - c * half - s * half, b.y - s * half + c * half, 0.0f};
            q.tr.vertices = {b.x + c * half - s * half, b.y + s * half + c * half, 0.0f};
        }
        benchmark::DoNotOptimize(quads.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HandFilledQuads)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

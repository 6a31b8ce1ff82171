// The demo level played by its scripted run in a 960 x 640 window, drawn every frame:
//
//   demo-bench [--shot FILE.png]
//
// Reports the milliseconds per frame spent in the physics step, in the game update (the
// hero's motion, the nodes following their bodies, the scheduler with animations and the
// camera) and in drawing (the scene's visit, finished on the GPU), the draw calls per
// frame, and the raw Box2D step of the same world without the game's contact listener.
// --shot saves the frame drawn halfway through the run.
#include "tools/png-file/PngFile.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/SGFileUtils.h"
#include "engine/gl/SGGL.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "game/user/user.h"
#include "tests/game/demo/demo_session.h"
#include "tools/content/DemoLevel.h"

using pibo::commons::notification::pad::button;

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The run of the test, without its checks.
void play(ScriptedRun& run, DemoSession& s)
{
    run.appear();
    run.walkTo(ScriptedRun::meters(demo::kPassthruX) - 2.0f);
    run.settle();
    run.tap(button::jump);
    run.frame(8);
    run.tap(button::jump);
    run.settle(90);
    run.walkTo(ScriptedRun::meters(demo::kJetpackZoneX) + 0.5f);
    run.settle();
    const float flight = 8.5f;
    ScriptedRun::press(button::jump, true);
    for (int i = 0; i < 300 && run.height() < flight; ++i) {
        run.frame();
    }
    ScriptedRun::press(button::right, true);
    bool thrust = true;
    for (int i = 0; i < 600 && run.x() < ScriptedRun::meters(demo::kWallX) + 3.0f; ++i) {
        const bool want = run.height() < flight;
        if (want != thrust) {
            ScriptedRun::press(button::jump, want);
            thrust = want;
        }
        run.frame();
    }
    ScriptedRun::press(button::jump, false);
    ScriptedRun::press(button::right, false);
    run.settle(90);
    run.walkTo(ScriptedRun::meters(demo::kMiddleCheckpointX) + 1.0f);
    run.walkTo(ScriptedRun::meters(demo::kSpikesX) + 5.0f);
    for (int i = 0; i < 300 && s.deaths() == 0; ++i) {
        run.frame();
    }
    run.deathsAtStart = s.deaths();
    run.appear();
    run.walkTo(ScriptedRun::meters(demo::kGoalX) + 1.0f,
               {ScriptedRun::meters(demo::kSpikesX), ScriptedRun::meters(demo::kCrateX),
                ScriptedRun::meters(demo::kPistonX)});
    for (int i = 0; i < 300 && !s.won(); ++i) {
        run.frame();
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            shot = argv[++i];
        }
    }
    const int width = 960, height = 640;
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    if (!shell->openWindow("Demo bench", width, height)) {
        std::fprintf(stderr, "demo-bench: no window\n");
        return 1;
    }
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(480, 320, sg::kResolutionShowAll);
    sg::SGFileUtils::sharedFileUtils()->addSearchPath(PIBO_LEVEL_ART_DIR);
    pibo::user::instance().resetCheckpoint();

    DemoSession* session = new DemoSession();
    if (!session->start(demo::document())) {
        std::fprintf(stderr, "demo-bench: the demo level was refused\n");
        return 1;
    }
    sg::SGScene* scene = sg::SGScene::create();
    director->runWithScene(scene);
    // The session's frame runs the scheduler; the director only draws.
    director->pause();
    sg::SGLayer* shown = nullptr;
    double draw = 0;
    unsigned long drawCalls = 0;
    int frames = 0;
    ScriptedRun run(*session);
    run.afterFrame = [&] {
        // A death rebuilds the level into a new layer.
        if (session->layer() != shown) {
            if (shown) {
                shown->removeFromParentAndCleanup(false);
            }
            shown = session->layer();
            scene->addChild(shown);
        }
        sg::g_drawCount = 0;
        const double t = now();
        director->drawScene();
        glFinish();
        draw += now() - t;
        drawCalls += sg::g_drawCount;
        ++frames;
        if (!shot.empty() && frames == 300) {
            pibo::png::saveViewport(shot);
        }
    };
    play(run, *session);
    const DemoSession::Timing& t = session->timing();
    std::printf("demo-bench: %d frames at %dx%d, won %s, deaths %d\n", frames, width, height,
                session->won() ? "yes" : "no", session->deaths());
    std::printf("  physics step  %.3f ms/frame\n", 1000 * t.physics / frames);
    std::printf("  game update   %.3f ms/frame\n", 1000 * t.game / frames);
    std::printf("  drawing       %.3f ms/frame, %.1f draw calls/frame\n", 1000 * draw / frames,
                static_cast<double>(drawCalls) / frames);

    // The same world stepped by Box2D alone, without the game's listener.
    b2World* world = session->world();
    world->SetContactListener(nullptr);
    const int steps = 600;
    const double t0 = now();
    for (int i = 0; i < steps; ++i) {
        world->Step(1.0f / 60.0f, 8, 3);
    }
    std::printf("  raw Box2D     %.3f ms/step (%d bodies, %d contacts)\n",
                1000 * (now() - t0) / steps, world->GetBodyCount(), world->GetContactCount());
    world->SetContactListener(&pibo::commons::contact::listeners::instance());
    if (shown) {
        shown->removeFromParentAndCleanup(false);
    }
    session->release();
    return 0;
}

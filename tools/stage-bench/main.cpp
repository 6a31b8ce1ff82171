// One of the world's stages, as the build wrote it, played to its goal by the stage bot in
// a 960 x 640 window and drawn every frame:
//
//   stage-bench [--stage 101..104] [--shot FILE.png] [--shot-frame N] [--quality low|medium|high]
//
// Reports the milliseconds per frame, mean and 99th percentile, of the whole frame and of
// its parts: the physics step, the game update (the hero's motion, the nodes following
// their bodies, the scheduler with animations and the camera) and drawing (the scene's
// visit, finished on the GPU), with the processor time drawing took on all threads beside it
// (the software renderer's too; steadier than the clock on a busy machine); and the draw
// calls per frame. --shot saves frame N (300 by
// default). --quality draws with the art of that display quality (low by default), as the
// game does once the player has chosen it. The save data goes to a temporary folder, not
// the player's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/SGDictionary.h"
#include "engine/files/SGFileUtils.h"
#include "engine/gl/SGGL.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "game/user/user.h"
#include "tests/game/demo/demo_session.h"
#include "tests/support/stage_bot.h"
#include "tools/content/Stages.h"
#include "tools/png-file/PngFile.h"

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Seconds of processor time of every thread of the process (the renderer's own included):
// on a busy machine it swings far less than the time on the clock.
double processorNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Series
{
    std::vector<double> ms;
    void add(double seconds) { ms.push_back(1000 * seconds); }
    double mean() const
    {
        double sum = 0;
        for (double v : ms) {
            sum += v;
        }
        return ms.empty() ? 0 : sum / static_cast<double>(ms.size());
    }
    double p99() const
    {
        if (ms.empty()) {
            return 0;
        }
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    }
};

} // namespace

int main(int argc, char** argv)
{
    int stage = stages::kFirst;
    std::string shot;
    int shotFrame = 300;
    // The display qualities' art: its folder and its pixels per point.
    std::string qualityFolder;
    float qualityScale = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stage") == 0 && i + 1 < argc) {
            stage = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            shot = argv[++i];
        } else if (std::strcmp(argv[i], "--shot-frame") == 0 && i + 1 < argc) {
            shotFrame = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--quality") == 0 && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "low") == 0 || std::strcmp(argv[i + 1], "medium") == 0 ||
                    std::strcmp(argv[i + 1], "high") == 0)) {
            ++i;
            qualityFolder = std::strcmp(argv[i], "low") == 0 ? "" : std::strcmp(argv[i], "medium") == 0 ? "hd" : "ipadhd";
            qualityScale = qualityFolder.empty() ? 1.0f : qualityFolder == "hd" ? 2.0f : 4.0f;
        } else {
            std::fprintf(stderr, "usage: stage-bench [--stage 101..104] [--shot FILE.png] [--shot-frame N] "
                                 "[--quality low|medium|high]\n");
            return 2;
        }
    }
    if (stage < stages::kFirst || stage > stages::kLast) {
        std::fprintf(stderr, "stage-bench: no stage %d\n", stage);
        return 2;
    }
    // Progress is saved as the bot plays: keep it out of the player's save data.
    char folder[] = "/tmp/stage-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::fprintf(stderr, "stage-bench: no temporary folder\n");
        return 1;
    }
    setenv("XDG_DATA_HOME", folder, 1);

    const int width = 960, height = 640;
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    if (!shell->openWindow("Stage bench", width, height)) {
        std::fprintf(stderr, "stage-bench: no window\n");
        return 1;
    }
    sg::SGDirector* director = sg::SGDirector::sharedDirector();
    sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(480, 320, sg::kResolutionShowAll);
    const std::string resources = PIBO_RESOURCES_DIR;
    if (!qualityFolder.empty()) {
        director->setContentScaleFactor(qualityScale);
        sg::SGFileUtils::sharedFileUtils()->addSearchPath(resources + "/" + qualityFolder + "/");
    }
    sg::SGFileUtils::sharedFileUtils()->addSearchPath(resources + "/Levels/");
    sg::SGFileUtils::sharedFileUtils()->addSearchPath(resources + "/UI/");

    // The catalogue gives the notices their texts.
    sg::SGDictionary* catalogue =
        sg::SGDictionary::createWithContentsOfFile((resources + "/pibo.plist").c_str());
    if (catalogue) {
        catalogue->retain();
        pibo::user::setCatalogueSource([catalogue] { return catalogue; });
    }
    pibo::user::instance().setWorld(1);
    pibo::user::instance().setStage(static_cast<unsigned int>(stage));
    pibo::user::instance().resetCheckpoint();

    sg::SGDictionary* level = sg::SGDictionary::createWithContentsOfFile(
        (resources + "/" + stages::fileName(stage)).c_str());
    DemoSession* session = new DemoSession();
    if (!level || !session->start(LVDictBuilder(level))) {
        std::fprintf(stderr, "stage-bench: stage %d cannot be read or was refused\n", stage);
        return 1;
    }
    sg::SGScene* scene = sg::SGScene::create();
    director->runWithScene(scene);
    // The session's frame runs the scheduler; the director only draws.
    director->pause();
    sg::SGLayer* shown = nullptr;
    Series physics, game, draw, drawProcessor, whole, look;
    unsigned long drawCalls = 0;
    DemoSession::Timing before = session->timing();
    double frameStart = now();
    StageBot bot(*session);
    bot.afterFrame = [&] {
        // A death rebuilds the level into a new layer.
        if (session->layer() != shown) {
            if (shown) {
                shown->removeFromParentAndCleanup(false);
            }
            shown = session->layer();
            scene->addChild(shown);
        }
        sg::g_drawCount = 0;
        const double t = now(), processor = processorNow();
        director->drawScene();
        glFinish();
        const double end = now();
        draw.add(end - t);
        drawProcessor.add(processorNow() - processor);
        drawCalls += sg::g_drawCount;
        const DemoSession::Timing& after = session->timing();
        physics.add(after.physics - before.physics);
        game.add(after.game - before.game);
        // What is left of the frame is the bot's look at the level (and the loop around it).
        look.add((end - frameStart) - (after.physics - before.physics) -
                 (after.game - before.game) - (end - t));
        before = after;
        whole.add(end - frameStart);
        frameStart = end;
        if (!shot.empty() && bot.frames == shotFrame) {
            pibo::png::saveViewport(shot);
        }
    };
    const bool won = bot.play(static_cast<int>(stages::facts(stage).time) * 60);
    const int frames = bot.frames;
    std::printf("stage-bench: stage %d \"%s\", %d frames at %dx%d, won %s, deaths %d, atoms %zu/%u, "
                "molecule %zu/%u\n",
                stage, stages::facts(stage).name, frames, width, height, won ? "yes" : "no",
                session->deaths(), session->play()._iElements._ids.size(), stages::facts(stage).atoms,
                session->play()._mElements._ids.size(), stages::facts(stage).molecules);
    std::printf("  ms per frame    mean     p99\n");
    std::printf("  physics step  %6.3f  %6.3f\n", physics.mean(), physics.p99());
    std::printf("  game update   %6.3f  %6.3f\n", game.mean(), game.p99());
    std::printf("  drawing       %6.3f  %6.3f\n", draw.mean(), draw.p99());
    std::printf("  drawing (cpu) %6.3f  %6.3f  (processor time of all threads)\n",
                drawProcessor.mean(), drawProcessor.p99());
    std::printf("  bot's look    %6.3f  %6.3f\n", look.mean(), look.p99());
    std::printf("  whole frame   %6.3f  %6.3f  (with the bot's look)\n", whole.mean(), whole.p99());
    std::printf("  draw calls    %6.1f per frame\n", frames ? static_cast<double>(drawCalls) / frames : 0.0);
    if (shown) {
        shown->removeFromParentAndCleanup(false);
    }
    session->release();
    return won ? 0 : 3;
}

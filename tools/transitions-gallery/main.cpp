// Every scene transition and every grid effect in turn, between two generated scenes, in a
// 960x640 window (480x320 design points). Frames advance by a fixed 1/60 s, so a given frame
// always looks the same. Each item runs for one second and then rests for a quarter of a
// second; --list prints the frames each item takes, with its midpoint.
//
//   transitions-gallery [--frames N] [--shot FRAME FILE.png]... [--list] [--bench]
//
// --frames ends after N frames (default: after the last item); --shot saves frame FRAME as a
// PNG and may be given more than once; --bench times particle batching and transition frames
// instead of showing the gallery.
#include "tools/png-file/PngFile.h"

#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tools/frame-watcher/DemoApplication.h"

#include "engine/actions/SGActionGrid.h"
#include "engine/actions/SGActionGrid3D.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGActionTiledGrid.h"
#include "engine/actions/SGTransformActions.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGLog.h"
#include "engine/gl/SGGL.h"
#include "engine/layers/SGLayerGradient.h"
#include "engine/particles/SGParticleBatchNode.h"
#include "engine/particles/SGParticlePresets.h"
#include "engine/platform/SGApplication.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "engine/sprites/SGSprite.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/transitions/SGTransitionFades.h"
#include "engine/transitions/SGTransitionFlips.h"
#include "engine/transitions/SGTransitionMoves.h"
#include "engine/transitions/SGTransitionProgress.h"
#include "engine/transitions/SGTransitionTiles.h"

using namespace sg;

namespace {

// This spacing has to stay longer than an item's effect: the 60 frames of kItemSeconds plus the
// two frames a transition takes to get going. Otherwise the next item would begin while the last
// one is still running.
const long kItemFrames = 75; // one second of effect and a quarter of rest
// list() counts on this being 60 frames of 1/60 s, with its midpoint after 30. A change here needs
// the same change there and in kItemFrames.
const float kItemSeconds = 1.0f;

struct Shot
{
    // Counted from 1, like Gallery's m_frame. A frame beyond the end of the run is never reached,
    // so its file is not written.
    long frame;
    std::string file;
};

struct Options
{
    // Zero stands for the whole show, which visit() replaces with totalFrames().
    long frames = 0;
    std::vector<Shot> shots;
    bool list = false;
    bool bench = false;
};

// Fills options from the command line and returns false on anything it cannot use. An option whose
// values are missing fails its bounds test and falls through to the last branch, so "--shot 30"
// with no file is refused like an unknown word. On false, options may be partly filled and main()
// does not use them.
bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            options.frames = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--shot") == 0 && i + 2 < argc) {
            // Frame and file are read in two statements because each moves i on, and the number
            // has to be taken first. Text that is not a number gives 0 from atol, which the test
            // below refuses.
            const long frame = std::atol(argv[++i]);
            options.shots.push_back({frame, argv[++i]});
            if (frame <= 0)
                return false;
        } else if (std::strcmp(argv[i], "--list") == 0) {
            options.list = true;
        } else if (std::strcmp(argv[i], "--bench") == 0) {
            options.bench = true;
        } else {
            return false;
        }
    }
    // Negative counts are refused here; 0 passes, since it is the default that means the whole
    // show.
    return options.frames >= 0;
}

// --- the two scenes ---

// A 64 x 64 white shape on transparency: a disc with a dark notch, so turns and flips show.
SGTexture2D* shapeTexture()
{
    const int side = 64;
    // Starting from zeros leaves each pixel the loop skips fully transparent.
    std::vector<std::uint8_t> pixels(size_t(side) * side * 4, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The middle of pixels 0 to 63 is 31.5, so the disc is symmetrical. Its radius of 30
            // leaves a thin transparent rim inside the texture, so the disc's edge is not cut off
            // when the sprite is turned or scaled.
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            if (dx * dx + dy * dy > 30 * 30)
                continue;
            // The notch runs from x = 40 (dx = 8.5) out to the disc's right edge, and over rows 26
            // to 37. Being on one side only, it tells a half turn or a left-right flip from the
            // unturned shape, which a plain disc could not.
            const bool notch = dx > 8 && std::fabs(dy) < 6;
            std::uint8_t* p = &pixels[(size_t(y) * side + x) * 4];
            // White takes on whatever colour setColor gives the sprite, while the notch, at 30 of
            // 255, stays dark under any tint.
            p[0] = p[1] = p[2] = notch ? 30 : 255;
            p[3] = 255;
        }
    }
    auto* texture = new SGTexture2D();
    texture->initWithData(pixels.data(), kSGTexture2DPixelFormat_RGBA8888, side, side,
                          SGSize(float(side), float(side)));
    // The caller gets a texture it does not own: the current pool will release it, so it has to be
    // retained, or given to something that retains it, before that pool is emptied.
    texture->autorelease();
    return texture;
}

// A gradient and a 6 x 4 grid of tinted shapes; the first scene warm, the second cool, with
// one large shape marking the scene's top left.
SGScene* makeScene(bool warm)
{
    SGScene* scene = SGScene::create();
    const SGSize win = SGDirector::sharedDirector()->getWinSize();
    const sgColor4B from = warm ? sgColor4B{200, 40, 30, 255} : sgColor4B{20, 40, 160, 255};
    const sgColor4B to = warm ? sgColor4B{250, 200, 60, 255} : sgColor4B{40, 200, 200, 255};
    scene->addChild(SGLayerGradient::create(from, to));
    SGTexture2D* texture = shapeTexture();
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 6; ++col) {
            SGSprite* sprite = SGSprite::createWithTexture(texture);
            // Adding a half puts each shape at the middle of its cell. In the 480 x 320 design
            // size the cells are 80 points square, so the first shape is at (40, 40) and the last
            // at (440, 280).
            sprite->setPosition(
                SGPoint(win.width * (col + 0.5f) / 6, win.height * (row + 0.5f) / 4));
            sprite->setScale(0.7f);
            // Runs from 120 in the first column to 220 in the sixth, so the columns can be told
            // apart and a sideways shift or mirroring shows.
            const std::uint8_t shade = std::uint8_t(120 + 20 * col);
            sprite->setColor(warm ? sgColor3B{255, shade, 80} : sgColor3B{80, shade, 255});
            // Each shape is turned 30 degrees further than the one before. A row of six adds up to
            // 180, so the notches of neighbouring rows point in opposite directions.
            sprite->setRotation(float(30 * (row * 6 + col)));
            scene->addChild(sprite);
        }
    }
    SGSprite* marker = SGSprite::createWithTexture(texture);
    // The y axis points up, so subtracting from the height places the marker near the top. At 1.8
    // times 64 it is about 115 points wide, which leaves some 12 points to the left and top edges.
    marker->setPosition(SGPoint(70, win.height - 70));
    marker->setScale(1.8f);
    marker->setColor(warm ? sgColor3B{255, 255, 255} : sgColor3B{20, 20, 20});
    scene->addChild(marker, 1);
    return scene;
}

// --- the items ---

struct Item
{
    std::string name;
    // A transition to the given scene, or null for a grid effect.
    std::function<SGScene*(SGScene*)> transition;
    // Null for a transition. Exactly one of the two functions is set, and the code that plays an
    // item decides which kind it is by testing transition alone.
    std::function<SGActionInterval*()> effect;
};

// The list holds functions and not finished objects, so nothing of the engine is created until an
// item is played, and each call makes a fresh transition or action. The lambdas capture by value
// because they outlive this function's locals.
std::vector<Item> items()
{
    const float d = kItemSeconds;
    auto t = [](const char* name, std::function<SGScene*(SGScene*)> make) {
        return Item{name, std::move(make), nullptr};
    };
    auto e = [](const char* name, std::function<SGActionInterval*()> make) {
        return Item{name, nullptr, std::move(make)};
    };
    // The grid's columns and rows: over 480 x 320 points a cell is 30 points wide and about 27
    // high. The point below is the middle of that design size, so both need changing if the design
    // size does.
    const SGSize g(16, 12);
    const SGPoint c(240, 160);
    return {
        t("RotoZoom", [=](SGScene* s) { return SGTransitionRotoZoom::create(d, s); }),
        t("JumpZoom", [=](SGScene* s) { return SGTransitionJumpZoom::create(d, s); }),
        t("MoveInL", [=](SGScene* s) { return SGTransitionMoveInL::create(d, s); }),
        t("MoveInR", [=](SGScene* s) { return SGTransitionMoveInR::create(d, s); }),
        t("MoveInT", [=](SGScene* s) { return SGTransitionMoveInT::create(d, s); }),
        t("MoveInB", [=](SGScene* s) { return SGTransitionMoveInB::create(d, s); }),
        t("SlideInL", [=](SGScene* s) { return SGTransitionSlideInL::create(d, s); }),
        t("SlideInR", [=](SGScene* s) { return SGTransitionSlideInR::create(d, s); }),
        t("SlideInT", [=](SGScene* s) { return SGTransitionSlideInT::create(d, s); }),
        t("SlideInB", [=](SGScene* s) { return SGTransitionSlideInB::create(d, s); }),
        t("ShrinkGrow", [=](SGScene* s) { return SGTransitionShrinkGrow::create(d, s); }),
        t("FlipX", [=](SGScene* s) { return SGTransitionFlipX::create(d, s); }),
        t("FlipY", [=](SGScene* s) { return SGTransitionFlipY::create(d, s); }),
        t("FlipAngular", [=](SGScene* s) { return SGTransitionFlipAngular::create(d, s); }),
        t("ZoomFlipX", [=](SGScene* s) { return SGTransitionZoomFlipX::create(d, s); }),
        t("ZoomFlipY", [=](SGScene* s) { return SGTransitionZoomFlipY::create(d, s); }),
        t("ZoomFlipAngular", [=](SGScene* s) { return SGTransitionZoomFlipAngular::create(d, s); }),
        t("Fade", [=](SGScene* s) { return SGTransitionFade::create(d, s); }),
        t("FadeWhite",
          [=](SGScene* s) {
              return SGTransitionFade::create(d, s, sgColor3B{255, 255, 255});
          }),
        t("CrossFade", [=](SGScene* s) { return SGTransitionCrossFade::create(d, s); }),
        t("TurnOffTiles", [=](SGScene* s) { return SGTransitionTurnOffTiles::create(d, s); }),
        t("SplitCols", [=](SGScene* s) { return SGTransitionSplitCols::create(d, s); }),
        t("SplitRows", [=](SGScene* s) { return SGTransitionSplitRows::create(d, s); }),
        t("FadeTR", [=](SGScene* s) { return SGTransitionFadeTR::create(d, s); }),
        t("FadeBL", [=](SGScene* s) { return SGTransitionFadeBL::create(d, s); }),
        t("FadeUp", [=](SGScene* s) { return SGTransitionFadeUp::create(d, s); }),
        t("FadeDown", [=](SGScene* s) { return SGTransitionFadeDown::create(d, s); }),
        t("ProgressRadialCCW",
          [=](SGScene* s) { return SGTransitionProgressRadialCCW::create(d, s); }),
        t("ProgressRadialCW",
          [=](SGScene* s) { return SGTransitionProgressRadialCW::create(d, s); }),
        t("ProgressHorizontal",
          [=](SGScene* s) { return SGTransitionProgressHorizontal::create(d, s); }),
        t("ProgressVertical",
          [=](SGScene* s) { return SGTransitionProgressVertical::create(d, s); }),
        t("ProgressInOut", [=](SGScene* s) { return SGTransitionProgressInOut::create(d, s); }),
        t("ProgressOutIn", [=](SGScene* s) { return SGTransitionProgressOutIn::create(d, s); }),
        t("PageTurn", [=](SGScene* s) { return SGTransitionPageTurn::create(d, s, false); }),
        t("PageTurnBackwards",
          [=](SGScene* s) { return SGTransitionPageTurn::create(d, s, true); }),
        e("Waves3D", [=] { return SGWaves3D::create(d, g, 2, 30); }),
        e("FlipX3D", [=] { return SGFlipX3D::create(d); }),
        e("FlipY3D", [=] { return SGFlipY3D::create(d); }),
        e("Lens3D", [=] { return SGLens3D::create(d, g, c, 160); }),
        e("Ripple3D", [=] { return SGRipple3D::create(d, g, c, 240, 2, 60); }),
        e("Shaky3D", [=] { return SGShaky3D::create(d, g, 5, false); }),
        e("Liquid", [=] { return SGLiquid::create(d, g, 2, 10); }),
        e("Waves", [=] { return SGWaves::create(d, g, 2, 15, true, true); }),
        e("Twirl", [=] { return SGTwirl::create(d, g, c, 1, 2.5f); }),
        e("PageTurn3D", [=] { return SGPageTurn3D::create(d, g); }),
        e("ShakyTiles3D", [=] { return SGShakyTiles3D::create(d, g, 5, false); }),
        e("ShatteredTiles3D", [=] { return SGShatteredTiles3D::create(d, g, 5, false); }),
        e("ShuffleTiles", [=] { return SGShuffleTiles::create(d, g, 25); }),
        e("FadeOutTRTiles", [=] { return SGFadeOutTRTiles::create(d, g); }),
        e("FadeOutBLTiles", [=] { return SGFadeOutBLTiles::create(d, g); }),
        e("FadeOutUpTiles", [=] { return SGFadeOutUpTiles::create(d, g); }),
        e("FadeOutDownTiles", [=] { return SGFadeOutDownTiles::create(d, g); }),
        e("TurnOffTiles", [=] { return SGTurnOffTiles::create(d, g, 25); }),
        e("WavesTiles3D", [=] { return SGWavesTiles3D::create(d, g, 2, 30); }),
        e("JumpTiles3D", [=] { return SGJumpTiles3D::create(d, g, 2, 30); }),
        e("SplitRows", [=] { return SGSplitRows::create(d, 9); }),
        e("SplitCols", [=] { return SGSplitCols::create(d, 9); }),
        e("Waves3D accelerating",
          [=] { return SGAccelAmplitude::create(SGWaves3D::create(d, g, 2, 30), d); }),
    };
}

// Starts item k at its first frame, saves the frames asked for and ends after the last.
class Gallery : public SGNode
{
public:
    // Options are copied, so the gallery does not depend on how long the caller keeps its own.
    explicit Gallery(const Options& options) : m_options(options), m_items(items()) {}

    // The extra frame is there because item 0 starts at the end of frame 1. With two items the
    // starts are at frames 1 and 76, and frame 151 closes the second item's rest.
    long totalFrames() const { return long(m_items.size()) * kItemFrames + 1; }

    void list() const
    {
        for (size_t k = 0; k < m_items.size(); ++k) {
            // Asked for at the end of frame start; a transition's actions take their first
            // step two frames later, an effect's one frame later.
            const long start = long(k) * kItemFrames + 1;
            // Item 0, a transition, is asked for in frame 1 and listed as frames 3..63 with
            // midpoint 33. An effect at k = 35 is asked for in frame 2626 and listed as 2627..2687
            // with midpoint 2657.
            const long first = start + (m_items[k].transition ? 2 : 1);
            std::printf("%2zu %-22s frames %4ld..%4ld midpoint %4ld\n", k, m_items[k].name.c_str(),
                        first, first + 60, first + 30);
        }
    }

    // Draws nothing itself: the director visits this node as its notification node, and the visit
    // serves as the gallery's clock. Pictures are saved first, so they show the frame before any
    // new item touches it and the last frame can be saved too.
    void visit() override
    {
        ++m_frame;
        // The loop does not stop at a match, so several files may ask for the same frame. A failed
        // save is logged and the show goes on.
        for (const Shot& shot : m_options.shots) {
            if (shot.frame == m_frame) {
                if (pibo::png::saveViewport(shot.file))
                    SGLog("transitions-gallery: frame %ld saved to %s", m_frame, shot.file.c_str());
                else
                    SGLog("transitions-gallery: could not write %s", shot.file.c_str());
            }
        }
        const long last = m_options.frames > 0 ? m_options.frames : totalFrames();
        // Leaving here keeps the closing frame from starting another item; frame totalFrames()
        // would otherwise match the test below.
        if (m_frame >= last) {
            SGDirector::sharedDirector()->end();
            return;
        }
        // The next frame's scene operations take effect at its scene switch.
        if (m_frame % kItemFrames == 1)
            start(size_t(m_frame / kItemFrames));
    }

private:
    // Plays item k from the next frame on. An index past the list is ignored, which happens when
    // --frames asks for more than the whole show: the last scene then simply stays on screen.
    void start(size_t k)
    {
        if (k >= m_items.size())
            return;
        const Item& item = m_items[k];
        SGDirector* director = SGDirector::sharedDirector();
        if (item.transition) {
            // Turned over before the scene is built, so each transition leads to the other
            // colouring: item 0 goes from the warm opening scene to a cool one, item 1 back to
            // warm. Effects leave it alone, as they keep the scene.
            m_warm = !m_warm;
            director->replaceScene(item.transition(makeScene(m_warm)));
            return;
        }
        // This is a plain scene and not a transition, because the item before has had its 75
        // frames to finish. The grid is taken off after the effect, so the rest shows the scene
        // undistorted.
        SGScene* scene = director->getRunningScene();
        scene->runAction(SGSequence::create(item.effect(), SGStopGrid::create(), nullptr));
    }

    Options m_options;
    std::vector<Item> m_items;
    long m_frame = 0;
    // Has to match the scene that launch() puts up first, or the first transition would lead to a
    // scene of the same colours.
    bool m_warm = true;
};

// --- benchmarks ---

double nowMs()
{
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(clock::now().time_since_epoch()).count();
}

// Average milliseconds and draw calls of n frames, each finished on the GPU.
void timeFrames(int n, double* ms, double* draws)
{
    SGDirector* director = SGDirector::sharedDirector();
    const double start = nowMs();
    unsigned long calls = 0;
    for (int i = 0; i < n; ++i) {
        // The benchmarks draw many frames inside launch(), so each frame gets a pool of its own;
        // otherwise its autoreleased objects would pile up until the end. Objects made by the
        // caller belong to an outer pool and survive the pop.
        SGPoolManager::sharedPoolManager()->push();
        const unsigned int before = g_drawCount;
        director->drawScene();
        calls += g_drawCount - before;
        // Waits for the GPU within the measured time; without it the clock could stop while
        // drawing was still queued.
        glFinish();
        SGPoolManager::sharedPoolManager()->pop();
    }
    *ms = (nowMs() - start) / n;
    *draws = double(calls) / n;
}

void benchParticles()
{
    SGDirector* director = SGDirector::sharedDirector();
    // Alternating rounds, the best of each kept: the machine's other load only adds time.
    double best[2] = {1e9, 1e9};
    double calls[2] = {0, 0};
    for (int round = 0; round < 6; ++round) {
        // Even rounds draw the emitters alone and odd rounds batch them, three rounds of each. The
        // flag also serves as the index into best and calls: 0 for alone, 1 for batched.
        const bool batched = round % 2 == 1;
        SGScene* scene = SGScene::create();
        SGNode* parent = scene;
        if (batched) {
            SGParticleBatchNode* batch =
                SGParticleBatchNode::createWithTexture(getDefaultTexture());
            scene->addChild(batch);
            parent = batch;
        }
        for (int i = 0; i < 20; ++i) {
            SGParticleSystemQuad* fire = SGParticleFire::createWithTotalParticles(500);
            // Five columns and four rows: i % 5 gives x from 48 to 432, and the whole-number
            // division i / 5 gives y from 40 to 280.
            fire->setPosition(SGPoint(48 + 96 * float(i % 5), 40 + 80 * float(i / 5)));
            fire->setStartSize(12);
            fire->setStartSizeVar(4);
            parent->addChild(fire);
        }
        director->replaceScene(scene);
        // Fill the emitters (fire lives 3 s) before timing.
        double ms = 0, draws = 0;
        timeFrames(200, &ms, &draws);
        // The 200 frames before are about 3.3 s of game time, longer than a particle's 3 s, so
        // these 600 run with full emitters. Their figures replace those of the filling.
        timeFrames(600, &ms, &draws);
        std::printf("particles: round %d, %s: %.3f ms/frame, %.1f draw calls/frame\n", round,
                    batched ? "one batch node" : "drawn alone  ", ms, draws);
        best[batched] = std::min(best[batched], ms);
        // Unlike the time, the draw count is not a best value: the last round of each kind is the
        // one reported.
        calls[batched] = draws;
    }
    std::printf("particles: 20 emitters x 500, 600 frames, best round: alone %.3f ms/frame "
                "(%.0f draws), batched %.3f ms/frame (%.0f draw)\n",
                best[0], calls[0], best[1], calls[1]);
}

// One frame of each full-window transition against a frame that draws both scenes plainly.
void benchTransitions()
{
    SGDirector* director = SGDirector::sharedDirector();
    // This scene is shown again at the end. It lives through the transitions between because
    // timeFrames empties only the pools it pushed itself, not the one this scene was created in.
    SGScene* both = SGScene::create();
    both->addChild(makeScene(true));
    both->addChild(makeScene(false));
    director->replaceScene(both);
    double plain = 0, draws = 0;
    timeFrames(5, &plain, &draws);
    timeFrames(120, &plain, &draws);
    std::printf("transitions: both scenes drawn plainly: %.3f ms/frame (%.0f draws)\n", plain,
                draws);
    bool warm = true;
    for (const Item& item : items()) {
        if (!item.transition)
            continue;
        // Each transition runs between opposite colourings: in the first pass warm becomes false,
        // so a warm scene is put up and the transition leads to a cool one. The next pass does the
        // reverse.
        warm = !warm;
        director->replaceScene(makeScene(!warm));
        timeFrames(2, &plain, &draws);
        // Long enough that the timed frames all fall inside the transition.
        director->replaceScene(item.transition(makeScene(warm)));
        double ms = 0;
        // Three frames get the transition past its start and 40 are timed, 43 in all of the 60 it
        // lasts.
        timeFrames(3, &ms, &draws);
        timeFrames(40, &ms, &draws);
        std::printf("transitions: %-20s %.3f ms/frame\n", item.name.c_str(), ms);
    }
    timeFrames(5, &plain, &draws);
    // The plain scenes are timed a second time under the same conditions. If this figure is far
    // from the first, the machine's load changed during the run and the transition times compare
    // less well.
    director->replaceScene(both);
    timeFrames(120, &plain, &draws);
    std::printf("transitions: both scenes drawn plainly again: %.3f ms/frame\n", plain);
}

class GalleryApplication : public pibo::DemoApplication
{
public:
    explicit GalleryApplication(const Options& options) : m_options(options) {}

    bool launch(SGDirector* director) override
    {
        director->runWithScene(makeScene(true));

        // With --bench the gallery is never created, so --frames, --shot and --list have no
        // effect.
        if (m_options.bench) {
            SGPoolManager::sharedPoolManager()->push();
            // A scene handed to the director becomes the running one at the next frame's scene
            // switch. This one frame lets that happen before the benchmarks replace the scene.
            director->drawScene();
            SGPoolManager::sharedPoolManager()->pop();
            benchParticles();
            benchTransitions();
            director->end();
            return true;
        }
        auto* gallery = new Gallery(m_options);
        // Prints the table and carries on: the gallery still plays afterwards.
        if (m_options.list)
            gallery->list();
        director->setNotificationNode(gallery);
        // Gives up the reference that new returned; from here the director keeps the gallery
        // alive, so it must be set there first.
        gallery->release();
        return true;
    }

private:
    Options m_options;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--frames N] [--shot FRAME FILE.png]... [--list] [--bench]\n",
                     argv[0]);
        return 2;
    }
    return pibo::runDemo<GalleryApplication>("transitions-gallery", "Transitions", options);
}

// Sprites cut from one generated sheet, each running a repeat-forever sequence of interval
// actions, in a 960x640 window (480x320 design points). Frames advance by a fixed 1/60 s, so a
// given frame always looks the same.
//
//   actions-demo [--frames N] [--shot FRAME FILE.png]
//
// --frames ends the program after N frames; --shot saves frame FRAME as a PNG.
#include "tools/frame-watcher/DemoApplication.h"
#include "tools/frame-watcher/FrameWatcher.h"

#include <sys/time.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/actions/SGActionCatmullRom.h"
#include "engine/actions/SGActionEase.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGAnimate.h"
#include "engine/actions/SGAppearanceActions.h"
#include "engine/actions/SGMoveActions.h"
#include "engine/actions/SGTransformActions.h"
#include "engine/base/SGArray.h"
#include "engine/platform/SGApplication.h"
#include "engine/platform/SGEGLView.h"
#include "engine/base/SGLog.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/sprites/SGAnimation.h"
#include "engine/gl/SGGL.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"

using namespace sg;

namespace {

// Draws four shapes into a texture in memory, cuts it into named frames and sets ten sprites
// moving without end, each showing its own action or mix of actions. The options read in main
// travel through DemoApplication to the frame watcher, which launch installs before it builds and
// runs the scene. Building has an order to keep: the frames go into the shared cache under their
// names first, because addSprite looks them up there. The sprites hang under one batch node and
// take their frames from that one sheet.
const int kCell = 32;
// The order must match the cells makeSheet draws: buildScene gives name i to cell i, so swapping
// two names here would swap the shapes without any error.
const char* const kFrameNames[] = {"ball", "box", "star", "ring"};

struct Options
{
    long frames = 0;
    long shotFrame = 0;
    std::string shotFile;
};

// Fails on an unknown word or an option without its values. Numbers go through atol, so text that
// is no number counts as 0: "--shot x a.png" gives frame 0 and is refused by the last check, since
// a shot needs a frame of 1 or more.
bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            options.frames = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--shot") == 0 && i + 2 < argc) {
            options.shotFrame = std::atol(argv[++i]);
            options.shotFile = argv[++i];
        } else {
            return false;
        }
    }
    return options.frames >= 0 && (options.shotFile.empty() || options.shotFrame > 0);
}

// Four 32x32 cells in a row: a ball, a box, a star and a ring, white on transparent so tints
// show, each with a dark mark on its right so rotation shows.
SGTexture2D* makeSheet()
{
    const int w = kCell * 4;
    const int h = kCell;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4, 0);
    for (int cell = 0; cell < 4; ++cell) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < kCell; ++x) {
                // 15.5 is the middle of a cell whose pixels run from 0 to 31, so the shapes lie
                // evenly about the centre and dx and dy are never exactly 0.
                const float dx = static_cast<float>(x) - 15.5f;
                const float dy = static_cast<float>(y) - 15.5f;
                const float r2 = dx * dx + dy * dy;
                bool inside = false;
                switch (cell) {
                case 0:
                    inside = r2 < 14.5f * 14.5f;
                    break;
                case 1:
                    inside = x >= 3 && x < 29 && y >= 3 && y < 29;
                    break;
                case 2:
                    // A diamond joined with two crossing bars. The upright bar covers x 12 to 19
                    // over the cell's full height; the level one covers y 12 to 19 and stops at x
                    // 1 and 30.
                    inside = std::abs(dx) + std::abs(dy) < 15 || (std::abs(dx) < 4) ||
                             (std::abs(dy) < 4 && std::abs(dx) < 15);
                    break;
                default:
                    inside = r2 < 14.5f * 14.5f && r2 > 8.0f * 8.0f;
                    break;
                }
                // The buffer starts as zeros, so a skipped pixel stays fully transparent.
                if (!inside) {
                    continue;
                }
                // The mark covers x from 22 and y 13 to 18, but only where the shape itself is
                // filled: on the ring it starts further out, past the hole.
                const bool mark = dx > 6 && std::abs(dy) < 3;
                // Rows run across the whole sheet, not one cell: cell 2, x 5, y 1 is pixel 1 * 128
                // + 64 + 5 = 197, at byte 788.
                std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + cell * kCell + x) * 4];
                p[0] = p[1] = p[2] = mark ? 40 : 255;
                p[3] = 255;
            }
        }
    }
    auto* texture = new SGTexture2D();
    texture->initWithData(pixels.data(), kSGTexture2DPixelFormat_RGBA8888, w, h,
                          SGSize(static_cast<float>(w), static_cast<float>(h)));
    // Hands the reference from new to the autorelease pool, so whoever needs the texture for
    // longer must hold it.
    texture->autorelease();
    return texture;
}

// Runs the action, then its reverse, for ever.
SGAction* thereAndBack(SGActionInterval* action)
{
    // Meant for relative (By) actions: the reverse undoes what the action did, so each round
    // starts from the same state and the sprite does not drift. The null ends the argument list.
    return SGRepeatForever::create(SGSequence::create(action, action->reverse(), nullptr));
}

SGSprite* addSprite(SGNode* batch, const char* frame, float x, float y, const sgColor3B& color)
{
    SGSprite* sprite = SGSprite::createWithSpriteFrameName(frame);
    sprite->setPosition(SGPoint(x, y));
    sprite->setColor(color);
    batch->addChild(sprite);
    return sprite;
}

void buildScene(SGScene* scene)
{
    SGTexture2D* sheet = makeSheet();
    SGSpriteFrameCache* frames = SGSpriteFrameCache::sharedSpriteFrameCache();
    for (int i = 0; i < 4; ++i) {
        // Cell i starts at x = 32 * i, so "star" (i = 2) is the rectangle from x 64 to 96.
        frames->addSpriteFrame(SGSpriteFrame::createWithTexture(
                                   sheet, SGRect(static_cast<float>(i * kCell), 0, kCell, kCell)),
                               kFrameNames[i]);
    }
    SGSpriteBatchNode* batch = SGSpriteBatchNode::createWithTexture(sheet, 32);
    scene->addChild(batch);

    // The leading sprite: one long sequence of moves, turns, eased scaling, tint and fade.
    SGSprite* lead = addSprite(batch, "ball", 60, 270, {255, 200, 60});
    // MoveBy carries the ball from x 60 to 420, and the later To steps restore position, scale and
    // tint for the next round. The half turn is not undone, so the mark changes sides every round.
    // One round lasts 5.1 s.
    lead->runAction(SGRepeatForever::create(SGSequence::create(
        SGMoveBy::create(1.0f, SGPoint(360, 0)), SGRotateBy::create(0.5f, 180),
        SGEaseInOut::create(SGScaleBy::create(0.5f, 1.8f), 2.0f),
        SGTintTo::create(0.5f, 80, 160, 255), SGMoveTo::create(1.0f, SGPoint(60, 270)),
        SGEaseInOut::create(SGScaleTo::create(0.5f, 1.0f), 2.0f),
        SGTintTo::create(0.5f, 255, 200, 60), SGFadeOut::create(0.3f), SGFadeIn::create(0.3f),
        nullptr)));

    // One sprite per family, each there and back again.
    const float row1 = 190;
    const float row2 = 110;
    addSprite(batch, "box", 40, row1, {120, 255, 120})
        ->runAction(thereAndBack(SGJumpBy::create(1.0f, SGPoint(80, 0), 40, 2)));

    // The points are offsets from the sprite's start, as SGBezierBy is relative: from (170, 190)
    // the star is pulled towards (170, 270) and (250, 150) and ends at (250, 210).
    sgBezierConfig bezier;
    bezier.controlPoint_1 = SGPoint(0, 80);
    bezier.controlPoint_2 = SGPoint(80, -40);
    bezier.endPosition = SGPoint(80, 20);
    addSprite(batch, "star", 170, row1, {255, 120, 120})
        ->runAction(thereAndBack(SGBezierBy::create(1.2f, bezier)));

    addSprite(batch, "box", 310, row1, {200, 160, 255})
        ->runAction(thereAndBack(SGSkewBy::create(0.8f, 30, 0)));

    // White falls to (255, 55, 55) and comes back. A drop of more than 255 would take a channel
    // below zero.
    addSprite(batch, "ring", 410, row1, {255, 255, 255})
        ->runAction(thereAndBack(SGTintBy::create(1.0f, 0, -200, -200)));

    // Offsets again, starting at (0, 0) so that the ball does not jump when the path begins; it
    // runs from (30, 110) to (150, 150).
    SGPointArray* path = SGPointArray::create(5);
    path->addControlPoint(SGPoint(0, 0));
    path->addControlPoint(SGPoint(40, 40));
    path->addControlPoint(SGPoint(80, 0));
    path->addControlPoint(SGPoint(120, 40));
    addSprite(batch, "ball", 30, row2, {120, 220, 255})
        ->runAction(thereAndBack(SGCatmullRomBy::create(1.5f, path)));

    // Turns to absolute angles name an end but no way back, so two of them alternate here instead
    // of going through thereAndBack. The first round starts from 0 degrees, later ones from 270.
    addSprite(batch, "star", 220, row2, {255, 230, 120})
        ->runAction(SGRepeatForever::create(SGSequence::create(
            SGRotateTo::create(0.6f, 90), SGRotateTo::create(0.6f, 270), nullptr)));

    addSprite(batch, "box", 300, row2, {255, 160, 60})
        ->runAction(SGRepeatForever::create(SGBlink::create(1.0f, 3)));

    // Frame animation over the four cells of the sheet.
    SGArray* animationFrames = SGArray::create();
    for (const char* name : kFrameNames) {
        auto* frame = new SGAnimationFrame();
        // The 1.0 is a count of delay units, not seconds; the animation below sets the length of a
        // unit.
        frame->initWithSpriteFrame(frames->spriteFrameByName(name), 1.0f, nullptr);
        animationFrames->addObject(frame);
        // Drops the reference from new once the array has the frame; without this each frame would
        // leak.
        frame->release();
    }
    // Four frames of one unit at 0.25 s make a 1 s cycle. It plays once per run, and the repeating
    // comes from SGRepeatForever.
    SGAnimation* animation = SGAnimation::create(animationFrames, 0.25f, 1);
    addSprite(batch, "ball", 400, row2, {255, 255, 255})
        ->runAction(SGRepeatForever::create(SGAnimate::create(animation)));

    // Separate x and y factors stretch the 32-point ring to 80 by 19.2 points before it eases back
    // to its own size.
    addSprite(batch, "ring", 240, 40, {160, 255, 200})
        ->runAction(SGRepeatForever::create(
            SGSequence::create(SGEaseInOut::create(SGScaleTo::create(0.7f, 2.5f, 0.6f), 2.0f),
                               SGEaseInOut::create(SGScaleTo::create(0.7f, 1.0f), 2.0f), nullptr)));
}

// Carries the parsed options to launch in a copy of its own. The base class has the same name, so
// it must be written with its namespace.
class DemoApplication : public pibo::DemoApplication
{
public:
    explicit DemoApplication(const Options& options) : m_options(options) {}

    bool launch(SGDirector* director) override
    {
        auto* watcher = new pibo::FrameWatcher("actions-demo", m_options.frames,
                                               m_options.shotFrame, m_options.shotFile);
        // The watcher hangs on the director rather than in the scene, so it does not depend on
        // what buildScene adds. The release then gives up the reference from new.
        director->setNotificationNode(watcher);
        watcher->release();

        SGScene* scene = SGScene::create();
        buildScene(scene);
        director->runWithScene(scene);
        return true;
    }

private:
    Options m_options;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    // Bad arguments end the program with status 2 before runDemo is entered.
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--frames N] [--shot FRAME FILE.png]\n", argv[0]);
        return 2;
    }
    return pibo::runDemo<DemoApplication>("actions-demo", "Actions", options);
}

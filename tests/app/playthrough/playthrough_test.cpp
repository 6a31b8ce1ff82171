// The whole game in one process over the content the build wrote, driven by the keyboard
// as a player would: each screen is saved as a PNG into the build's "screenshots" folder.
#include "tools/png-file/PngFile.h"
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/context/QZApplicationContext.h"
#include "app/gamecenter/QZLeaderboard.h"
#include "app/level/QZLevelLayer.h"
#include "app/level/QZLevelNode.h"
#include "app/menus/QZStageNode.h"
#include "app/menus/QZStagesLayer.h"
#include "app/scenes/QZActions.h"
#include "app/screens/QZLabelTTF.h"
#include "app/startup/AppDelegate.h"
#include "engine/actions/SGAction.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/files/SGUserDefault.h"
#include "engine/gl/SGGL.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNode.h"
#include "engine/scene/SGScene.h"
#include "engine/scene/SGScheduler.h"
#include "extensions/gui/SGControlButton.h"
#include "game/commons/GameNotifications.h"
#include "game/commons/context.h"
#include "game/user/user.h"
#include "level/base/LVDocumentKeys.h"
#include "level/loader/LevelLoader.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVSprite.h"
#include "support/mix_support.h"
#include "support/platform_test_support.h"
#include "support/running_screen_support.h"
#include "support/stage_bot.h"
#include "support/stage_play_support.h"

namespace {

using testsupport::runningScreen;
using testsupport::runningScreenOf;

const std::string kResources = PIBO_RESOURCES_DIR;
const std::string kScreenshots = PIBO_SCREENSHOT_DIR;

// Saves what the window shows now; false when it cannot be written.
bool saveScreenshot(const std::string& name)
{
    mkdir(kScreenshots.c_str(), 0755);
    return pibo::png::saveViewport(kScreenshots + "/" + name + ".png");
}

// How many pixels of the window's top row are black: the scene change clears to black, so
// a level that draws no sky of its own shows black above its scenery.
int blackPixelsOnTop()
{
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgba = pibo::png::readViewport(width, height);
    int black = 0;
    for (int x = 0; x < width && !rgba.empty(); ++x) {
        const std::uint8_t* p = &rgba[static_cast<size_t>(x) * 4];
        black += p[0] < 8 && p[1] < 8 && p[2] < 8;
    }
    return width > 0 ? black : -1;
}

// Drives the launched game as a player would, by the keyboard, one frame of 1/60 s at a
// time by the director's clock, so a run does not depend on how fast the machine draws.
class Player
{
public:
    explicit Player(testsupport::LaunchedGame& game) : m_game(game) { game.useOwnClock(); }

    void frames(int n) { m_game.frames(n); }
    void key(SDL_Scancode code, bool down)
    {
        SDL_KeyboardEvent event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.keysym.scancode = code;
        if (down)
            m_game.delegate().keyDown(event);
        else
            m_game.delegate().keyUp(event);
    }
    void tap(SDL_Scancode code)
    {
        key(code, true);
        frames(2);
        key(code, false);
        frames(2);
    }
    bool waitFor(const std::string& screen, int limit = 900) { return m_game.waitFor(screen, limit); }

private:
    testsupport::LaunchedGame& m_game;
};

// A fresh launch shows no scores of an earlier test's run.
struct Launch : testsupport::LaunchedGame
{
    Launch() { pibo::gamecenter::resetForTesting(); }
};

using testsupport::keyFor;
using testsupport::runningLevel;
using testsupport::runningStage;
using testsupport::WinWatcher;

// Where a node's box lies on the window, in design points.
sg::SGRect onWindow(sg::SGNode* node)
{
    const sg::SGSize size = node->getContentSize();
    const sg::SGPoint a = node->convertToWorldSpace(sg::SGPoint(0, 0));
    const sg::SGPoint b = node->convertToWorldSpace(sg::SGPoint(size.width, size.height));
    return sg::SGRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                      std::fabs(b.y - a.y));
}

// Whether the box lies wholly inside the window.
bool insideWindow(const sg::SGRect& box)
{
    const sg::SGSize win = sg::SGDirector::sharedDirector()->getWinSize();
    return box.origin.x >= 0 && box.origin.y >= 0 && box.origin.x + box.size.width <= win.width &&
           box.origin.y + box.size.height <= win.height;
}

// The horizontal middle of the title's yellow letters, in window pixels from the left,
// and the window's width; -1 when no such pixel is drawn.
double titleMiddle(int& width)
{
    int height = 0;
    const std::vector<std::uint8_t> rgba = pibo::png::readViewport(width, height);
    int left = width, right = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            if (p[0] > 230 && p[1] > 180 && p[1] < 235 && p[2] < 130) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return right > left ? (left + right) / 2.0 : -1;
}

// The window reports the new size at once, as a window manager's resize does.
void resizeWindow(Player& player, int width, int height)
{
    SDL_SetWindowSize(sg::SGWindowShell::sharedWindowShell()->getWindow(), width, height);
    player.frames(2);
}

// What a player of the level sees whatever the window's shape: the head-up display and
// the pause button inside the window, the hero in its middle third.
void expectLevelFitsTheWindow(const std::string& shape)
{
    quenza::QZLevelLayer* level = runningLevel();
    ASSERT_NE(level, nullptr) << shape;
    const sg::SGSize win = sg::SGDirector::sharedDirector()->getWinSize();
    const sg::SGSize frame = sg::SGEGLView::sharedOpenGLView()->getFrameSize();
    EXPECT_NEAR(win.width / win.height, frame.width / frame.height, 0.02) << shape;
    EXPECT_TRUE(insideWindow(onWindow(level->getLabelLevelAtom()))) << shape;
    EXPECT_TRUE(insideWindow(onWindow(level->getLabelLevelTime()))) << shape;
    EXPECT_TRUE(insideWindow(onWindow(level->getButtonPause()))) << shape;
    EXPECT_GT(onWindow(level->getLabelLevelTime()).origin.y, win.height * 0.8f) << shape << ": at the top";
    pibo::sprites::character* hero = level->getNodeLevel()->getCharacter();
    ASSERT_NE(hero, nullptr);
    const sg::SGPoint at = hero->getParent()->convertToWorldSpace(hero->getPosition());
    EXPECT_GT(at.x, win.width / 3) << shape;
    EXPECT_LT(at.x, win.width * 2 / 3) << shape;
    EXPECT_GT(at.y, 0) << shape;
    EXPECT_LT(at.y, win.height) << shape;
}

// The sky of a stage, as its level file gives it: the background colour, in whose shades
// (from 0.8 of it at the level's top to all of it below the level) the sky is drawn.
struct Sky
{
    float rgb[3] = {0, 0, 0};

    explicit Sky(unsigned int stage)
    {
        const std::string file = kResources + "/Levels/stage" + std::to_string(stage) + ".plist";
        sg::SGDictionary* level = sg::SGDictionary::createWithContentsOfFile(file.c_str());
        auto* preferences = level ? dynamic_cast<sg::SGDictionary*>(level->objectForKey(LVKey::ScenePreference)) : nullptr;
        auto* colour = preferences ? dynamic_cast<sg::SGString*>(preferences->objectForKey(LVKey::BackgroundColor)) : nullptr;
        EXPECT_NE(colour, nullptr) << file;
        if (colour) {
            const sg::SGRect c = sg::SGRectFromString(colour->getCString());
            rgb[0] = c.origin.x;
            rgb[1] = c.origin.y;
            rgb[2] = c.size.width;
        }
    }
    // Whether the pixel is one of the sky's shades.
    bool holds(const std::uint8_t* p) const
    {
        const float t = p[1] / (255.0f * rgb[1]);
        if (t < 0.76f || t > 1.02f) {
            return false;
        }
        for (int c = 0; c < 3; ++c) {
            if (std::fabs(p[c] - 255.0f * t * rgb[c]) > 4.0f) {
                return false;
            }
        }
        return true;
    }
    // The sky's pixels of the window from the row down to the bottom (rows from the top),
    // with the first one found; the rows of the window as a whole go to height. A pixel
    // counts in a run of four across: alone, a shade of the sky is an edge's blend of two
    // colours of something else.
    int below(int row, int& height, std::string& first) const
    {
        int width = 0;
        const std::vector<std::uint8_t> rgba = pibo::png::readViewport(width, height);
        int count = 0;
        for (int y = std::max(row, 0); y < height; ++y) {
            int run = 0;
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                run = holds(p) ? run + 1 : 0;
                if (run >= 4) {
                    if (count == 0) {
                        first = std::to_string(x) + "," + std::to_string(y) + " (" + std::to_string(p[0]) + " " +
                                std::to_string(p[1]) + " " + std::to_string(p[2]) + ")";
                    }
                    count += run == 4 ? 4 : 1;
                }
            }
        }
        return count;
    }
};

// The top of the first solid thing under the level x (points), in metres, from high above;
// the one-way platforms, which the hero jumps up through, and the spikes are not ground.
bool groundUnder(b2World* world, float x, float& top)
{
    struct Down : b2RayCastCallback
    {
        bool hit = false;
        float y = 0;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2&, float fraction) override
        {
            // The world's boundaries are edges, not ground.
            if (f->IsSensor() || f->GetBody()->GetType() != b2_staticBody ||
                f->GetShape()->GetType() == b2Shape::e_edge ||
                LVSprite::tagOfBody(f->GetBody()) == 4 || LVSprite::tagOfBody(f->GetBody()) == 3) {
                return -1;
            }
            hit = true;
            y = p.y;
            return fraction;
        }
    } down;
    const float mx = x / LevelLoader::meterRatio();
    world->RayCast(&down, b2Vec2(mx, 200), b2Vec2(mx, -200));
    top = down.y;
    return down.hit;
}

// Launch shows the display-quality screen from the game's own layout; Return chooses the
// focused medium quality, which installs the "hd" resources and goes on to the story.
TEST(Playthrough, LaunchShowsTheDisplayQualityScreenAndReturnChoosesMedium)
{
    Launch launch;
    launch.launch();
    Player player(launch);
    // The game starts full screen; F brings the window back. (The offscreen driver keeps
    // drawing into the surface the window was made with, whatever size it reports.)
    player.tap(SDL_SCANCODE_F);
    ASSERT_TRUE(player.waitFor("QZDisplayLayer"));
    player.tap(SDL_SCANCODE_RETURN);
    player.frames(30);
    EXPECT_EQ(quenza::QZApplicationContext::instance()->getDisplayName(), 2);
    ASSERT_TRUE(player.waitFor("QZStoryLayer", 120));
    player.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.waitFor("QZWelcomeLayer"));
    // Escape asks whether to leave; No keeps the game.
    player.tap(SDL_SCANCODE_ESCAPE);
    player.frames(30);
    EXPECT_TRUE(saveScreenshot("04-title-confirm-exit"));
    player.tap(SDL_SCANCODE_RETURN);
    player.frames(30);
    EXPECT_EQ(runningScreen(), "QZWelcomeLayer");
}

// Other shapes than the tests' usual window: the screens built at 16:10 are centred, and in
// a level a tall window, full screen and the window again each keep the head-up display
// inside and the hero in the middle at once. The window is made as big as the offscreen
// screen first, so every size drawn fits the surface the driver draws into (its full
// screen is 4:3: the 16:10 shape is a window).
TEST(Playthrough, ScreensAndALevelFollowTheWindowsShape)
{
    Launch launch;
    ASSERT_TRUE(sg::SGWindowShell::sharedWindowShell()->openWindow("", 1024, 768));
    launch.launch();
    Player player(launch);
    ASSERT_TRUE(player.waitFor("QZDisplayLayer"));
    player.tap(SDL_SCANCODE_F);
    resizeWindow(player, 1024, 640);
    player.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.waitFor("QZStoryLayer"));
    player.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.waitFor("QZWelcomeLayer"));
    EXPECT_TRUE(saveScreenshot("20-title-16x10"));
    int width = 0;
    EXPECT_NEAR(titleMiddle(width), 512, 3) << "the title is centred at 16:10";
    EXPECT_EQ(width, 1024);
    // A tall window lays the running title out again: still centred, nothing cut off.
    resizeWindow(player, 600, 760);
    EXPECT_NEAR(titleMiddle(width), 300, 3) << "the title follows a tall window";
    EXPECT_TRUE(saveScreenshot("21-title-tall"));
    resizeWindow(player, 1024, 640);

    player.tap(SDL_SCANCODE_RETURN); // Play
    ASSERT_TRUE(player.waitFor("QZStagesLayer"));
    EXPECT_TRUE(saveScreenshot("22-stages-16x10"));
    // Every stage entry's card lies inside the window, at 16:10 and in a tall window.
    for (const std::pair<int, int>& shape : {std::make_pair(1024, 640), std::make_pair(600, 760)}) {
        resizeWindow(player, shape.first, shape.second);
        quenza::QZStagesLayer* stages = runningScreenOf<quenza::QZStagesLayer>();
        ASSERT_NE(stages, nullptr);
        for (int i = 0; i < 4; ++i) {
            sg::SGNode* card = stages->getNodeStage(i);
            ASSERT_NE(card, nullptr);
            ASSERT_NE(card->getChildren(), nullptr);
            auto* frame = static_cast<sg::SGNode*>(card->getChildren()->objectAtIndex(0));
            EXPECT_TRUE(insideWindow(onWindow(frame)))
                << "stage " << i << " at " << shape.first << "x" << shape.second;
        }
    }
    EXPECT_TRUE(saveScreenshot("22-stages-tall"));
    resizeWindow(player, 1024, 640);
    player.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.waitFor("QZLoadingLayer"));
    for (int i = 0; i < 600 && runningScreen() == "QZLoadingLayer"; ++i) {
        player.tap(SDL_SCANCODE_RETURN);
        player.frames(10);
    }
    ASSERT_TRUE(player.waitFor("QZLevelLayer"));
    expectLevelFitsTheWindow("16:10");
    EXPECT_TRUE(saveScreenshot("23-level-16x10"));
    resizeWindow(player, 600, 760);
    expectLevelFitsTheWindow("600x760");
    EXPECT_TRUE(saveScreenshot("24-level-tall"));
    // At the smallest window and a tall one the ground reaches the window's bottom.
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    for (const std::pair<int, int>& shape :
         {std::make_pair(shell->getMinimumWidth(), shell->getMinimumHeight()), std::make_pair(480, 768)}) {
        resizeWindow(player, shape.first, shape.second);
        player.frames(60);
        const std::string at = std::to_string(shape.first) + "x" + std::to_string(shape.second);
        expectLevelFitsTheWindow(at);
        int height = 0;
        std::string first;
        EXPECT_EQ(Sky(101).below(shape.second - 2, height, first), 0) << at << ": sky under the ground, at " << first;
        EXPECT_EQ(height, shape.second);
        EXPECT_TRUE(saveScreenshot("24-level-" + at));
    }
    player.tap(SDL_SCANCODE_F);
    expectLevelFitsTheWindow("full screen");
    EXPECT_TRUE(saveScreenshot("25-level-full-screen"));
    player.tap(SDL_SCANCODE_F);
    expectLevelFitsTheWindow("window again");
    EXPECT_TRUE(saveScreenshot("26-level-window-again"));
}

// From the display-quality screen to the title by the keyboard, in a window (F leaves the
// full screen the game starts in); false when a screen does not come.
bool inAWindowToTheTitle(Player& player)
{
    if (!player.waitFor("QZDisplayLayer")) {
        return false;
    }
    player.tap(SDL_SCANCODE_F);
    player.tap(SDL_SCANCODE_RETURN);
    if (!player.waitFor("QZStoryLayer")) {
        return false;
    }
    player.tap(SDL_SCANCODE_RETURN);
    return player.waitFor("QZWelcomeLayer");
}

// The window shapes a stage is looked at in: the smallest, the usual, a full-HD one and a
// tall one.
std::vector<std::pair<int, int>> playedShapes()
{
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    return {{shell->getMinimumWidth(), shell->getMinimumHeight()},
            {1280, 800},
            {1920, 1080},
            {600, 1000}};
}

// A stage's ground as the camera sweeps it: the top of the solid ground (not of the one-way
// platforms nor of the spikes) every few points across the level, and the ground line a
// player reads there: the ground itself, or over a pit or a gap that a hero crosses (by
// jumps, or on a moving platform) the lower of its two rims. Level points, y up.
class GroundLine
{
public:
    GroundLine(b2World* world, float width) : m_width(width)
    {
        for (float x = 0; x <= width; x += kStep) {
            float top = 0;
            const bool hit = groundUnder(world, x, top);
            m_tops.push_back(hit ? top * LevelLoader::meterRatio() : -1e9f);
        }
        for (float x = -kStep; x <= width + kStep; x += kFine) {
            m_near.push_back(std::min(std::min(at(x - 8), at(x)), at(x + 8)));
        }
    }
    // The lowest line within a few points of x: at a step's edge the line is the lower one.
    float near(float x) const
    {
        const long i =
            std::lround((std::min(std::max(x, -kStep), m_width + kStep) + kStep) / kFine);
        return m_near[static_cast<size_t>(std::min<long>(i, static_cast<long>(m_near.size()) - 1))];
    }
    // The highest of the lines from a rim at or left of x to one at or right of it, no
    // farther apart than the widest pit.
    float at(float x) const
    {
        const int n = static_cast<int>(kWidestPit / kStep);
        std::vector<float> right(static_cast<size_t>(n) + 1);
        float highest = -1e9f;
        for (int i = 0; i <= n; ++i) {
            highest = std::max(highest, top(x + kStep * static_cast<float>(i)));
            right[static_cast<size_t>(i)] = highest;
        }
        float line = -1e9f, left = -1e9f;
        for (int i = 0; i <= n; ++i) {
            left = std::max(left, top(x - kStep * static_cast<float>(i)));
            line = std::max(line, std::min(left, right[static_cast<size_t>(n - i)]));
        }
        return line;
    }

private:
    static constexpr float kStep = 8;
    static constexpr float kFine = 2;
    static constexpr float kWidestPit = 840;
    float top(float x) const
    {
        const long i = std::lround(std::min(std::max(x, 0.0f), m_width) / kStep);
        return m_tops[static_cast<size_t>(std::min<long>(i, static_cast<long>(m_tops.size()) - 1))];
    }
    float m_width;
    std::vector<float> m_tops;
    std::vector<float> m_near;
};

// What the window shows now of a stage, against its ground line: the sky's pixels below the
// line (past the grass between whose blades the sky shows), and the trees' trunks whose foot
// stands on the sky or on the blue of the far hills behind them, in mid-air. Each fault found is
// told once, with where it lies.
struct ViewFaults
{
    int sky = 0, trunks = 0;
    std::string first;

    ViewFaults(const Sky& skyOf, const GroundLine& line, sg::SGNode* layer)
    {
        int width = 0, height = 0;
        const std::vector<std::uint8_t> rgba = pibo::png::readViewport(width, height);
        sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
        const sg::SGRect port = view->getViewPortRect();
        const float design = view->getDesignResolutionSize().height;
        auto pixel = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; };
        // A shade of the sky counts in a run of four across: alone, it is an edge's blend.
        std::vector<std::uint8_t> isSky(static_cast<size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y) {
            int run = 0;
            for (int x = 0; x < width; ++x) {
                run = skyOf.holds(pixel(x, y)) ? run + 1 : 0;
                if (run >= 4) {
                    for (int k = x - run + 1; k <= x; ++k) {
                        isSky[static_cast<size_t>(y) * width + k] = 1;
                    }
                }
            }
        }
        // Sky is more than one row tall: a single row of a sky shade is the blend along a
        // surface's edge (a steel cap's grey over its yellow stripe comes out as one).
        auto skyAt = [&](int x, int y) {
            const size_t i = static_cast<size_t>(y) * width + x;
            return isSky[i] != 0 && ((y > 0 && isSky[i - width] != 0) ||
                                     (y + 1 < height && isSky[i + width] != 0));
        };
        for (int x = 0; x < width; ++x) {
            // The level x under the column, and the window row of its ground line.
            const sg::SGPoint at = layer->convertToNodeSpace(
                sg::SGPoint((static_cast<float>(x) + 0.5f - port.origin.x) / view->getScaleX(), 0));
            const sg::SGPoint ground =
                layer->convertToWorldSpace(sg::SGPoint(at.x, line.near(at.x) - 8));
            const int row = static_cast<int>(
                std::lround((design - ground.y) * view->getScaleY() + port.origin.y));
            for (int y = 0; y < height; ++y) {
                if (y >= row && skyAt(x, y)) {
                    note(sky, "sky below the ground line (row " + std::to_string(row) + ")", x, y,
                         pixel(x, y));
                }
                // A trunk's foot with sky under it, beyond the grass's blades.
                const std::uint8_t* p = pixel(x, y);
                const bool trunk =
                    std::abs(p[0] - 107) < 4 && std::abs(p[1] - 92) < 4 && std::abs(p[2] - 77) < 4;
                if (trunk && y + 3 + kBlades < height) {
                    bool air = true;
                    for (int k = 3; k < 3 + kBlades && air; ++k) {
                        const std::uint8_t* q = pixel(x, y + k);
                        air = isSky[static_cast<size_t>(y + k) * width + x] != 0 || farHills(q);
                    }
                    if (air) {
                        note(trunks, "a trunk ending on the sky or on the far hills", x, y, p);
                    }
                }
            }
        }
    }

private:
    static constexpr int kBlades =
        24; // rows of sky under a trunk's foot that no grass blade explains
    // The blue of the far hills' foot, behind the trees, and of its fade.
    static bool farHills(const std::uint8_t* p)
    {
        return std::abs(p[0] - 75) < 8 && std::abs(p[1] - 107) < 8 && std::abs(p[2] - 163) < 8;
    }
    void note(int& count, const std::string& what, int x, int y, const std::uint8_t* p)
    {
        if (count++ == 0 && first.empty()) {
            first = what + " at " + std::to_string(x) + "," + std::to_string(y) + " (" +
                    std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) +
                    ")";
        }
    }
};

// The size of a stage's world, as its level file gives it, in points.
float stageWidth(unsigned int stage)
{
    const std::string file = kResources + "/Levels/stage" + std::to_string(stage) + ".plist";
    sg::SGDictionary* level = sg::SGDictionary::createWithContentsOfFile(file.c_str());
    auto* preferences =
        level ? dynamic_cast<sg::SGDictionary*>(level->objectForKey(LVKey::ScenePreference))
              : nullptr;
    auto* world = preferences
                      ? dynamic_cast<sg::SGString*>(preferences->objectForKey(LVKey::GameWorld))
                      : nullptr;
    return world ? sg::SGRectFromString(world->getCString()).size.width : 0;
}

// Every stage drawn to the window's edges wherever the camera looks: the hero is carried
// along the whole stage, from its start to its goal, at the heights of a hop, a jump and two
// jumps above the ground line, through every camera zone on the way, at the smallest window,
// the usual ones, a full-HD one and tall ones. In every view below the ground line (over a
// pit or a gap, below its rims) no sky shows, and no tree's trunk ends on the sky. (The window
// is made as large as the largest shape first, so that the offscreen surface holds them all.)
TEST(Playthrough, EveryStageFillsTheWindowBelowItsGroundWhereverTheCameraLooks)
{
    Launch launch;
    ASSERT_TRUE(sg::SGWindowShell::sharedWindowShell()->openWindow("", 1920, 1500));
    launch.launch();
    Player player(launch);
    ASSERT_TRUE(inAWindowToTheTitle(player));
    sg::SGWindowShell* shell = sg::SGWindowShell::sharedWindowShell();
    std::vector<std::pair<int, int>> shapes = playedShapes();
    shapes.emplace_back(600, 1500);
#ifdef PIBO_SANITIZED_BUILD
    // Under the sanitizers every pixel read and every frame is instrumented, and the whole
    // sweep takes tens of minutes; they look at the game's memory and threads, which one
    // window and one height show as well as all of them. The plain build sweeps them all.
    shapes.resize(1);
    const std::vector<float> heights = {120};
#else
    // The hero's feet above the ground line, in points: a hop, a jump and two jumps.
    const std::vector<float> heights = {40, 120, 320};
#endif
    sg::SGScheduler* scheduler = sg::SGDirector::sharedDirector()->getScheduler();
    for (unsigned int stage = 101; stage <= 104; ++stage) {
        resizeWindow(player, 1280, 800);
        sg::SGDirector::sharedDirector()->getRunningScene()->runAction(
            quenza::QZActions::createShowLevelSceneAction(1, stage, true, false));
        ASSERT_TRUE(player.waitFor("QZLoadingLayer")) << stage;
        ASSERT_TRUE(player.waitFor("QZLevelLayer")) << stage;
        quenza::QZLevelNode* runner = runningLevel()->getNodeLevel();
        ASSERT_NE(runner->getCharacter(), nullptr) << stage;
        const float width = stageWidth(stage);
        ASSERT_GT(width, 0) << stage;
        const GroundLine line(runner->getWorld(), width);
        const Sky sky(stage);
        const float goal =
            runner->getLoader()->spriteWithUniqueName("checkpoint_goal")->getPosition().x;
        for (const std::pair<int, int>& shape : shapes) {
            resizeWindow(player, shape.first, shape.second);
            int w = 0, h = 0;
            SDL_GetWindowSize(shell->getWindow(), &w, &h);
            const std::string at = "stage " + std::to_string(stage) + " at " + std::to_string(w) +
                                   "x" + std::to_string(h);
            int faulty = 0, views = 0;
            std::string first;
            for (float above : heights) {
                b2Body* hero = runner->getCharacter()->getBody();
                sg::SGNode* layer = runner->getCharacter()->getParent();
                auto carry = [&](float x) {
                    const float feet =
                        std::min(line.at(x) + above, layer->getContentSize().height - 64);
                    const float ratio = LevelLoader::meterRatio();
                    LVBox2D::setTransform(hero, b2Vec2(x / ratio, feet / ratio + 0.8f), 0);
                    hero->SetLinearVelocity(b2Vec2(0, 0));
                };
                // From the start, the camera settled, to the goal at 16 points a frame: the
                // camera follows as it does a fast run, and every eighth frame is looked at.
                for (int f = 0; f < 90; ++f) {
                    carry(40);
                    scheduler->update(1.0f / 60);
                }
                int step = 0;
                for (float x = 40; x < goal - 64; x += 16, ++step) {
                    carry(x);
                    if (step % 8 != 7) {
                        scheduler->update(1.0f / 60);
                        continue;
                    }
                    player.frames(1);
                    ++views;
                    const ViewFaults faults(sky, line, layer);
                    if (faults.sky + faults.trunks > 0) {
                        if (faulty++ < 2) {
                            saveScreenshot("31-sweep-" + std::to_string(stage) + "-" +
                                           std::to_string(w) + "x" + std::to_string(h) + "-" +
                                           std::to_string(static_cast<int>(x)) + "-" +
                                           std::to_string(static_cast<int>(above)));
                        }
                        if (first.empty()) {
                            first = "the hero at x " + std::to_string(static_cast<int>(x)) + ", " +
                                    std::to_string(static_cast<int>(above)) +
                                    " points up: " + faults.first;
                        }
                    }
                }
            }
            EXPECT_EQ(faulty, 0) << at << ": " << faulty << " of " << views
                                 << " views; the first with " << first;
        }
    }
}

// The first sign of every stage stands whole in the window from the level screen's first
// frame on, while the hero drops in and stands, at the smallest window, the usual ones, a
// full-HD one and a tall one: its box inside the window in every frame, and in the shot once
// the screen has come in its dark board drawn at both of its ends.
TEST(Playthrough, EveryStagesFirstSignIsWholeInTheFirstView)
{
    Launch launch;
    ASSERT_TRUE(sg::SGWindowShell::sharedWindowShell()->openWindow("", 1920, 1080));
    launch.launch();
    Player player(launch);
    ASSERT_TRUE(inAWindowToTheTitle(player));
    const std::vector<std::pair<int, int>> shapes = playedShapes();
    for (const std::pair<int, int>& shape : shapes) {
        for (unsigned int stage = 101; stage <= 104; ++stage) {
            resizeWindow(player, shape.first, shape.second);
            const std::string at = "stage " + std::to_string(stage) + " at " +
                                   std::to_string(shape.first) + "x" + std::to_string(shape.second);
            sg::SGDirector::sharedDirector()->getRunningScene()->runAction(
                quenza::QZActions::createShowLevelSceneAction(1, stage, true, false));
            ASSERT_TRUE(player.waitFor("QZLoadingLayer")) << at;
            for (int f = 0; f < 900 && runningScreen() != "QZLevelLayer"; ++f) {
                player.frames(1);
            }
            ASSERT_EQ(runningScreen(), "QZLevelLayer") << at;
            LevelLoader* loader = runningLevel()->getNodeLevel()->getLoader();
            sg::SGArray* notices = loader->spritesWithTag(7);
            ASSERT_GT(notices->count(), 0u) << at;
            LVSprite* first = nullptr;
            for (unsigned int i = 0; i < notices->count(); ++i) {
                auto* sign = dynamic_cast<LVSprite*>(notices->objectAtIndex(i));
                if (sign && (!first || sign->getPosition().x < first->getPosition().x)) {
                    first = sign;
                }
            }
            ASSERT_NE(first, nullptr) << at;
            int outside = 0;
            std::string when;
            for (int f = 0; f < 90; ++f) {
                if (!insideWindow(onWindow(first)) && outside++ == 0) {
                    const sg::SGRect box = onWindow(first);
                    when = "frame " + std::to_string(f) + ": from " + std::to_string(box.origin.x) +
                           " to " + std::to_string(box.origin.x + box.size.width) + " of " +
                           std::to_string(sg::SGDirector::sharedDirector()->getWinSize().width);
                }
                player.frames(1);
            }
            EXPECT_EQ(outside, 0) << at << ": the sign out of the window, first at " << when;
            // The board's two ends, beside its text, in the shot.
            int width = 0, height = 0;
            const std::vector<std::uint8_t> rgba = pibo::png::readViewport(width, height);
            sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
            const sg::SGRect port = view->getViewPortRect();
            const float design = view->getDesignResolutionSize().height;
            const sg::SGSize size = first->getContentSize();
            for (float across : {0.04f, 0.96f}) {
                const sg::SGPoint p = first->convertToWorldSpace(
                    sg::SGPoint(size.width * across, size.height * 0.7f));
                const int x = static_cast<int>(port.origin.x + p.x * view->getScaleX());
                const int y = static_cast<int>((design - p.y) * view->getScaleY() + port.origin.y);
                if (x < 0 || x >= width || y < 0 || y >= height) {
                    ADD_FAILURE() << at << ": the board's end at " << across << " lies at " << x
                                  << "," << y;
                    continue;
                }
                const std::uint8_t* c = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                EXPECT_TRUE(std::abs(c[0] - 46) < 10 && std::abs(c[1] - 77) < 10 &&
                            std::abs(c[2] - 69) < 10)
                    << at << ": not the board at " << x << "," << y << " (" << int(c[0]) << " "
                    << int(c[1]) << " " << int(c[2]) << ")";
            }
            EXPECT_TRUE(saveScreenshot("32-first-view-" + std::to_string(stage) + "-" +
                                       std::to_string(shape.first) + "x" +
                                       std::to_string(shape.second)));
        }
    }
}

// The whole game by the keyboard: display quality, story, title, the stage selection, and
// every stage of the world through its loading screen to its finish panel, played by the
// bot that looks at the level; the last stage's Next leads to the credits, then the title,
// the stage selection and past its last world to the final screen. The saved progress file
// holds a score for every stage.
TEST(Playthrough, FromLaunchToTheFinalScreen)
{
    Launch launch;
    launch.launch();
    Player player(launch);
    // The game starts full screen; F brings the window back. (The offscreen driver keeps
    // drawing into the surface the window was made with, whatever size it reports.)
    player.tap(SDL_SCANCODE_F);
    ASSERT_TRUE(player.waitFor("QZDisplayLayer"));
    EXPECT_TRUE(saveScreenshot("01-display"));
    player.tap(SDL_SCANCODE_RETURN); // medium quality, the focused one
    ASSERT_TRUE(player.waitFor("QZStoryLayer"));
    player.frames(400); // the story's own timeline shows every line
    EXPECT_TRUE(saveScreenshot("02-story"));
    player.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.waitFor("QZWelcomeLayer"));
    EXPECT_TRUE(saveScreenshot("03-title"));
    player.tap(SDL_SCANCODE_RETURN); // Play
    for (int stage = 1; stage <= 4; ++stage) {
        const std::string n = std::to_string(stage);
        const unsigned int id = 100 + unsigned(stage);
        ASSERT_TRUE(player.waitFor("QZStagesLayer")) << "stage " << n;
        EXPECT_TRUE(saveScreenshot("05-stages-before-" + n));
        for (int i = 1; i < stage; ++i)
            player.tap(SDL_SCANCODE_RIGHT);
        player.tap(SDL_SCANCODE_RETURN);
        if (stage == 1) {
            // The first stage's loading screen shows the help and waits for Return.
            ASSERT_TRUE(player.waitFor("QZLoadingLayer")) << "stage " << n;
            EXPECT_TRUE(saveScreenshot("06-loading-help"));
            for (int i = 0; i < 600 && runningScreen() == "QZLoadingLayer"; ++i) {
                player.tap(SDL_SCANCODE_RETURN);
                player.frames(10);
            }
        }
        ASSERT_TRUE(player.waitFor("QZLevelLayer")) << "stage " << n;
        EXPECT_TRUE(saveScreenshot("07-level-" + n + "-start"));

        WinWatcher watcher;
        StageBot bot(runningStage());
        bot.output = [&player](pibo::commons::notification::pad::button b, bool down) {
            player.key(keyFor(b), down);
        };
        auto play = [&](int frames) {
            for (int i = 0; i < frames && !watcher.won; ++i) {
                bot.look();
                player.frames(1);
            }
        };
        play(150);
        EXPECT_TRUE(saveScreenshot("07-level-" + n + "-play"));
        EXPECT_EQ(blackPixelsOnTop(), 0) << "stage " << n << " shows no sky";
        if (stage == 1) {
            // Escape pauses; the world stands still under the pause panel, whatever keys are
            // held; Escape resumes.
            player.tap(SDL_SCANCODE_ESCAPE);
            player.frames(20);
            quenza::QZLevelNode* runner = runningLevel()->getNodeLevel();
            ASSERT_NE(runner->getCharacter(), nullptr);
            const b2Vec2 before = runner->getCharacter()->getBody()->GetPosition();
            player.frames(60);
            const b2Vec2 after = runner->getCharacter()->getBody()->GetPosition();
            EXPECT_EQ(before.x, after.x);
            EXPECT_EQ(before.y, after.y);
            EXPECT_TRUE(saveScreenshot("07-level-1-paused"));
            player.tap(SDL_SCANCODE_ESCAPE);
            player.frames(10);
        }
        play(60 * 300);
        ASSERT_TRUE(watcher.won) << "stage " << n << " not won after " << bot.frames << " frames";
        player.frames(330); // the finish panel counts its lines up
        EXPECT_TRUE(saveScreenshot("08-finish-" + n));
        EXPECT_GT(pibo::user::instance().getScore(id), 0u) << "stage " << n;
        if (stage < 4) {
            player.tap(SDL_SCANCODE_ESCAPE); // Back to the stage selection
        } else {
            player.tap(SDL_SCANCODE_RETURN); // Next: after the last stage, the credits
        }
    }
    ASSERT_TRUE(player.waitFor("QZCreditsLayer"));
    EXPECT_TRUE(saveScreenshot("09-credits"));
    player.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.waitFor("QZWelcomeLayer"));
    player.tap(SDL_SCANCODE_RETURN); // Play
    ASSERT_TRUE(player.waitFor("QZStagesLayer"));
    EXPECT_TRUE(saveScreenshot("10-stages-done"));
    // Next opens once the world's badge target is met: the bot must have won enough.
    quenza::QZStagesLayer* stages = runningScreenOf<quenza::QZStagesLayer>();
    ASSERT_NE(stages, nullptr);
    ASSERT_TRUE(stages->isNextEnabled())
        << stages->getLabelBadgesTotal()->getString() << " of "
        << stages->getLabelBadgesUnlock()->getString();
    for (int i = 0; i < 4; ++i)
        player.tap(SDL_SCANCODE_RIGHT); // along the entries, then past the last to Next
    ASSERT_TRUE(player.waitFor("QZFinalLayer"));
    EXPECT_TRUE(saveScreenshot("11-final"));
    player.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.waitFor("QZWelcomeLayer"));

    // The saved progress, read back from the file: a score and a time for every stage.
    launch.quit();
    sg::SGUserDefault::purgeSharedUserDefault();
    const std::string saved = launch.home.dataFolder() + "/UserDefaults.plist";
    sg::SGDictionary* progress = sg::SGDictionary::createWithContentsOfFile(saved.c_str());
    ASSERT_NE(progress, nullptr) << saved;
    for (unsigned int id = 101; id <= 104; ++id) {
        EXPECT_GT(pibo::user::instance().getScore(id), 0u) << id;
        EXPECT_LT(pibo::user::instance().getTime(id), 100000000u) << id;
    }
}

// The share of the mix's samples (both channels) over [from, to) louder than 29,000 in the
// 16-bit output, and the loudest.
struct Loudness
{
    double share = 0;
    float peak = 0;
};
Loudness loudness(const std::vector<float>& mix, size_t from, size_t to)
{
    Loudness l;
    size_t loud = 0;
    for (size_t i = from; i < to && i < mix.size(); ++i) {
        l.peak = std::max(l.peak, std::fabs(mix[i]));
        loud += std::fabs(mix[i]) * 32767.0f > 29000.0f;
    }
    l.share = to > from ? double(loud) / double(to - from) : 0.0;
    return l;
}

// Every stage played to the win with the music on, and its finish panel counting up, as they
// are heard: the game's own mix rendered frame by frame. The effects, alone or together and
// over the music, stay clear of full scale: hardly a sample above 29,000 and none near the
// master limiter's ceiling, which is left as a safety net and never has to hold them down.
TEST(Playthrough, EveryStageAndItsFinishPanelSoundClearOfFullScale)
{
    testsupport::MixOnDemand onDemand;
    std::vector<float> mix; // outlives the game, which renders frames as it ends
    Launch launch;
    launch.launch();
    Player player(launch);
    pibo::user::instance().setSetting("music", true);
    pibo::user::instance().setSetting("effects", true);
    launch.afterFrame = [&mix] {
        const std::vector<float> block = testsupport::renderMixFrame();
        mix.insert(mix.end(), block.begin(), block.end());
    };
    player.tap(SDL_SCANCODE_F);
    ASSERT_TRUE(player.waitFor("QZDisplayLayer"));
    player.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.waitFor("QZStoryLayer"));
    player.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(player.waitFor("QZWelcomeLayer"));
    player.tap(SDL_SCANCODE_RETURN);
    const int panelFrames = 360; // the panel counts its four lines up and sounds its badges
    for (int stage = 1; stage <= 4; ++stage) {
        const std::string n = "stage " + std::to_string(stage);
        ASSERT_TRUE(player.waitFor("QZStagesLayer")) << n;
        for (int i = 1; i < stage; ++i)
            player.tap(SDL_SCANCODE_RIGHT);
        player.tap(SDL_SCANCODE_RETURN);
        for (int i = 0; i < 600 && runningScreen() != "QZLevelLayer"; ++i) {
            player.tap(SDL_SCANCODE_RETURN); // the first stage's help waits for it
            player.frames(10);
        }
        ASSERT_TRUE(player.waitFor("QZLevelLayer")) << n;
        const size_t start = mix.size();
        WinWatcher watcher;
        StageBot bot(runningStage());
        bot.output = [&player](pibo::commons::notification::pad::button b, bool down) {
            player.key(keyFor(b), down);
        };
        for (int i = 0; i < 60 * 300 && !watcher.won; ++i) {
            bot.look();
            player.frames(1);
        }
        ASSERT_TRUE(watcher.won) << n << " not won after " << bot.frames << " frames";
        const size_t won = mix.size();
        player.frames(panelFrames);
        const size_t panel = mix.size();
        ASSERT_GT(panel - won, size_t(2 * testsupport::kMixFrameSamples * (panelFrames - 1)))
            << "the mix is rendered";
        const std::pair<std::string, Loudness> parts[] = {
            {n, loudness(mix, start, won)}, {n + "'s finish panel", loudness(mix, won, panel)}};
        for (const auto& [part, l] : parts) {
            EXPECT_GT(l.peak, 0.2f) << part << " is heard";
            EXPECT_LE(l.share, 0.0001)
                << part << ": " << 100 * l.share << "% of the samples above 29000";
            // The limiter holds the mix at 32,111; a peak left clear of it is not held down.
            EXPECT_LT(l.peak * 32767.0f, 30000.0f)
                << part << " peaks at " << std::lround(l.peak * 32767) << ", near the limiter";
        }
        player.tap(stage < 4 ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_RETURN);
    }
}

} // namespace

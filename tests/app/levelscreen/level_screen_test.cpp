// The level screen in the running game, over the layouts and art the build wrote: a small
// stage reached the way the game reaches it (the loading screen builds the "level" scene)
// and played with the on-screen controller and the keys. The frames run on a clock of our
// own, 1/60 s each, so the fades and the finish panel's count take their real time.
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <SDL.h>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "app/context/QZApplicationContext.h"
#include "app/level/QZControllerNode.h"
#include "app/level/QZFinishNode.h"
#include "app/level/QZLevelLayer.h"
#include "app/level/QZLevelNode.h"
#include "app/level/QZPauseNode.h"
#include "app/menus/QZHelpNode.h"
#include "app/menus/QZIconNode.h"
#include "app/menus/QZOptionsNode.h"
#include "app/scenes/QZActions.h"
#include "app/audio/QZAudioNode.h"
#include "app/audio/QZAudioSystem.h"
#include "app/audio/soundrt/SoundStudio.h"
#include "app/scenes/QZScene.h"
#include "app/screens/QZLabelTTF.h"
#include "app/startup/AppDelegate.h"
#include "app/startup/AppNotifications.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGRef.h"
#include "engine/base/SGSet.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/files/SGUserDefault.h"
#include "engine/gl/SGGL.h"
#include "engine/labels/SGLabelTTF.h"
#include "engine/layers/SGLayerColor.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "engine/scene/SGTouch.h"
#include "engine/textures/SGTexture2D.h"
#include "extensions/gui/SGControlButton.h"
#include "game/character/character.h"
#include "game/commons/GameNotifications.h"
#include "game/commons/context.h"
#include "game/commons/pad.h"
#include "game/sprites/GameSpriteBase.h"
#include "game/user/user.h"
#include "level/base/LVDocumentKeys.h"
#include "level/loader/LevelLoader.h"
#include "level/writer/LVDocumentWriter.h"
#include "support/platform_test_support.h"
#include "support/running_screen_support.h"
#include "tools/content/ArtCatalogue.h"
#include "tools/png-file/PngFile.h"

namespace {

using quenza::QZControllerNode;
using quenza::QZLevelLayer;
using sg::extension::SGControlButton;
namespace pad = pibo::commons::notification::pad;

const std::string kResources = PIBO_RESOURCES_DIR;
const std::string kScreenshots = PIBO_SCREENSHOT_DIR;

// The stage: level points, x to the right, y down, the floor's top at 600.
constexpr float kFloorTop = 600;
constexpr float kHeroX = 160;
constexpr float kMiddleX = 640;
constexpr float kSpikesX = 820;
constexpr float kGoalX = 1400;

LVDictBuilder object(const std::string& name, const char* frame, float x, float y, int tag)
{
    const art::Rect r = art::objectFrame(frame);
    LVDictBuilder s = LVLevelWriter::sprite(name, art::kObjectsImage, r.w, r.h, x, y);
    s.text(LVKey::SPSceneName, art::kObjectsDocument)
        .text(LVKey::SPSheetName, art::kObjectsSheet)
        .text(LVKey::SPSpriteName, frame);
    s.at(LVKey::TextureProperties).rect(LVKey::Frame, r.x, r.y, r.w, r.h).number(LVKey::Tag, tag);
    return s;
}

LVDictBuilder withBody(LVDictBuilder s, int type, LVDictBuilder shape, bool sensor = false)
{
    LVDictBuilder physics = LVLevelWriter::physics(type);
    shape.flag(LVKey::IsSensor, sensor);
    physics.append(LVKey::ComplexShapes, shape);
    s.dict(LVKey::PhysicProperties, physics);
    return s;
}

LVDictBuilder withRecord(LVDictBuilder s, const std::string& className, const LVDictBuilder& fields)
{
    s.dict(LVKey::CustomClassInfo, LVLevelWriter::customClass(className, fields));
    return s;
}

LVDictBuilder checkpoint(const std::string& name, float x, float id)
{
    LVDictBuilder s = object(name, id >= 3 ? "goal" : "checkpoint", x, kFloorTop - 32, 12);
    LVDictBuilder f;
    f.number("id", id).flag("flip", false);
    return withRecord(withBody(s, 0, LVLevelWriter::boxShape(name, 32, 64), true),
                      "LVCheckpointInfo", f);
}

LVDictBuilder item(const std::string& name, float x, bool molecule)
{
    LVDictBuilder s = object(name, molecule ? "molecule" : "atom", x, kFloorTop - 24, 14);
    LVDictBuilder f;
    f.flag("once", molecule);
    return withRecord(withBody(s, 0, LVLevelWriter::circleShape(name, molecule ? 32 : 24), true),
                      "LVItemInfo", f);
}

LVDictBuilder hero()
{
    LVDictBuilder s = LVLevelWriter::sprite("Acharacter", art::kCharacterImage, art::kHeroW,
                                            art::kHeroH, kHeroX, kFloorTop - 80);
    s.text(LVKey::SPSceneName, art::kCharacterDocument)
        .text(LVKey::SPSheetName, art::kCharacterSheet)
        .text(LVKey::SPSpriteName, "wait");
    const art::Rect first = art::heroFrame(0);
    s.at(LVKey::TextureProperties)
        .rect(LVKey::Frame, first.x, first.y, first.w, first.h)
        .number(LVKey::Tag, 1)
        .number(LVKey::ZOrder, 5);
    LVDictBuilder physics = LVLevelWriter::physics(2);
    physics.append(LVKey::ComplexShapes, LVLevelWriter::boxShape("body", 32, 48))
        .append(LVKey::ComplexShapes, LVLevelWriter::circleShape("foot", 32))
        .append(LVKey::ComplexShapes,
                LVLevelWriter::boxShape("sensor", 32, 16).flag(LVKey::IsSensor, true));
    s.dict(LVKey::PhysicProperties, physics);
    LVDictBuilder f;
    f.number("life", 1);
    return withRecord(s, "LVCharacterInfo", f);
}

// Start (1), two atoms and the molecule on the floor, the middle checkpoint (2), spikes
// that take the hero's one life, and the goal (3, the last checkpoint).
LVDictBuilder stageDocument(bool withHero, bool withFan = false)
{
    const float width = 1600;
    LVDictBuilder doc = LVLevelWriter::document(480, 320);
    doc.at(LVKey::ScenePreference)
        .rect(LVKey::GameWorld, 0, 0, width, 640)
        .rect(LVKey::BackgroundColor, 0.55f, 0.78f, 0.95f, 1);
    doc.at(LVKey::WBInfo).rect(LVKey::WBRect, 0, 0, width, 640);
    LVDictBuilder layer = LVLevelWriter::layer("MainLayer");
    LVDictBuilder objects = LVLevelWriter::batch("objects", art::kObjectsImage);
    for (int i = 0; i < 7; ++i) {
        const std::string name = "ground_" + std::to_string(i);
        objects.append(LVKey::Children,
                       withBody(object(name, "ground", 128 + 256.0f * i, kFloorTop + 16, 0), 0,
                                LVLevelWriter::boxShape(name, 256, 32)));
    }
    objects.append(LVKey::Children, checkpoint("cp_start", kHeroX, 1));
    objects.append(LVKey::Children, item("atom_1", 300, false));
    objects.append(LVKey::Children, item("atom_2", 380, false));
    objects.append(LVKey::Children, item("molecule_1", 480, true));
    objects.append(LVKey::Children, checkpoint("cp_middle", kMiddleX, 2));
    if (!withFan) {
        LVDictBuilder f;
        f.text("particuleName", "sparks")
            .text("particuleType", "relative")
            .number("hitDamage", 1)
            .text("file", "/Level/hit")
            .number("particuleZOrder", 2)
            .text("sound", "/Level/spikes");
        objects.append(LVKey::Children,
                       withRecord(withBody(object("spikes", "enemy", kSpikesX, kFloorTop - 16, 3),
                                           0, LVLevelWriter::boxShape("spikes", 48, 32)),
                                  "LVEnemyInfo", f));
    }
    objects.append(LVKey::Children, checkpoint("cp_goal", kGoalX, 3));
    if (withFan) {
        // A fan beside the start, above the floor, heard through its positional sound (in
        // place of the spikes, so that it is all there is to hear).
        LVDictBuilder f;
        f.text("motor", "Speed").text("name", "/Level/fan");
        objects.append(LVKey::Children,
                       withRecord(withBody(object("fan", "emitter", kHeroX + 40, kFloorTop - 120, 17),
                                           0, LVLevelWriter::circleShape("fan", 48), true),
                                  "LVSoundEmitterInfo", f));
    }
    if (withHero) {
        layer.append(LVKey::Children, hero());
    }
    layer.append(LVKey::Children, objects);
    doc.append(LVKey::NodesInfo, layer);
    return doc;
}

class PadRecorder : public pad::observer
{
public:
    PadRecorder() { pad::notifier::instance().insert(this); }
    ~PadRecorder() override { pad::notifier::instance().erase(this); }
    void handle(pad::button b, bool pressed) override { events.emplace_back(unsigned(b), pressed); }
    std::vector<std::pair<unsigned int, bool>> events;
};

// The game, launched, with its clock in our hands.
class LevelGame
{
public:
    LevelGame()
    {
        sg::SGUserDefault::purgeSharedUserDefault();
        pibo::application::environment where;
        where.deviceModel = [] { return std::string("x86_64"); };
        delegate = std::make_unique<AppDelegate>(where);
        AppNotificationCenter::defaultCenter().post(kAppDidFinishLaunching);
        delegate->applicationDidFinishLaunching();
        AppNotificationCenter::defaultCenter().post(kAppDidBecomeActive);
        gettimeofday(&m_now, nullptr);
        director()->setClock([this](struct timeval* now) { *now = m_now; });
        // The level art exists at one size, the low-quality mode's.
        quenza::QZApplicationContext::instance()->setDisplayName(1);
        // The first screen comes through a transition; scene changes wait for it.
        runUntil([] { return runningScreen() == "QZDisplayLayer"; }, 600);
        frames(90);
        // The offscreen driver keeps the surface the window was made with (half the screen)
        // when the game goes full screen; the scenes built from now on draw into that.
        SDL_DisplayMode screen = {};
        if (SDL_GetDesktopDisplayMode(0, &screen) == 0)
            sg::SGEGLView::sharedOpenGLView()->setFrameSize(screen.w / 2.0f, screen.h / 2.0f);
    }
    ~LevelGame()
    {
        if (m_worlds) {
            quenza::QZApplicationContext::instance()->getProperties()->setObject(m_worlds.get(),
                                                                                  "worlds");
        }
        terminateApplication();
        frames(1);
        director()->setClock(nullptr);
        delegate.reset();
        sg::SGUserDefault::purgeSharedUserDefault();
    }
    static sg::SGDirector* director() { return sg::SGDirector::sharedDirector(); }
    static sg::SGWindowShell* shell() { return sg::SGWindowShell::sharedWindowShell(); }

    // One world of two stages read from the test's folder; the art beside them is the
    // game's.
    void useStage(const LVDictBuilder& document)
    {
        ASSERT_TRUE(LVWriteDocument(document, stages / "stage.plist"));
        for (const char* art : {"Objects.sheet", "objects.png", "Character.sheet",
                                "character.png", "Particles"}) {
            symlink((kResources + "/Levels/" + art).c_str(), (stages / art).c_str());
        }
        // Found through a search path of its own, as the game finds its stages.
        const std::string fileName = "levelscreen_stage.plist";
        rename((stages / "stage.plist").c_str(), (stages / fileName).c_str());
        sg::SGFileUtils::sharedFileUtils()->addSearchPath(stages.path());
        sg::SGArray* list = sg::SGArray::create();
        for (const char* name : {"Test Stage", "Second Stage"}) {
            sg::SGDictionary* stage = sg::SGDictionary::create();
            stage->setObject(sg::SGString::create(fileName), "filename");
            stage->setObject(sg::SGString::create(name), "name");
            stage->setObject(sg::SGString::create("/Music/Background_home"), "background");
            stage->setObject(sg::SGString::create("60"), "time");
            list->addObject(stage);
        }
        sg::SGDictionary* world = sg::SGDictionary::create();
        world->setObject(sg::SGString::create("Test World"), "name");
        world->setObject(sg::SGString::create("0"), "badges");
        world->setObject(list, "stages");
        sg::SGDictionary* properties = quenza::QZApplicationContext::instance()->getProperties();
        m_worlds = dynamic_cast<sg::SGArray*>(properties->objectForKey("worlds"));
        properties->setObject(sg::SGArray::createWithObject(world), "worlds");
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            m_now.tv_usec += 16667;
            if (m_now.tv_usec >= 1000000) {
                m_now.tv_usec -= 1000000;
                ++m_now.tv_sec;
            }
            shell()->pumpEvents();
            shell()->runFrame();
            if (afterFrame)
                afterFrame();
        }
    }
    // Run after every frame (the sound tests mix the frame's sound).
    std::function<void()> afterFrame;
    bool runUntil(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            frames(1);
        }
        return done();
    }
    static std::string runningScreen() { return testsupport::runningScreen(); }
    // Marks the level shown now, so that a level read anew is told from it even when the new
    // one takes the freed one's address.
    static void markLevel()
    {
        if (QZLevelLayer* l = level())
            l->setUserData(&s_shownLevel);
    }
    // No level, or another than the one marked.
    static bool levelChanged()
    {
        QZLevelLayer* l = level();
        return l == nullptr || l->getUserData() != &s_shownLevel;
    }
    static QZLevelLayer* level()
    {
        sg::SGScene* scene = director()->getRunningScene();
        for (unsigned int i = 0; scene && scene->getChildren() && i < scene->getChildren()->count(); ++i)
            if (auto* l = dynamic_cast<QZLevelLayer*>(scene->getChildren()->objectAtIndex(i)))
                return l;
        return nullptr;
    }
    // Through the loading screen, without its help, to a playing level screen.
    bool enterLevel(bool restart)
    {
        director()->getRunningScene()->runAction(
            quenza::QZActions::createShowLevelSceneAction(1, 101, restart, false));
        markLevel();
        const bool entered = runUntil([] { return level() && levelChanged(); }, 600);
        frames(90); // the entering transition and the fade
        return entered;
    }
    static pibo::sprites::character* hero()
    {
        QZLevelLayer* l = level();
        return l && l->getNodeLevel() ? l->getNodeLevel()->getCharacter() : nullptr;
    }
    // Hero x in level points; -1 while there is no hero.
    static float heroX()
    {
        pibo::sprites::character* h = hero();
        return h ? h->getBody()->GetPosition().x * LevelLoader::meterRatio() : -1.0f;
    }
    static std::string text(quenza::QZLabelTTF* label) { return label ? label->getString() : ""; }

    // The window point (pixels, y down) of a node's centre.
    static sg::SGPoint windowPoint(sg::SGNode* node)
    {
        const sg::SGSize size = node->getContentSize();
        const sg::SGPoint p = node->convertToWorldSpace(sg::SGPoint(size.width / 2, size.height / 2));
        sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
        const float design = view->getDesignResolutionSize().height;
        const float zoom = shell()->getFrameZoomFactor();
        return sg::SGPoint((p.x * view->getScaleX() + view->getViewPortRect().origin.x) * zoom,
                           ((design - p.y) * view->getScaleY() + view->getViewPortRect().origin.y) * zoom);
    }
    static void mouse(Uint32 type, sg::SGPoint at)
    {
        SDL_Event event = {};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = int(at.x);
            event.motion.y = int(at.y);
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = int(at.x);
            event.button.y = int(at.y);
        }
        SDL_PushEvent(&event);
    }
    static void key(SDL_Scancode scancode, bool down)
    {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.type = event.type;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }
    void tap(SDL_Scancode scancode)
    {
        key(scancode, true);
        frames(2);
        key(scancode, false);
        frames(2);
    }

    testsupport::TempHome home;
    testsupport::TempFolder stages;
    std::unique_ptr<AppDelegate> delegate;

private:
    static inline int s_shownLevel = 0;
    struct timeval m_now = {};
    sg::SGRef<sg::SGArray> m_worlds;
};

// Saves what the window shows into the build's screenshots folder.
bool saveScreenshot(const std::string& name)
{
    mkdir(kScreenshots.c_str(), 0755);
    return pibo::png::saveViewport(kScreenshots + "/" + name + ".png");
}

// A touch at a node's centre, in view points, for the controller's own handlers.
sg::SGTouch* touchAt(int id, sg::SGNode* node)
{
    const sg::SGSize size = node->getContentSize();
    const sg::SGPoint world = node->convertToWorldSpace(sg::SGPoint(size.width / 2, size.height / 2));
    const sg::SGPoint view = sg::SGDirector::sharedDirector()->convertToUI(world);
    auto* touch = new sg::SGTouch();
    touch->autorelease();
    touch->setTouchInfo(id, view.x, view.y);
    return touch;
}

sg::SGSet* setOf(sg::SGTouch* touch)
{
    sg::SGSet* set = sg::SGSet::create();
    set->addObject(touch);
    return set;
}

class LevelScreen : public ::testing::Test
{
protected:
    LevelGame game;
};

TEST_F(LevelScreen, TouchesOnTheControllerPressAndReleaseThePadButtons)
{
    game.useStage(stageDocument(true));
    postControllerNotification(false);
    ASSERT_TRUE(game.enterLevel(true));
    QZControllerNode* controller = game.level()->getNodeController();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->getNodeWalk(), nullptr);
    SGControlButton* left = controller->getNodeWalk()->getButtonLeft();
    SGControlButton* right = controller->getNodeWalk()->getButtonRight();
    SGControlButton* jump = controller->getButtonJump();
    ASSERT_TRUE(left && right && jump);
    EXPECT_TRUE(controller->isVisible()) << "no controller connected: the touch pad shows";
    EXPECT_FALSE(left->isVisible()) << "buttons show only once touched";
    using Events = std::vector<std::pair<unsigned int, bool>>;
    {
        PadRecorder pad;
        // Slides from left onto right, ends away from both: the release is still right's.
        controller->sgTouchesBegan(setOf(touchAt(1, left)), nullptr);
        controller->sgTouchesMoved(setOf(touchAt(1, left)), nullptr);
        controller->sgTouchesMoved(setOf(touchAt(1, right)), nullptr);
        EXPECT_EQ(controller->padOfTouch(1), 1u);
        controller->sgTouchesEnded(setOf(touchAt(1, game.level()->getButtonPause())), nullptr);
        EXPECT_EQ(pad.events, (Events{{0, true}, {0, false}, {1, true}, {1, false}}));
        EXPECT_EQ(controller->padOfTouch(1), QZControllerNode::kNone);
        EXPECT_TRUE(left->isVisible() && right->isVisible()) << "revealed by the touch";
        EXPECT_FALSE(left->isEnabled()) << "a drawing, never a control";
    }
    {
        PadRecorder pad;
        // Begins outside every button: holds nothing, sends nothing.
        controller->sgTouchesBegan(setOf(touchAt(2, game.level()->getButtonPause())), nullptr);
        controller->sgTouchesEnded(setOf(touchAt(2, game.level()->getButtonPause())), nullptr);
        EXPECT_TRUE(pad.events.empty());
        // Two touches hold jump and right at once; ending one releases only its own.
        controller->sgTouchesBegan(setOf(touchAt(3, jump)), nullptr);
        controller->sgTouchesBegan(setOf(touchAt(4, right)), nullptr);
        EXPECT_EQ(controller->padOfTouch(3), 2u);
        EXPECT_EQ(controller->padOfTouch(4), 1u);
        controller->sgTouchesCancelled(setOf(touchAt(3, jump)), nullptr);
        EXPECT_EQ(pad.events, (Events{{2, true}, {1, true}, {2, false}}));
        controller->sgTouchesEnded(setOf(touchAt(4, right)), nullptr);
    }
    // The held keys light their buttons without enabling them.
    game.key(SDL_SCANCODE_SPACE, true);
    game.frames(2);
    EXPECT_TRUE(jump->isHighlighted());
    EXPECT_FALSE(jump->isEnabled());
    game.key(SDL_SCANCODE_SPACE, false);
    game.key(SDL_SCANCODE_LEFT, true);
    game.frames(2);
    EXPECT_FALSE(jump->isHighlighted());
    EXPECT_TRUE(left->isHighlighted());
    game.key(SDL_SCANCODE_LEFT, false);
    game.frames(2);
    EXPECT_FALSE(left->isHighlighted());

    // The mouse is a touch like any other, through the window.
    {
        PadRecorder pad;
        LevelGame::mouse(SDL_MOUSEBUTTONDOWN, LevelGame::windowPoint(right));
        game.frames(1);
        LevelGame::mouse(SDL_MOUSEMOTION, LevelGame::windowPoint(left));
        game.frames(1);
        LevelGame::mouse(SDL_MOUSEBUTTONUP, LevelGame::windowPoint(left));
        game.frames(1);
        EXPECT_EQ(pad.events, (Events{{1, true}, {1, false}, {0, true}, {0, false}}));
    }

    // A connected controller hides the touch pad, and touches send nothing.
    postControllerNotification(true);
    EXPECT_FALSE(controller->isVisible());
    controller->onEnterBefore();
    EXPECT_FALSE(controller->isVisible());
    PadRecorder pad;
    controller->sgTouchesBegan(setOf(touchAt(5, jump)), nullptr);
    controller->sgTouchesEnded(setOf(touchAt(5, jump)), nullptr);
    EXPECT_TRUE(pad.events.empty());
    EXPECT_FALSE(jump->isVisible());
}

} // namespace

namespace {

// Holds right through the window's touch on the controller's right button until the hero
// passes the mark, something else ends the walk, or the frames run out.
bool walkWithTheTouchPad(LevelGame& game, float mark, int limit = 900)
{
    QZLevelLayer* level = game.level();
    LevelGame::markLevel();
    SGControlButton* right = level->getNodeController()->getNodeWalk()->getButtonRight();
    LevelGame::mouse(SDL_MOUSEBUTTONDOWN, LevelGame::windowPoint(right));
    bool passed = false;
    game.runUntil(
        [mark, &passed] {
            passed = !LevelGame::levelChanged() && LevelGame::heroX() > mark;
            return passed || LevelGame::levelChanged() || !pibo::context::instance()->gameIsRunning_;
        },
        limit);
    LevelGame::mouse(SDL_MOUSEBUTTONUP, LevelGame::windowPoint(right));
    game.frames(1);
    return passed;
}

TEST_F(LevelScreen, AStageIsPlayedFromItsScreenWithTheVirtualPad)
{
    game.useStage(stageDocument(true));
    postControllerNotification(false);
    ASSERT_TRUE(game.enterLevel(true));
    QZLevelLayer* level = game.level();
    pibo::context& play = *pibo::context::instance();
    EXPECT_TRUE(play.gameIsRunning_);
    EXPECT_FALSE(level->getNodeTransition()->isVisible()) << "uncovered after 1.1 s";
    EXPECT_FALSE(level->getButtonDebug()->isVisible());
    EXPECT_EQ(LevelGame::text(level->getLabelLevelAtom()), "0 / 2");
    EXPECT_EQ(LevelGame::text(level->getLabelLevelMolecule()), "0 / 1");
    EXPECT_EQ(LevelGame::text(level->getLabelLevelTime()).substr(0, 1), "+");
    EXPECT_EQ(level->getTargetTime(), 60u);

    // Along the floor through both atoms and the molecule to the middle checkpoint.
    ASSERT_TRUE(walkWithTheTouchPad(game, kMiddleX + 24));
    game.frames(30);
    EXPECT_EQ(LevelGame::text(level->getLabelLevelAtom()), "2 / 2");
    EXPECT_EQ(LevelGame::text(level->getLabelLevelMolecule()), "1 / 1");
    EXPECT_EQ(pibo::user::instance().getCheckpoint(101), 2u);
    const unsigned int seconds = level->getElapsedSeconds();
    EXPECT_GT(seconds, 0u) << "the clock runs from the first checkpoint";
    EXPECT_EQ(LevelGame::text(level->getLabelLevelTime()), "+" + std::to_string(60 - seconds));
    EXPECT_TRUE(saveScreenshot("level-screen-play"));

    // Back pauses; the world and the clock stand still; the keys move the panel's focus;
    // back again resumes.
    quenza::QZPauseNode* pause = level->getNodePause();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->isVisible());
    game.tap(SDL_SCANCODE_ESCAPE);
    game.frames(5);
    EXPECT_TRUE(pause->isVisible());
    EXPECT_TRUE(pause->getNodeMenu()->isVisible());
    EXPECT_FALSE(level->getNodeController()->isVisible());
    EXPECT_FALSE(level->getNodeInformations()->isVisible());
    EXPECT_FALSE(play.gameIsRunning_);
    const b2Vec2 at = LevelGame::hero()->getBody()->GetPosition();
    const float clock = play.getTime();
    LevelGame::key(SDL_SCANCODE_RIGHT, true);
    game.frames(60);
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    game.frames(2);
    EXPECT_EQ(LevelGame::hero()->getBody()->GetPosition().x, at.x) << "paused, the world stays";
    EXPECT_EQ(play.getTime(), clock);
    EXPECT_EQ(pause->getFocusButton(), pause->getButtonRestart()) << "Right moved the focus";
    game.tap(SDL_SCANCODE_UP);
    EXPECT_EQ(pause->getFocusButton(), pause->getButtonResume()) << "Up moves it back";
    EXPECT_TRUE(saveScreenshot("level-screen-pause"));
    game.tap(SDL_SCANCODE_ESCAPE);
    game.frames(5);
    EXPECT_FALSE(pause->isVisible());
    EXPECT_TRUE(level->getNodeController()->isVisible());
    EXPECT_TRUE(level->getNodeInformations()->isVisible());
    EXPECT_TRUE(play.gameIsRunning_);
    game.frames(60);
    EXPECT_GT(play.getTime(), clock) << "the clock runs again";

    // Into the spikes: the screen fades and the stage is read again, hero at the checkpoint,
    // with what was collected and the clock kept.
    walkWithTheTouchPad(game, kSpikesX + 40, 300);
    ASSERT_TRUE(game.runUntil([] { return LevelGame::levelChanged(); }, 600))
        << "the death reloads the stage";
    game.frames(90);
    level = game.level();
    ASSERT_NE(LevelGame::hero(), nullptr);
    EXPECT_NEAR(LevelGame::heroX(), kMiddleX - 32, 8) << "back beside the saved checkpoint";
    EXPECT_EQ(LevelGame::text(level->getLabelLevelAtom()), "2 / 2");
    EXPECT_EQ(LevelGame::text(level->getLabelLevelMolecule()), "1 / 1");
    EXPECT_GE(level->getElapsedSeconds(), seconds);

    // Hop over the spikes with the keys to the goal.
    LevelGame::key(SDL_SCANCODE_RIGHT, true);
    const bool won = game.runUntil(
        [this] {
            if (pibo::user::instance().getScore(101) > 0 || !LevelGame::hero())
                return true;
            const float ahead = kSpikesX - LevelGame::heroX();
            const bool onFloor = std::fabs(LevelGame::hero()->getBody()->GetLinearVelocity().y) < 0.05f;
            if (onFloor && ahead > 32 && ahead < 110) {
                LevelGame::key(SDL_SCANCODE_SPACE, true);
                game.frames(1);
                LevelGame::key(SDL_SCANCODE_SPACE, false);
            }
            return false;
        },
        1200);
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    ASSERT_TRUE(won) << "the goal records the result";
    // The finish panel inside the pause panel counts the result up in about 4.4 s.
    pause = level->getNodePause();
    quenza::QZFinishNode* finish = pause->getNodeFinish();
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(pause->isVisible());
    EXPECT_TRUE(finish->isVisible());
    EXPECT_FALSE(pause->getNodeMenu()->isVisible());
    EXPECT_FALSE(level->getNodeController()->isVisible());
    EXPECT_FALSE(level->getNodeInformations()->isVisible()) << "the pause button with it";
    game.frames(330);
    const unsigned int score = pibo::user::instance().getScore(101);
    EXPECT_EQ(finish->getScore(), score);
    EXPECT_TRUE(finish->isRecord()) << "the first result is a record";
    EXPECT_EQ(finish->getAtoms(), 2u);
    EXPECT_EQ(finish->getAtomsTotal(), 2u);
    EXPECT_GT(finish->getTimeDelta(), 0);
    EXPECT_EQ(LevelGame::text(finish->getLabelFinishScore()), std::to_string(score));
    EXPECT_TRUE(finish->getLabelFinishRecord()->isVisible());
    EXPECT_TRUE(finish->getNodeAtom()->isActive());
    EXPECT_TRUE(finish->getNodeTime()->isActive());
    EXPECT_TRUE(finish->getNodeMolecule()->isActive());
    EXPECT_TRUE(saveScreenshot("level-screen-finish"));

    // The saved progress holds the result, on disk.
    sg::SGUserDefault::purgeSharedUserDefault();
    pibo::user& saved = pibo::user::instance();
    EXPECT_GT(saved.getScore(101), 0u);
    EXPECT_TRUE(saved.hasAtoms(101));
    EXPECT_TRUE(saved.hasMolecules(101));
    EXPECT_LT(saved.getTime(101), 60u) << "a time within the target";
}

} // namespace

namespace {

TEST_F(LevelScreen, TheHeadUpDisplayShowsTheTimeLeftOrOverAndIsRebuiltOnlyOnChange)
{
    game.useStage(stageDocument(true));
    ASSERT_TRUE(game.enterLevel(true));
    QZLevelLayer* level = game.level();
    pibo::context& play = *pibo::context::instance();
    quenza::QZLabelTTF* time = level->getLabelLevelTime();
    play.stopTime();
    struct Case { float seconds; const char* shown; };
    for (const Case& c : {Case{75.4f, "-15"}, Case{60.0f, "+0"}, Case{12.9f, "+48"}}) {
        play.time_ = c.seconds;
        game.frames(1);
        EXPECT_EQ(LevelGame::text(time), c.shown) << c.seconds;
    }
    // Nothing changed: the texts stay as they are.
    time->setString("kept");
    game.frames(3);
    EXPECT_EQ(LevelGame::text(time), "kept");
    // The first molecule marks the display; a second one does not.
    level->onMoleculeCollected();
    EXPECT_TRUE(level->isHudDirty());
    game.frames(1);
    EXPECT_EQ(LevelGame::text(level->getLabelLevelMolecule()), "1 / 1");
    time->setString("kept");
    level->onMoleculeCollected();
    EXPECT_FALSE(level->isHudDirty());
    game.frames(2);
    EXPECT_EQ(LevelGame::text(time), "kept");
    // The hidden debug button's action only posts pad button 8 pressed.
    EXPECT_FALSE(level->getButtonDebug()->isVisible());
    PadRecorder pad;
    level->runAction(level->createPressButtonDebugAction(32));
    game.frames(2);
    EXPECT_EQ(pad.events, (std::vector<std::pair<unsigned int, bool>>{{8, true}}));
}

TEST_F(LevelScreen, TheHeadUpDisplaysWhiteTextStandsOnADarkBacking)
{
    // Over a white sky (a cloud) the timer's white text reads only on a backing of its own.
    game.useStage(stageDocument(true));
    ASSERT_TRUE(game.enterLevel(true));
    QZLevelLayer* level = game.level();
    level->getNodeLevel()->setVisible(false);
    level->addChild(sg::SGLayerColor::create(sg::sgColor4B{255, 255, 255, 255}), -1000);
    game.frames(2);
    quenza::QZLabelTTF* time = level->getLabelLevelTime();
    const sg::SGSize size = time->getContentSize();
    ASSERT_GT(size.width, 4.0f);
    int dark = 0, samples = 0;
    for (float y = 1; y < size.height - 1; y += 2) {
        for (float x = -2; x < size.width + 2; x += 2) {
            const sg::SGPoint p = time->convertToWorldSpace(sg::SGPoint(x, y));
            sg::SGEGLView* view = sg::SGEGLView::sharedOpenGLView();
            const float zoom = LevelGame::shell()->getFrameZoomFactor();
            unsigned char rgba[4] = {};
            glReadPixels(int((view->getViewPortRect().origin.x + p.x * view->getScaleX()) * zoom),
                         int((view->getViewPortRect().origin.y + p.y * view->getScaleY()) * zoom), 1, 1,
                         GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            dark += rgba[0] + rgba[1] + rgba[2] < 400;
            ++samples;
        }
    }
    EXPECT_GT(dark, samples / 3) << dark << " of " << samples << " points round the timer are dark";
}

TEST_F(LevelScreen, EveryNoticeFitsItsBoardLineByLine)
{
    // A notice draws its text top-aligned in the middle four fifths of its sign and breaks
    // a line too long for that width wherever it must: every line of every stage's notices
    // fits across, and all of them on the board above the post (the sign's top 62%).
    const art::Rect sign = art::objectFrame("notice");
    auto* worlds = dynamic_cast<sg::SGArray*>(
        quenza::QZApplicationContext::instance()->getProperties()->objectForKey("worlds"));
    ASSERT_NE(worlds, nullptr);
    int checked = 0;
    for (unsigned int w = 0; w < worlds->count(); ++w) {
        auto* list = dynamic_cast<sg::SGArray*>(
            static_cast<sg::SGDictionary*>(worlds->objectAtIndex(w))->objectForKey("stages"));
        for (unsigned int i = 0; list && i < list->count(); ++i) {
            auto* notices = dynamic_cast<sg::SGDictionary*>(
                static_cast<sg::SGDictionary*>(list->objectAtIndex(i))->objectForKey("notices"));
            sg::SGArray* keys = notices ? notices->allKeys() : nullptr;
            for (unsigned int k = 0; keys && k < keys->count(); ++k) {
                const std::string key = static_cast<sg::SGString*>(keys->objectAtIndex(k))->getCString();
                const std::string text = static_cast<sg::SGString*>(notices->objectForKey(key))->getCString();
                sg::SGLabelTTF* label = sg::SGLabelTTF::create(text.c_str(), "Orbitron-Regular", 14);
                ASSERT_NE(label, nullptr);
                EXPECT_LE(label->getContentSize().width, 0.8f * sign.w) << key << ": " << text;
                EXPECT_LE(label->getContentSize().height, 0.52f * sign.h) << key << ": " << text;
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 9);
}

TEST_F(LevelScreen, AStageWithoutAHeroIsRefusedAndLeadsBackToTheStageSelection)
{
    game.useStage(stageDocument(false));
    testing::internal::CaptureStdout();
    const bool entered = game.enterLevel(true);
    game.frames(30);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(entered);
    EXPECT_NE(log.find("no hero"), std::string::npos) << log;
    EXPECT_FALSE(pibo::context::instance()->gameIsRunning_) << "nothing runs in a refused stage";
    EXPECT_EQ(pibo::user::instance().getStage(), 0u);
    EXPECT_EQ(pibo::user::instance().getWorld(), 1u);
    EXPECT_EQ(LevelGame::runningScreen(), "QZStagesLayer") << log;
}

// The game's own catalogue and first stage in the medium display mode, reached through the
// loading screen with its help, which waits for Return.
TEST_F(LevelScreen, TheGamesFirstStagePlaysFromTheLoadingScreen)
{
    quenza::QZApplicationContext::instance()->setDisplayName(2);
    LevelGame::director()->getRunningScene()->runAction(
        quenza::QZActions::createShowLevelSceneAction(1, 101, true, true));
    ASSERT_TRUE(game.runUntil([] { return LevelGame::runningScreen() == "QZLoadingLayer"; }, 300));
    game.frames(30);
    EXPECT_EQ(LevelGame::level(), nullptr) << "the help waits";
    game.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(game.runUntil([] { return LevelGame::level() != nullptr; }, 300));
    game.frames(90);
    ASSERT_NE(LevelGame::hero(), nullptr);
    ASSERT_NE(LevelGame::hero()->getTexture(), nullptr) << "the art found beside the stage";
    EXPECT_EQ(LevelGame::hero()->getTexture()->getPixelsWide(), 2u * art::kCharacterImageW)
        << "the medium mode's art, at twice the size";
    EXPECT_TRUE(pibo::context::instance()->gameIsRunning_);
    const float start = LevelGame::heroX();
    LevelGame::key(SDL_SCANCODE_RIGHT, true);
    game.frames(60);
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    EXPECT_GT(LevelGame::heroX(), start + 32) << "the keys walk the hero";
    EXPECT_TRUE(saveScreenshot("level-screen-stage101"));
}

} // namespace

namespace {

TEST_F(LevelScreen, TheKeysGoToTheInnermostVisiblePanel)
{
    game.useStage(stageDocument(true));
    ASSERT_TRUE(game.enterLevel(true));
    QZLevelLayer* level = game.level();
    quenza::QZPauseNode* pause = level->getNodePause();
    quenza::QZOptionsNode* options = pause->getNodeOptions();
    ASSERT_TRUE(options && options->getNodeHelp());
    // Return in play presses the pause button; to Options and into it.
    EXPECT_EQ(level->getFocusButton(), level->getButtonPause());
    game.tap(SDL_SCANCODE_RETURN);
    game.frames(3);
    ASSERT_TRUE(pause->isVisible());
    game.tap(SDL_SCANCODE_RIGHT);
    game.tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(pause->getFocusButton(), pause->getButtonOptions());
    game.tap(SDL_SCANCODE_RETURN);
    game.frames(3);
    EXPECT_TRUE(options->isVisible());
    EXPECT_FALSE(pause->getNodeMenu()->isVisible());
    // The help over the options: back closes the help first, then the options.
    options->getButton(quenza::QZOptionsNodeBase::Help)
        ->sendActionsForControlEvents(sg::extension::SGControlEventTouchUpInside);
    game.frames(3);
    ASSERT_TRUE(options->getNodeHelp()->isVisible());
    game.tap(SDL_SCANCODE_ESCAPE);
    game.frames(3);
    EXPECT_FALSE(options->getNodeHelp()->isVisible());
    EXPECT_TRUE(options->isVisible());
    game.tap(SDL_SCANCODE_ESCAPE);
    game.frames(3);
    EXPECT_FALSE(options->isVisible());
    EXPECT_TRUE(pause->getNodeMenu()->isVisible());
    EXPECT_TRUE(pause->isVisible()) << "the options' OK leads back to the menu";
    game.tap(SDL_SCANCODE_ESCAPE);
    game.frames(3);
    EXPECT_FALSE(pause->isVisible()) << "back on the menu resumes";
    EXPECT_TRUE(pibo::context::instance()->gameIsRunning_);

    // R restarts even in play, with the pause panel hidden: checkpoint and items reset.
    pibo::user::instance().setCheckpoint(101, 2);
    pibo::context::instance()->_iElements._ids.push_back("atom_1");
    LevelGame::markLevel();
    game.tap(SDL_SCANCODE_R);
    ASSERT_TRUE(game.runUntil([] { return LevelGame::level() && LevelGame::levelChanged(); }, 600));
    game.frames(90);
    EXPECT_EQ(pibo::user::instance().getCheckpoint(101), 1u) << "only the start reached anew";
    EXPECT_LT(LevelGame::heroX(), kMiddleX - 200) << "from the beginning";
    EXPECT_TRUE(pibo::context::instance()->_iElements._ids.empty());
    EXPECT_EQ(LevelGame::text(game.level()->getLabelLevelAtom()), "0 / 2");

    // After a victory back presses the finish panel's back button: the stage selection.
    level = game.level();
    postCharacterWinNotification();
    game.frames(3);
    EXPECT_TRUE(level->getNodePause()->getNodeFinish()->isVisible());
    game.tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(game.runUntil([] { return LevelGame::runningScreen() == "QZStagesLayer"; }, 300));
}

} // namespace

namespace {

// Every object of a stage plays through the level screen's audio node: the hero's steps
// and jumps, the items, the checkpoints and the enemy's positional sound.
TEST_F(LevelScreen, EveryLevelObjectPlaysThroughTheScenesAudioNode)
{
    game.useStage(stageDocument(true));
    ASSERT_TRUE(game.enterLevel(true));
    auto* scene = dynamic_cast<quenza::QZScene*>(LevelGame::director()->getRunningScene());
    ASSERT_TRUE(scene && scene->getAudioNode());
    pibo::commons::audio* node = scene->getAudioNode();
    LevelLoader* loader = game.level()->getNodeLevel()->getLoader();
    ASSERT_NE(loader, nullptr);
    sg::SGArray* sprites = loader->allSprites();
    int games = 0;
    for (unsigned int i = 0; sprites && i < sprites->count(); ++i) {
        if (auto* sprite = dynamic_cast<GameSpriteBase*>(sprites->objectAtIndex(i))) {
            ++games;
            EXPECT_EQ(sprite->getAudioNode(), node) << sprite->uniqueName();
        }
    }
    EXPECT_GT(games, 10);
}

} // namespace

namespace {

// The level heard as a player hears it: the frames' sound is mixed on demand, 1/60 s a
// frame, and the recording is measured.
struct MixOnDemand
{
    MixOnDemand() { soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_NOSOUND_NRT); }
    ~MixOnDemand() { soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_AUTODETECT); }
};

class LevelSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game.afterFrame = [this] {
            soundrt::System* low = nullptr;
            quenza::QZAudioSystem* audio = quenza::QZAudioSystem::instance();
            if (audio == nullptr || audio->getStudioSystem() == nullptr ||
                audio->getStudioSystem()->getLowLevelSystem(&low) != SOUNDRT_OK)
                return;
            const int frames = 735; // 1/60 s
            std::vector<float> block(2 * frames);
            low->render(block.data(), frames);
            for (int i = 0; i < frames; ++i) {
                left.push_back(block[2 * i]);
                right.push_back(block[2 * i + 1]);
            }
        };
    }
    void TearDown() override { game.afterFrame = nullptr; }
    size_t now() const { return left.size(); }
    // Mean power of both channels over [from, to) in samples.
    double power(size_t from, size_t to) const
    {
        double sum = 0;
        for (size_t i = from; i < to && i < left.size(); ++i)
            sum += double(left[i]) * left[i] + double(right[i]) * right[i];
        return to > from ? sum / double(to - from) : 0.0;
    }
    double channel(const std::vector<float>& c, size_t from, size_t to) const
    {
        double sum = 0;
        for (size_t i = from; i < to && i < c.size(); ++i)
            sum += double(c[i]) * c[i];
        return sum;
    }
    // Walks right until the condition holds; the sample where it first held.
    size_t walkUntil(const std::function<bool()>& done)
    {
        LevelGame::key(SDL_SCANCODE_RIGHT, true);
        game.runUntil(done, 600);
        const size_t at = now();
        return done() ? at : SIZE_MAX;
    }

    MixOnDemand onDemand;
    LevelGame game;
    std::vector<float> left, right;
};

TEST_F(LevelSound, AStageSoundsItsMusicJumpsAtomsAndCheckpoints)
{
    game.useStage(stageDocument(true));
    ASSERT_TRUE(game.enterLevel(true));
    auto* scene = dynamic_cast<quenza::QZScene*>(LevelGame::director()->getRunningScene());
    ASSERT_TRUE(scene && scene->getAudioNode());
    const size_t second = 44100;

    // The start checkpoint has started the stage's music.
    size_t at = now();
    game.frames(60);
    const double music = power(at, now());
    EXPECT_GT(music, 1e-3) << "the stage music";
    scene->getAudioNode()->setMusicMuted(true);
    game.frames(10);
    at = now();
    game.frames(30);
    const double quiet = power(at, now());
    EXPECT_LT(quiet, music / 1000) << "with the music off, the hero standing";

    // A jump.
    at = now();
    game.tap(SDL_SCANCODE_SPACE);
    game.frames(10);
    EXPECT_GT(power(at, now()), 100 * quiet + 1e-4) << "the jump";
    game.frames(90);

    // Walking (the steps are soft) to the first atom, then on to the middle checkpoint.
    pibo::context& play = *pibo::context::instance();
    const size_t walking = now();
    const size_t atom = walkUntil([&] { return !play._iElements._ids.empty(); });
    ASSERT_NE(atom, SIZE_MAX);
    game.frames(10);
    const double steps = power(walking, atom - second / 20);
    EXPECT_GT(power(atom - second / 60, atom + second / 8), 20 * steps) << "the atom";
    const size_t reached = walkUntil([] { return pibo::user::instance().getCheckpoint(101) == 2; });
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    ASSERT_NE(reached, SIZE_MAX);
    game.frames(30);
    EXPECT_GT(power(reached - second / 60, reached + second / 4), 20 * steps) << "the checkpoint";
}

TEST_F(LevelSound, WalkingAwayFromAnEmitterLowersItsShareAndLeavesItBehind)
{
    pibo::user::instance().setSetting("music", false);
    game.useStage(stageDocument(true, true));
    ASSERT_TRUE(game.enterLevel(true));
    game.frames(60);
    size_t at = now();
    game.frames(60);
    const double near = power(at, now());
    const double nearBalance = channel(left, at, now()) / channel(right, at, now());
    EXPECT_GT(near, 1e-5) << "the fan beside the hero";

    LevelGame::key(SDL_SCANCODE_RIGHT, true);
    game.runUntil([] { return LevelGame::heroX() > kMiddleX - 120; }, 600);
    LevelGame::key(SDL_SCANCODE_RIGHT, false);
    game.frames(60);
    at = now();
    game.frames(60);
    const double far = power(at, now());
    EXPECT_LT(far, near / 4) << "the fan 12 m behind";
    EXPECT_GT(channel(left, at, now()), 3 * channel(right, at, now())) << "and to the left";
    EXPECT_LT(nearBalance, 3.0);
}

} // namespace

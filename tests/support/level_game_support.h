#pragma once

// The running game for the level screen's tests, over the layouts and art the build wrote:
// a small stage reached the way the game reaches it (the loading screen builds the "level"
// scene), the keys, the on-screen controller and a clock of our own, 1/60 s a frame.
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
#include "tools/content/LevelKit.h"
#include "tools/png-file/PngFile.h"

namespace levelgame {


using quenza::QZControllerNode;
using quenza::QZLevelLayer;
using sg::extension::SGControlButton;
namespace pad = pibo::commons::notification::pad;

inline const std::string kResources = PIBO_RESOURCES_DIR;
inline const std::string kScreenshots = PIBO_SCREENSHOT_DIR;

// The stage: level points, x to the right, y down, the floor's top at 600.
constexpr float kFloorTop = 600;
constexpr float kHeroX = 160;
constexpr float kMiddleX = 640;
constexpr float kSpikesX = 820;
constexpr float kGoalX = 1400;

// The stage's pieces, over the level kit the game's own stages are built from.
using kit::object;
using kit::withBody;
using kit::withRecord;

inline LVDictBuilder checkpoint(const std::string& name, float x, float id)
{
    return kit::checkpoint(name, id >= 3 ? "goal" : "checkpoint", x, kFloorTop, id, false);
}

inline LVDictBuilder item(const std::string& name, float x, bool molecule)
{
    return kit::item(name, x, kFloorTop - 24, molecule);
}

inline LVDictBuilder hero()
{
    return kit::hero(kHeroX, kFloorTop - 80);
}

// Start (1), two atoms and the molecule on the floor, the middle checkpoint (2), spikes
// that take the hero's one life, and the goal (3, the last checkpoint).
inline LVDictBuilder stageDocument(bool withHero, bool withFan = false)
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
        app.launch();
        app.useOwnClock();
        // The level art exists at one size, the low-quality mode's.
        quenza::QZApplicationContext::instance()->setDisplayName(1);
        // The first screen comes through a transition; scene changes wait for it.
        app.waitFor("QZDisplayLayer", 600);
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
        app.end();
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
    void frames(int n) { app.frames(n); }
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
    static QZLevelLayer* level() { return testsupport::runningScreenOf<QZLevelLayer>(); }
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

    testsupport::LaunchedGame app;
    testsupport::TempFolder stages;
    // Run after every frame (the sound tests mix the frame's sound).
    std::function<void()>& afterFrame = app.afterFrame;

private:
    static inline int s_shownLevel = 0;
    sg::SGRef<sg::SGArray> m_worlds;
};

// Saves what the window shows into the build's screenshots folder.
inline bool saveScreenshot(const std::string& name)
{
    mkdir(kScreenshots.c_str(), 0755);
    return pibo::png::saveViewport(kScreenshots + "/" + name + ".png");
}

// A touch at a node's centre, in view points, for the controller's own handlers.
inline sg::SGTouch* touchAt(int id, sg::SGNode* node)
{
    const sg::SGSize size = node->getContentSize();
    const sg::SGPoint world = node->convertToWorldSpace(sg::SGPoint(size.width / 2, size.height / 2));
    const sg::SGPoint view = sg::SGDirector::sharedDirector()->convertToUI(world);
    auto* touch = new sg::SGTouch();
    touch->autorelease();
    touch->setTouchInfo(id, view.x, view.y);
    return touch;
}

inline sg::SGSet* setOf(sg::SGTouch* touch)
{
    sg::SGSet* set = sg::SGSet::create();
    set->addObject(touch);
    return set;
}

} // namespace levelgame

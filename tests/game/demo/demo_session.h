#pragma once
// Plays a level the way the level runner does, without a screen: its own Box2D world with
// the contact fan-out, the level built through the loader with the game's sprite classes,
// the checks that refuse bad level data, the item counts, the hero placed at the saved
// checkpoint and the camera's follow; then one frame at a time: the world step (8 and 3
// iterations), the hero's motion, every node moved to its body, and the scheduler (the
// sprites' animations and the camera). A death rebuilds the level at the saved checkpoint;
// the win is remembered. Used by the demo level's test and its benchmark.
#include <box2d/box2d.h>

#include <memory>

#include "engine/base/SGObject.h"
#include "engine/base/SGRef.h"
#include "level/writer/LVDocumentWriter.h"

#include <chrono>
#include "engine/base/SGLog.h"
#include "engine/layers/SGLayer.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScheduler.h"
#include "game/camera/SGFollowCharacterCamera.h"
#include "game/character/character.h"
#include "game/commons/GameNotifications.h"
#include "game/commons/contact.h"
#include "game/commons/context.h"
#include "game/commons/pad.h"
#include "game/factories/GameSpriteFactories.h"
#include "game/objects/checkpoint.h"
#include "game/objects/sounds.h"
#include "game/user/user.h"
#include "level/base/LVSettings.h"
#include "level/custom-classes/LVCustomClasses.h"
#include "level/loader/LevelLoader.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVSprite.h"
#include <cmath>
#include <functional>
#include <vector>

class LevelLoader;
namespace sg {
class SGLayer;
}
namespace pibo {
class context;
}
namespace pibo::sprites {
class character;
}
class SGFollowCharacter;

class DemoSession : public sg::SGObject
{
public:
    struct Timing
    {
        double physics = 0, game = 0, nodes = 0; // seconds, summed over frames
    };

    DemoSession();
    ~DemoSession() override;

    // Builds the document; false, with a log line, when the level is refused.
    bool start(const LVDictBuilder& document);
    // One frame of dt seconds; a death seen during it rebuilds the level afterwards.
    void frame(float dt);

    pibo::sprites::character* hero() const { return m_hero; }
    LevelLoader* loader() const { return m_loader; }
    sg::SGLayer* layer() const { return m_layer; }
    b2World* world() const { return m_world.get(); }
    pibo::context& play() { return *m_play; }
    bool won() const { return m_won; }
    int deaths() const { return m_deaths; }
    const Timing& timing() const { return m_timing; }

    void onDie(sg::SGObject*);
    void onWin(sg::SGObject*);

private:
    bool build();
    void teardown();

    LVDictBuilder m_document;
    std::unique_ptr<pibo::context> m_play;
    std::unique_ptr<b2World> m_world;
    sg::SGRef<sg::SGLayer> m_layer;
    LevelLoader* m_loader = nullptr;
    pibo::sprites::character* m_hero = nullptr;
    bool m_won = false;
    bool m_diedThisFrame = false;
    int m_deaths = 0;
    Timing m_timing;
};



namespace demosession {

inline double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

} // namespace demosession

inline DemoSession::DemoSession() : m_play(new pibo::context())
{
    addCharacterDieObserver(this, static_cast<sg::SEL_SGCallFuncO>(&DemoSession::onDie));
    addCharacterWinObserver(this, static_cast<sg::SEL_SGCallFuncO>(&DemoSession::onWin));
}

inline DemoSession::~DemoSession()
{
    removeCharacterDieObserver(this);
    removeCharacterWinObserver(this);
    teardown();
}

inline void DemoSession::onDie(sg::SGObject*)
{
    m_diedThisFrame = true;
}

inline void DemoSession::onWin(sg::SGObject*)
{
    m_won = true;
}

inline bool DemoSession::start(const LVDictBuilder& document)
{
    m_document = document;
    // Tests reset the sprite registry between them, so the classes are registered anew.
    pibo::sprites::installSpriteFactories();
    return build();
}

inline void DemoSession::teardown()
{
    if (m_layer) {
        m_layer->stopAllActions();
        m_layer->removeAllChildrenWithCleanup(true);
    }
    if (m_loader) {
        m_loader->release();
        m_loader = nullptr;
    }
    m_hero = nullptr;
    m_layer = nullptr;
    LVSettings::sharedInstance()->setActiveBox2dWorld(nullptr);
    if (m_world) {
        m_world->SetContactListener(nullptr);
    }
    m_world.reset();
}

inline bool DemoSession::build()
{
    teardown();
    m_world.reset(new b2World(b2Vec2(0, -10)));
    m_world->SetContactListener(&pibo::commons::contact::listeners::instance());
    m_layer = sg::SGLayer::create();
    // The follow places the level node at half the window minus the camera point, and the
    // camera point is the target minus its screen anchor: with the node anchored at its
    // centre and the window's size, the hero shows at that anchor.
    m_layer->setIgnoreAnchorPointForPosition(false);
    m_layer->setAnchorPoint(sg::SGPoint(0.5f, 0.5f));
    m_layer->setContentSize(sg::SGDirector::sharedDirector()->getWinSize());
    m_loader = new LevelLoader(m_document.get());
    m_loader->addObjectsToWorld(m_world.get(), m_layer);
    m_loader->applyLevelGravity(m_world.get());
    m_loader->createPhysicBoundaries(m_world.get());
    // Level data the game does not play.
    if (!pibo::sprites::checkpoint::validateLevel(m_loader) ||
        !pibo::sprites::sound::validateLevel(m_loader)) {
        teardown();
        return false;
    }
    m_hero = dynamic_cast<pibo::sprites::character*>(m_loader->spriteWithUniqueName("Acharacter"));
    if (!m_hero) {
        sg::SGLog("Level refused: it has no hero (a tag-1 sprite named Acharacter)");
        teardown();
        return false;
    }
    // Item counts of this build; what was collected before stays collected.
    m_play->_iElements._size = m_play->_mElements._size = 0;
    sg::SGArray* items = m_loader->spritesWithTag(14);
    for (unsigned int i = 0; i < items->count(); ++i) {
        auto* s = dynamic_cast<LVSprite*>(items->objectAtIndex(i));
        auto* info = s ? dynamic_cast<LVItemInfo*>(s->userInfo()) : nullptr;
        if (info) {
            ++(info->once ? m_play->_mElements._size : m_play->_iElements._size);
        }
    }
    m_play->_iElements._current = m_play->_mElements._current = 0;
    const unsigned int saved = pibo::user::instance().getCheckpoint(pibo::user::instance().getStage());
    const auto atSaved = pibo::sprites::checkpoint::FilterById(saved);
    sg::SGArray* checkpoints = m_loader->spritesWithTag(12);
    for (unsigned int i = 0; i < checkpoints->count(); ++i) {
        auto* c = dynamic_cast<pibo::sprites::checkpoint*>(checkpoints->objectAtIndex(i));
        if (c && atSaved(*c)) {
            c->placeCharacter(m_hero);
        }
    }
    if (SGFollowCharacter* follow = SGFollowCharacter::create(m_hero, sg::SGRectZero)) {
        m_layer->runAction(follow);
    }
    m_layer->onEnter();
    m_play->gameIsRunning_ = true;
    return true;
}

inline void DemoSession::frame(float dt)
{
    if (!m_world) {
        return;
    }
    auto t0 = std::chrono::steady_clock::now();
    if (m_play->gameIsRunning_) {
        m_world->Step(dt, 8, 3);
    }
    m_timing.physics += demosession::seconds(t0);
    auto t1 = std::chrono::steady_clock::now();
    if (m_play->gameIsRunning_ && m_hero) {
        m_hero->updateMotion(dt);
    }
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        if (auto* node = dynamic_cast<sg::SGNode*>(LVBox2D::userData(body))) {
            node->setPosition(LevelLoader::metersToPoints(body->GetPosition()));
            node->setRotation(body->GetAngle() * -57.29578f);
        }
    }
    m_play->updateTime(dt);
    sg::SGDirector::sharedDirector()->getScheduler()->update(dt);
    m_timing.game += demosession::seconds(t1);
    if (m_diedThisFrame) {
        m_diedThisFrame = false;
        ++m_deaths;
        build();
    }
}
// The scripted run. Distances in metres along the level, heights above the hero's
// standing height on the floor.
class ScriptedRun
{
public:
    explicit ScriptedRun(DemoSession& session) : s(session) {}

    static void press(pibo::commons::notification::pad::button b, bool down)
    {
        pibo::commons::notification::pad::notifier::instance().notify(b, down);
    }

    float x() const { return s.hero()->getBody()->GetPosition().x; }
    float height() const { return s.hero()->getBody()->GetPosition().y - floorY; }
    bool onFloor() const
    {
        return std::fabs(height()) < 0.1f && std::fabs(s.hero()->getBody()->GetLinearVelocity().y) < 0.5f;
    }
    static float meters(float levelX) { return levelX / 32.0f; }
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            s.frame(1.0f / 60.0f);
            ++frames;
            if (afterFrame) {
                afterFrame();
            }
        }
    }
    void tap(pibo::commons::notification::pad::button b)
    {
        ScriptedRun::press(b, true);
        frame();
        ScriptedRun::press(b, false);
    }
    bool appear()
    {
        for (int i = 0; i < 300 && !s.hero()->isControllable(); ++i) {
            frame();
        }
        frame(10);
        floorY = s.hero()->getBody()->GetPosition().y;
        return s.hero()->isControllable();
    }
    // Walks until x passes the mark (to the right), hopping over the obstacles on the way.
    bool walkTo(float mark, const std::vector<float>& obstacles = {})
    {
        ScriptedRun::press(pibo::commons::notification::pad::button::right, true);
        for (int i = 0; i < 1200 && x() < mark && !s.won() && s.deaths() == deathsAtStart; ++i) {
            for (float o : obstacles) {
                if (onFloor() && o - x() > 1.0f && o - x() < 3.5f) {
                    ScriptedRun::press(pibo::commons::notification::pad::button::jump, true);
                    frame();
                    ScriptedRun::press(pibo::commons::notification::pad::button::jump, false);
                }
            }
            frame();
        }
        ScriptedRun::press(pibo::commons::notification::pad::button::right, false);
        return x() >= mark;
    }
    // Stops and waits until the hero stands still on the floor or a platform.
    void settle(int n = 40)
    {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }

    DemoSession& s;
    // Run after every frame (the benchmark draws there).
    std::function<void()> afterFrame;
    float floorY = 0;
    int frames = 0;
    int deathsAtStart = 0;
};


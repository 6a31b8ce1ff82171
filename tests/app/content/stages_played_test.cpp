// The world's stages played through the game's own level runner, as the level screen runs
// it: the stage chosen in the save data, its level file named by the catalogue the build
// wrote, one fixed step per frame, and a death starting the stage again at the saved
// checkpoint. The stage bot presses the pad; every stage ends in the win with every atom
// and the molecule, within its target time. The clock starts only once the player walks,
// the hero stops at the goal, and a lift rests in the floor and carries him to the ledge.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <box2d/box2d.h>

#include "app/level/QZLevelNode.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGRef.h"
#include "engine/files/SGFileUtils.h"
#include "engine/files/SGUserDefault.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScheduler.h"
#include "game/commons/GameNotifications.h"
#include "game/objects/checkpoint.h"
#include "game/objects/enemy.h"
#include "game/objects/object_test_support.h"
#include "game/objects/state.h"
#include "game/user/user.h"
#include "level/physics/LVBox2D.h"
#include "support/platform_test_support.h"
#include "support/stage_bot.h"
#include "tools/content/Stages.h"

namespace {

const std::string kResources = PIBO_RESOURCES_DIR;

class Ending : public sg::SGObject
{
public:
    Ending()
    {
        addCharacterDieObserver(this, static_cast<sg::SEL_SGCallFuncO>(&Ending::onDie));
        addCharacterWinObserver(this, static_cast<sg::SEL_SGCallFuncO>(&Ending::onWin));
    }
    ~Ending() override
    {
        removeCharacterDieObserver(this);
        removeCharacterWinObserver(this);
    }
    void onDie(sg::SGObject*) { died = true; }
    void onWin(sg::SGObject*) { won = true; }
    bool died = false;
    bool won = false;
};

class StagesPlayedTest : public objecttest::ObjectTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        sg::SGUserDefault::purgeSharedUserDefault();
        sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
        m_savedPaths = files->getSearchPaths();
        std::vector<std::string> paths = m_savedPaths;
        paths.push_back(kResources + "/");
        paths.push_back(kResources + "/Levels/");
        files->setSearchPaths(paths);
        m_catalogue = sg::SGDictionary::createWithContentsOfFile((kResources + "/pibo.plist").c_str());
        ASSERT_NE(m_catalogue, nullptr);
        m_catalogue->retain();
        pibo::user::setCatalogueSource([this] { return m_catalogue; });
        pibo::user::instance().setWorld(1);
        pibo::user::instance().setStage(static_cast<unsigned int>(GetParam()));
        pibo::user::instance().resetCheckpoint();
        sg::SGDirector::sharedDirector()->setAnimationInterval(1.0 / 60);
    }
    void TearDown() override
    {
        pibo::user::setCatalogueSource(nullptr);
        if (m_catalogue) {
            m_catalogue->release();
        }
        sg::SGFileUtils::sharedFileUtils()->setSearchPaths(m_savedPaths);
        sg::SGUserDefault::purgeSharedUserDefault();
        ObjectTest::TearDown();
    }

    // The stage built afresh from its start, as the level screen builds it, running.
    sg::SGRef<quenza::QZLevelNode> start()
    {
        pibo::user::instance().resetCheckpoint();
        play.resetTime();
        play.stopTime();
        sg::SGRef<quenza::QZLevelNode> node = quenza::QZLevelNode::create();
        node->onEnter();
        play.gameIsRunning_ = true;
        return node;
    }
    // One frame as the director runs it: the runner, the animations, the camera, the clock.
    void frame()
    {
        sg::SGDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
        play.updateTime(1.0f / 60);
    }
    // Frames until the hero, dropped in, can be steered; false when he never can.
    bool untilControl(quenza::QZLevelNode& node)
    {
        for (int f = 0; f < 300; ++f) {
            if (node.getCharacter()->isControllable()) {
                return true;
            }
            frame();
        }
        return false;
    }
    // The checkpoint of that number, or null.
    static pibo::sprites::checkpoint* checkpointNumbered(LevelLoader* loader, unsigned int wanted)
    {
        sg::SGArray* all = loader->spritesWithTag(12);
        for (unsigned int i = 0; i < all->count(); ++i) {
            auto* c = dynamic_cast<pibo::sprites::checkpoint*>(all->objectAtIndex(i));
            unsigned int n = 0;
            if (c && c->number(n) && n == wanted) {
                return c;
            }
        }
        return nullptr;
    }

    // The top of the first solid, static thing under x (metres), from high above.
    static bool groundUnder(b2World* world, float x, float& top)
    {
        struct Down : b2RayCastCallback
        {
            bool hit = false;
            float y = 0;
            float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2&,
                                float fraction) override
            {
                if (f->IsSensor() || f->GetBody()->GetType() != b2_staticBody ||
                    f->GetShape()->GetType() == b2Shape::e_edge) {
                    return -1;
                }
                hit = true;
                y = p.y;
                return fraction;
            }
        } down;
        world->RayCast(&down, b2Vec2(x, 200), b2Vec2(x, -200));
        top = down.y;
        return down.hit;
    }

    sg::SGDictionary* m_catalogue = nullptr;
    std::vector<std::string> m_savedPaths;
};

// The checkpoints as the hero reaches them: (number, is the stage's last).
class CheckpointLog : public notification<unsigned int, bool, bool>::observer
{
public:
    explicit CheckpointLog(pibo::context& play) : m_play(play) { play._notifications._checkpoint.add(this); }
    ~CheckpointLog() { m_play._notifications._checkpoint.remove(this); }
    void handle(const notification<unsigned int, bool, bool>::record& r) override
    {
        reached.emplace_back(std::get<0>(r), std::get<1>(r));
    }
    bool reachedNumber(unsigned int n) const
    {
        return std::any_of(reached.begin(), reached.end(), [n](const auto& r) { return r.first == n; });
    }
    bool reachedLast() const
    {
        return std::any_of(reached.begin(), reached.end(), [](const auto& r) { return r.second; });
    }
    std::vector<std::pair<unsigned int, bool>> reached;

private:
    pibo::context& m_play;
};

// The player's hands on the pad: Right held, Space pressed for one frame on the frames of
// a jump and of the jump again in the air (none when 0), counted from the first, or held
// from the jump's frame for a number of frames (a flight, with the jetpack on).
class Jumper
{
public:
    using button = pibo::commons::notification::pad::button;
    Jumper(int jumpAt, int againAfter, int heldFor = 0)
        : m_jumpAt(jumpAt), m_againAfter(againAfter), m_heldFor(heldFor)
    {
        press(button::right, true);
    }
    ~Jumper()
    {
        press(button::right, false);
        press(button::jump, false);
    }
    // Before the frame's step.
    void next()
    {
        press(button::jump, m_frame == m_jumpAt ||
                                (m_againAfter > 0 && m_frame == m_jumpAt + m_againAfter) ||
                                (m_frame >= m_jumpAt && m_frame < m_jumpAt + m_heldFor));
        ++m_frame;
    }

private:
    void press(button b, bool down)
    {
        bool& held = b == button::right ? m_right : m_jump;
        if (held != down) {
            held = down;
            pibo::commons::notification::pad::notifier::instance().notify(b, down);
        }
    }
    int m_jumpAt, m_againAfter, m_heldFor;
    int m_frame = 0;
    bool m_right = false, m_jump = false;
};

// How the player sets off: the frame of his jump and the frames to the jump again in the
// air (0: none). One jump early clears a flag two metres tall.
const std::pair<int, int> kJumps[] = {{0, 0}, {0, 10}, {4, 0}, {4, 16}, {8, 0}, {8, 24}, {12, 0}, {16, 8}, {24, 0}};

TEST_P(StagesPlayedTest, TheLevelRunnerPlaysTheStageToTheWin)
{
    const stages::Facts& facts = stages::facts(GetParam());
    Ending ending;
    sg::SGRef<quenza::QZLevelNode> node;
    // The level screen builds the runner anew after a death; the items collected stay.
    auto build = [&] {
        if (node) {
            node->cleanup();
        }
        node = quenza::QZLevelNode::create();
        ASSERT_NE(node->getCharacter(), nullptr) << stages::fileName(GetParam());
        node->onEnter();
        play.gameIsRunning_ = true;
        ending.died = false;
    };
    build();
    play._iElements._ids.clear();
    play._mElements._ids.clear();
    StageBot bot(StageBot::Level{[&] { return node ? node->getCharacter() : nullptr; },
                                 [&] { return node ? node->getWorld() : nullptr; },
                                 [&] { return node ? node->getLoader() : nullptr; },
                                 [&] { return &play; }});
    // The top of a sprite's body, in metres.
    auto top = [&](const char* name) {
        LVSprite* sprite = node->getLoader()->spriteWithUniqueName(name);
        b2AABB box;
        sprite->getBody()->GetFixtureList()->GetShape()->ComputeAABB(&box, sprite->getBody()->GetTransform(), 0);
        return box;
    };
    const bool lift = node->getLoader()->spriteWithUniqueName("piston_lift") != nullptr;
    float liftHighest = -1e9f;
    if (lift) {
        // The lift's floor and the ledge above it, where the flags stand.
        EXPECT_NEAR(top("piston_lift").upperBound.y, top("checkpoint_2").lowerBound.y, 0.1f)
            << "the lift rests flush with the floor";
    }
    // The level screen stops the clock as the stage fades in; a checkpoint starts it.
    play.resetTime();
    play.stopTime();
    float clockAtControl = -1;
    int deaths = 0;
    const int bound = static_cast<int>(facts.time) * 60;
    sg::SGScheduler* scheduler = sg::SGDirector::sharedDirector()->getScheduler();
    auto frame = [&] {
        bot.look();
        // The director's frame: the scheduler runs the runner's update, the sprites'
        // animations and the camera; the head-up display reads the clock.
        scheduler->update(1.0f / 60);
        play.updateTime(1.0f / 60);
        if (clockAtControl < 0 && node->getCharacter()->isControllable()) {
            clockAtControl = play.getTime();
        }
        if (lift) {
            liftHighest = std::max(liftHighest, top("piston_lift").upperBound.y);
        }
        if (ending.died) {
            ++deaths;
            build();
        }
    };
    for (int f = 0; f < bound && !ending.won; ++f) {
        frame();
    }
    EXPECT_TRUE(ending.won) << "not won within " << facts.time << " s, after " << deaths << " deaths";
    EXPECT_EQ(clockAtControl, 0.0f) << "the clock ran before the player could move";
    if (lift) {
        EXPECT_NEAR(liftHighest, top("checkpoint_3").lowerBound.y, 0.25f) << "the lift stops at the ledge's lip";
    }
    // The hero stops where the goal stands, on the ground.
    for (int f = 0; f < 120; ++f) {
        frame();
    }
    const float goal = node->getLoader()->spriteWithUniqueName("checkpoint_goal")->getPosition().x;
    EXPECT_LT(node->getCharacter()->getPosition().x, goal + 96) << "the hero ran past the goal";
    EXPECT_EQ(play._iElements._size, facts.atoms);
    EXPECT_EQ(play._iElements._ids.size(), facts.atoms);
    EXPECT_EQ(play._mElements._ids.size(), facts.molecules);
    EXPECT_EQ(pibo::user::instance().getCheckpoint(static_cast<unsigned int>(GetParam())), facts.checkpoints);
    if (node) {
        node->cleanup();
    }
}

// The clock starts at the first checkpoint. It stands a few steps from where the hero drops
// in, on whole, flat ground with no hazard before it, and however the player sets off,
// jumping once or twice on the way, he reaches it: no death comes before the clock runs.
TEST_P(StagesPlayedTest, TheFirstCheckpointStartsTheClockHoweverThePlayerSetsOff)
{
    float flag = 0;
    {
        sg::SGRef<quenza::QZLevelNode> node = start();
        LevelLoader* loader = node->getLoader();
        pibo::sprites::checkpoint* first = checkpointNumbered(loader, 1);
        ASSERT_NE(first, nullptr);
        b2Body* hero = node->getCharacter()->getBody();
        const float spawn = hero->GetPosition().x;
        flag = first->getBody()->GetPosition().x;
        EXPECT_GT(flag - spawn, 2.0f) << "a few steps from the spawn";
        EXPECT_LT(flag - spawn, 8.0f) << "a few steps from the spawn";
        // The ground from the spawn to well past the flag: one surface, safe.
        struct Down : b2RayCastCallback
        {
            b2Fixture* hit = nullptr;
            b2Vec2 at{0, 0};
            float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2&, float fraction) override
            {
                if (f->IsSensor()) {
                    return -1;
                }
                hit = f;
                at = p;
                return fraction;
            }
        };
        float surface = 0;
        for (float x = spawn - 1.0f; x <= flag + 3.0f; x += 0.25f) {
            Down down;
            node->getWorld()->RayCast(&down, b2Vec2(x, hero->GetPosition().y), b2Vec2(x, hero->GetPosition().y - 10));
            ASSERT_NE(down.hit, nullptr) << "a gap at " << x << " m";
            EXPECT_EQ(down.hit->GetBody()->GetType(), b2_staticBody) << "at " << x << " m";
            EXPECT_EQ(dynamic_cast<pibo::sprites::enemy*>(LVBox2D::userData(down.hit->GetBody())), nullptr)
                << "a hazard at " << x << " m";
            if (x == spawn - 1.0f) {
                surface = down.at.y;
            }
            EXPECT_NEAR(down.at.y, surface, 0.01f) << "a step at " << x << " m";
        }
        sg::SGArray* enemies = loader->spritesWithTag(3);
        for (unsigned int i = 0; i < enemies->count(); ++i) {
            auto* enemy = dynamic_cast<LVSprite*>(enemies->objectAtIndex(i));
            EXPECT_GT(enemy->getBody()->GetPosition().x, flag + 3.0f) << enemy->uniqueName() << " before the first checkpoint";
        }
        node->cleanup();
    }
    for (const auto& [jumpAt, againAfter] : kJumps) {
        SCOPED_TRACE("a jump at frame " + std::to_string(jumpAt) + ", again " + std::to_string(againAfter) + " later");
        sg::SGRef<quenza::QZLevelNode> node = start();
        CheckpointLog log(play);
        Ending ending;
        ASSERT_TRUE(untilControl(*node));
        EXPECT_FALSE(play.timeIsUpdatable_) << "the clock waits for the first checkpoint";
        {
            Jumper player(jumpAt, againAfter);
            for (int f = 0; f < 240 && node->getCharacter()->getBody()->GetPosition().x < flag + 3.0f; ++f) {
                player.next();
                frame();
            }
        }
        EXPECT_TRUE(log.reachedNumber(1)) << "the player passed the first checkpoint without reaching it";
        EXPECT_TRUE(play.timeIsUpdatable_) << "the clock runs";
        EXPECT_FALSE(ending.died);
        node->cleanup();
    }
}

// A zone that gives the hero a state (the jetpack on or off) reaches up to the level's top,
// as the checkpoints do: however the player sets off towards it, a few steps before it,
// jumping once or twice, he leaves it behind in its state. He comes in the state of the
// zone before it, as in play.
TEST_P(StagesPlayedTest, EveryStateZoneGivesItsStateHoweverThePlayerSetsOff)
{
    struct Zone
    {
        std::string name;
        float left, right; // metres
    };
    std::vector<Zone> zones;
    {
        sg::SGRef<quenza::QZLevelNode> node = start();
        sg::SGArray* all = node->getLoader()->spritesWithTag(2);
        for (unsigned int i = 0; i < all->count(); ++i) {
            auto* zone = dynamic_cast<pibo::sprites::state*>(all->objectAtIndex(i));
            ASSERT_NE(zone, nullptr);
            ASSERT_NE(zone->getInfo(), nullptr) << zone->uniqueName();
            b2AABB box;
            zone->getBody()->GetFixtureList()->GetShape()->ComputeAABB(
                &box, zone->getBody()->GetTransform(), 0);
            zones.push_back({zone->uniqueName(), box.lowerBound.x, box.upperBound.x});
        }
        node->cleanup();
    }
    std::sort(zones.begin(), zones.end(),
              [](const Zone& a, const Zone& b) { return a.left < b.left; });
    if (GetParam() == stages::kLast) {
        EXPECT_EQ(zones.size(), 2u) << "Sky Lab straps the jetpack on and takes it off";
    }
    // The nine ways of setting off from the ground; with the jetpack on, two flights, Space
    // held, from the ground and from high in the air, as after the flight over a wall.
    struct Way
    {
        int jumpAt, againAfter, heldFor;
        float above; // metres above the ground at the set-off
    };
    std::vector<Way> ways;
    for (const auto& [jumpAt, againAfter] : kJumps) {
        ways.push_back({jumpAt, againAfter, 0, 0});
    }
    ways.push_back({0, 0, 45, 0});
    ways.push_back({0, 0, 240, 8});
    for (size_t z = 0; z < zones.size(); ++z) {
        for (const Way& way : ways) {
            const int jumpAt = way.jumpAt, againAfter = way.againAfter;
            SCOPED_TRACE(zones[z].name + ": a jump at frame " + std::to_string(jumpAt) +
                         ", again " + std::to_string(againAfter) + " later, held " +
                         std::to_string(way.heldFor) + " frames, from " +
                         std::to_string(way.above) + " m up");
            sg::SGRef<quenza::QZLevelNode> node = start();
            Ending ending;
            ASSERT_TRUE(untilControl(*node));
            LevelLoader* loader = node->getLoader();
            pibo::sprites::character* hero = node->getCharacter();
            auto* zone =
                dynamic_cast<pibo::sprites::state*>(loader->spriteWithUniqueName(zones[z].name));
            ASSERT_NE(zone, nullptr);
            if (z > 0) {
                auto* before = dynamic_cast<pibo::sprites::state*>(
                    loader->spriteWithUniqueName(zones[z - 1].name));
                hero->setStateInfo(before->getInfo());
            }
            ASSERT_NE(hero->getStateInfo(), zone->getInfo());
            if (way.heldFor > 0 && !hero->getStateInfo()->jetPacked) {
                node->cleanup();
                continue;
            }
            // Standing three metres before the zone, on the ground there.
            const float x = zones[z].left - 3.0f;
            float ground = 0;
            ASSERT_TRUE(groundUnder(node->getWorld(), x, ground));
            b2Body* body = hero->getBody();
            LVBox2D::setTransform(body, b2Vec2(x, ground + 0.8f), 0);
            body->SetLinearVelocity(b2Vec2(0, 0));
            for (int f = 0; f < 30; ++f) {
                frame();
            }
            if (way.above > 0) {
                LVBox2D::setTransform(body, b2Vec2(x, ground + 0.8f + way.above), 0);
            }
            ASSERT_NE(hero->getStateInfo(), zone->getInfo())
                << "the hero stands in the zone before setting off";
            {
                Jumper player(jumpAt, againAfter, way.heldFor);
                for (int f = 0; f < 240 && body->GetPosition().x < zones[z].right + 3.0f; ++f) {
                    player.next();
                    frame();
                }
            }
            EXPECT_GT(body->GetPosition().x, zones[z].right + 3.0f)
                << "the hero never got past the zone";
            EXPECT_EQ(hero->getStateInfo(), zone->getInfo())
                << "the player passed the zone without its state";
            EXPECT_FALSE(ending.died);
            node->cleanup();
        }
    }
}

// The goal is the stage's last checkpoint, and the end wall stands a little behind its flag:
// a hero who jumps over the flag and lands behind it, or drops in anywhere between the flag
// and the wall, has reached the goal and wins.
TEST_P(StagesPlayedTest, AHeroWhoJumpsOverTheGoalAndLandsBehindItWins)
{
    struct Way
    {
        const char* what;
        float from;  // metres from the flag where the hero stands, or drops in
        float above; // metres above the ground he drops from
        int jumpAt, againAfter;
    };
    const Way ways[] = {
        {"a run and a jump", -4.0f, 0, 0, 0},     {"a run and a jump", -3.0f, 0, 0, 0},
        {"a run and two jumps", -4.0f, 0, 0, 12}, {"a run and two jumps", -2.5f, 0, 0, 20},
        {"a drop", 1.0f, 3.0f, -1, 0},            {"a drop", 1.5f, 3.0f, -1, 0},
        {"a drop", 1.9f, 6.0f, -1, 0},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(std::string(way.what) + " from " + std::to_string(way.from) + " m");
        sg::SGRef<quenza::QZLevelNode> node = start();
        CheckpointLog log(play);
        Ending ending;
        ASSERT_TRUE(untilControl(*node));
        LVSprite* goal = node->getLoader()->spriteWithUniqueName("checkpoint_goal");
        ASSERT_NE(goal, nullptr);
        b2Body* hero = node->getCharacter()->getBody();
        // The flag stands on the ground; the hero's body centre is 0.75 m above his feet.
        const b2Vec2 flag = goal->getBody()->GetPosition();
        LVBox2D::setTransform(hero, b2Vec2(flag.x + way.from, flag.y - 1.0f + 0.8f + way.above), 0);
        hero->SetLinearVelocity(b2Vec2(0, 0));
        for (int f = 0; f < 30 && way.above == 0; ++f) {
            frame();
        }
        {
            std::unique_ptr<Jumper> player;
            if (way.jumpAt >= 0) {
                player = std::make_unique<Jumper>(way.jumpAt, way.againAfter);
            }
            for (int f = 0; f < 90; ++f) {
                if (player) {
                    player->next();
                }
                frame();
            }
        }
        EXPECT_GT(hero->GetPosition().x, flag.x + 0.5f) << "the hero came down behind the flag";
        EXPECT_TRUE(log.reachedLast()) << "behind the flag, the goal is not reached";
        for (int f = 0; f < 180 && !ending.won; ++f) {
            frame();
        }
        EXPECT_TRUE(ending.won);
        node->cleanup();
    }
}

INSTANTIATE_TEST_SUITE_P(World1, StagesPlayedTest, ::testing::Range(stages::kFirst, stages::kLast + 1));

} // namespace

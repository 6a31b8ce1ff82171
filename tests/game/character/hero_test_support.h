#pragma once

// The hero in a headless world: its sheet "Character.sheet" with every animation name the
// state machine asks for, a play context that is running, a recording sound, and the
// hero built by its factory from an entry made in code.
#include <list>
#include <string>

#include <gtest/gtest.h>

#include "game/character/character.h"
#include "game/commons/context.h"
#include "support/game_test_support.h"

namespace herotest {

using pibo::sprites::character;

class HeroTest : public gametest::GameWorldTest
{
protected:
    void SetUp() override
    {
        GameWorldTest::SetUp();
        // Short one-shot animations end; the rest loop.
        std::vector<gametest::SheetAnimation> animations;
        for (const char* name : {"jump", "fall", "jumpdouble", "run", "wait", "runpush",
                                 "JumpJetpack", "fallJetpack", "runJetpack", "waitjetpack"}) {
            animations.push_back({name, 2, 0.1f, true});
        }
        for (const char* name : {"death02", "victory", "respawn"}) {
            animations.push_back({name, 2, 0.1f, false});
        }
        gametest::addSheetDocument("Character.sheet", animations);
        m_play.gameIsRunning_ = true;
    }

    // The hero at that level position (points, y down): a 1 x 2 metre body box, a foot
    // wheel and a sensor box, as the editor makes them before the hero reshapes them.
    character* hero(float x, float y, float life = 1.0f, float bodyWidth = 32.0f,
                    float bodyHeight = 64.0f)
    {
        LVDictBuilder sensor = LVLevelWriter::boxShape("sensor", 32, 32);
        sensor.flag(LVKey::IsSensor, true);
        LVDictBuilder e = entry(character::kUniqueName, x, y, 2,
                                {LVLevelWriter::boxShape("body", bodyWidth, bodyHeight),
                                 LVLevelWriter::circleShape("foot", 32), sensor},
                                1, 32, 64);
        e.dict("CustomClassInfo",
               LVLevelWriter::customClass("LVCharacterInfo",
                                          LVDictBuilder().number("life", life)));
        character* made = make<character>(e);
        if (made != nullptr) {
            made->setAudioNode(&sound);
        }
        return made;
    }
    // A body of mass 1 makes the figures easy to read.
    static void massOne(character* h)
    {
        b2MassData mass;
        mass.mass = 1.0f;
        mass.center.SetZero();
        mass.I = 1.0f;
        h->getBody()->SetMassData(&mass);
    }
    // One frame as the level runs it: the world step, then the hero's.
    void frame(character* h, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            world()->Step(1.0f / 60.0f, 8, 3);
            h->updateMotion(1.0f / 60.0f);
            h->update(1.0f / 60.0f);
        }
    }
    // A static box in metres, straight in the world.
    b2Body* ground(b2Vec2 centre, float halfWidth, float halfHeight, float angle = 0.0f,
                   bool sensor = false)
    {
        b2BodyDef def;
        def.position = centre;
        def.angle = angle;
        b2Body* body = world()->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(halfWidth, halfHeight);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.isSensor = sensor;
        body->CreateFixture(&fixture);
        return body;
    }
    static void press(pibo::commons::notification::pad::button b, bool pressed = true)
    {
        pibo::commons::notification::pad::notifier::instance().notify(b, pressed);
    }

    // A record the hero may point to for the rest of the test, teardown included.
    LVCharacterStateInfo& keep(const LVCharacterStateInfo& record)
    {
        m_records.push_back(record);
        return m_records.back();
    }

    std::list<LVCharacterStateInfo> m_records;
    pibo::context m_play;
    gametest::RecordingAudioNode sound;
};

} // namespace herotest

#pragma once
// Level objects in a level built by the loader, as the game builds it: the game's sprite
// classes by tag, a play context, an audio node that records every call, and helpers to
// move bodies and step the world.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/commons/context.h"
#include "game/factories/GameSpriteFactories.h"
#include "level/loader/LevelLoader.h"
#include "support/game_test_support.h"

namespace objecttest {

// Also keeps the parameters of every general sound.
class Audio : public gametest::RecordingAudioNode
{
public:
    void playGeneralSound(const unsigned int& sound,
                          const std::map<std::string, float>& parameters) override
    {
        RecordingAudioNode::playGeneralSound(sound, parameters);
        generalParameters.push_back(parameters);
    }
    std::vector<std::map<std::string, float>> generalParameters;
};

class ObjectTest : public gametest::GameWorldTest
{
protected:
    void SetUp() override
    {
        GameWorldTest::SetUp();
        pibo::sprites::installSpriteFactories();
    }
    void TearDown() override
    {
        if (m_loader) {
            m_loader->release();
            m_loader = nullptr;
        }
        GameWorldTest::TearDown();
    }
    // Builds the entries (and joints) into the test's world and layer; every game sprite
    // plays its sounds through the recording node.
    LevelLoader* load(const std::vector<LVDictBuilder>& entries,
                      const std::vector<LVDictBuilder>& joints = {})
    {
        LVDictBuilder doc = LVLevelWriter::document(480, 320);
        LVDictBuilder main = LVLevelWriter::layer("main");
        for (const LVDictBuilder& e : entries) {
            main.append(LVKey::Children, e);
        }
        doc.append(LVKey::NodesInfo, main);
        for (const LVDictBuilder& j : joints) {
            doc.append(LVKey::JointsInfo, j);
        }
        if (m_loader) {
            m_loader->release();
        }
        m_loader = new LevelLoader(doc.get());
        m_loader->addObjectsToWorld(world(), layer());
        world()->SetGravity(b2Vec2(0, 0));
        sg::SGArray* sprites = m_loader->allSprites();
        for (unsigned int i = 0; i < sprites->count(); ++i) {
            if (auto* s = dynamic_cast<GameSpriteBase*>(sprites->objectAtIndex(i))) {
                s->setAudioNode(&m_audio);
            }
        }
        return m_loader;
    }
    template <class C> C* sprite(const std::string& name)
    {
        return m_loader ? dynamic_cast<C*>(m_loader->spriteWithUniqueName(name)) : nullptr;
    }
    // A sprite entry with a record.
    static LVDictBuilder withRecord(LVDictBuilder e, const std::string& className,
                                    const LVDictBuilder& fields)
    {
        e.dict(LVKey::CustomClassInfo, LVLevelWriter::customClass(className, fields));
        return e;
    }
    // A static sensor zone of that size in points with a record.
    static LVDictBuilder zone(const std::string& name, float x, float y, int tag,
                              const std::string& className, const LVDictBuilder& fields,
                              float w = 32, float h = 32)
    {
        LVDictBuilder shape = LVLevelWriter::boxShape(name, w, h);
        shape.flag(LVKey::IsSensor, true);
        return withRecord(entry(name, x, y, 0, {shape}, tag, w, h), className, fields);
    }
    // The hero: tag 1, "Acharacter", a 32 x 48 point body with its foot and sensor.
    static LVDictBuilder heroEntry(float x, float y, float life = 1)
    {
        LVDictBuilder sensor = LVLevelWriter::boxShape("sensor", 32, 16);
        sensor.flag(LVKey::IsSensor, true);
        LVDictBuilder fields;
        fields.number("life", life);
        return withRecord(entry("Acharacter", x, y, 2,
                                {LVLevelWriter::boxShape("body", 32, 48),
                                 LVLevelWriter::circleShape("foot", 32), sensor},
                                1, 32, 48),
                          "LVCharacterInfo", fields);
    }
    // Moves the body (metres) and steps once, so contacts begin or end.
    void moveTo(b2Body* body, const b2Vec2& at)
    {
        body->SetTransform(at, body->GetAngle());
        body->SetLinearVelocity(b2Vec2(0, 0));
        body->SetAwake(true);
        step();
    }
    // Slides the body there a little each step, as bodies move in play: a contact then
    // stops touching before its bodies part (a jump would destroy contacts that still
    // touch, and their ends would not be told).
    void glideTo(b2Body* body, const b2Vec2& at)
    {
        const float stepLength = 2.0f / 32.0f;
        b2Vec2 from = body->GetPosition();
        const b2Vec2 way = at - from;
        const int steps = std::max(1, static_cast<int>(std::ceil(way.Length() / stepLength)));
        for (int i = 1; i <= steps; ++i) {
            moveTo(body, from + (static_cast<float>(i) / steps) * way);
        }
    }
    static b2Vec2 meters(float levelX, float levelY)
    {
        return LevelLoader::pointsToMeters(LVSettings::sharedInstance()->levelPointToScreen(
            sg::SGPoint(levelX, levelY)));
    }
    Audio& audio() { return m_audio; }
    LevelLoader* loader() const { return m_loader; }

    pibo::context play;

private:
    LevelLoader* m_loader = nullptr;
    Audio m_audio;
};

} // namespace objecttest

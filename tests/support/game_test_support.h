#pragma once

// Gameplay tests: a Box2D world with the game's contact fan-out as its listener, level
// sprites of any game class built from entries made in code, a layer to hold them, and an
// audio node that records what gameplay asks of it.
#include <map>

#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "game/commons/audio.h"
#include "engine/layers/SGLayer.h"
#include "game/commons/contact.h"
#include "game/sprites/GameSprite.h"
#include "level/base/LVDocumentKeys.h"
#include "level/sheets/SPDocumentLoader.h"
#include "level/writer/LVDocumentWriter.h"
#include "support/level_world_support.h"

namespace gametest {

// Records the sound calls instead of playing them; ids count up from 1.
class RecordingAudioNode : public pibo::commons::audio
{
public:
    void playMusic(int music) override { musics.push_back(music); }
    void setCharacterSound(int state) override { characterSounds.push_back(state); }
    void playGeneralSound(const unsigned int& sound,
                          const std::map<std::string, float>&) override
    {
        generalSounds.push_back(sound);
    }
    unsigned int playSound(const std::string& path, bool) override
    {
        if (path.empty()) {
            return 0;
        }
        played.push_back(path);
        kept.push_back(++lastId);
        return lastId;
    }
    unsigned int playSoundAt(const std::string& path, float x, float y, float z) override
    {
        const unsigned int id = playSound(path, false);
        if (id != 0) {
            positions[id] = startPositions[id] = b2Vec3(x, y, z);
        }
        return id;
    }
    void stopSound(unsigned int& id) override
    {
        stopped.push_back(id);
        forget(id);
        id = 0;
    }
    bool hasSound(unsigned int id) const override
    {
        for (unsigned int k : kept) {
            if (k == id) {
                return true;
            }
        }
        return false;
    }
    void setSoundParameters(const unsigned int& id,
                            const std::map<std::string, float>& parameters) override
    {
        lastParameters[id] = parameters;
    }
    void setSoundPosition(const unsigned int& id, float x, float y, float z) override
    {
        positions[id] = b2Vec3(x, y, z);
    }
    // As if the sound had ended on its own and the node had dropped it.
    void forget(unsigned int id)
    {
        std::vector<unsigned int> left;
        for (unsigned int k : kept) {
            if (k != id) {
                left.push_back(k);
            }
        }
        kept = left;
    }
    int lastCharacterSound() const
    {
        return characterSounds.empty() ? -1 : characterSounds.back();
    }

    std::vector<int> musics;
    std::vector<int> characterSounds;
    std::vector<unsigned int> generalSounds;
    std::vector<std::string> played;
    std::vector<unsigned int> stopped;
    // Where each positioned sound was when it started (none for one started unplaced).
    std::map<unsigned int, b2Vec3> startPositions;
    std::vector<unsigned int> kept;
    std::map<unsigned int, std::map<std::string, float>> lastParameters;
    std::map<unsigned int, b2Vec3> positions;
    unsigned int lastId = 0;
};

struct SheetAnimation
{
    std::string name;
    int frames;
    float delay; // seconds a frame
    bool loop;
};

// A sheet document in memory, named as given, whose animations step through 16 x 16 cells
// of "crate.png".
inline void addSheetDocument(const std::string& documentName,
                             const std::vector<SheetAnimation>& animations)
{
    LVDictBuilder document = LVSheetWriter::document();
    for (const SheetAnimation& a : animations) {
        LVDictBuilder animation = LVSheetWriter::animation(a.name, "crateSheet", "crate.png",
                                                           a.delay);
        animation.flag(LVKey::Loop, a.loop);
        for (int i = 0; i < a.frames; ++i) {
            animation.append(LVKey::Frames, LVSheetWriter::frame(0, 0, 16, 16, 1));
        }
        document.append(LVKey::AnimationsList, animation);
    }
    SPDocumentLoader::sharedInstance()->addDocument(documentName, document.get());
}

class GameWorldTest : public leveltest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        world()->SetContactListener(&pibo::commons::contact::listeners::instance());
        writeImage("crate.png", 16, 16);
        m_layer = sg::SGLayer::create();
        root()->addChild(m_layer);
    }
    void TearDown() override
    {
        m_layer = nullptr;
        WorldTest::TearDown();
        if (m_particles) {
            rmdir((folder() + "Particles").c_str());
            rmdir(folder().c_str());
        }
    }
    // "Particles/<name>.plist" in the test's resource folder: an endless emitter of
    // start size 8 (variance 2) and end size 4 (variance 1).
    void writeParticles(const std::string& name)
    {
        if (!m_particles) {
            mkdir((folder() + "Particles").c_str(), 0700);
            writeImage("Particles/spark.png", 8, 8);
            m_particles = true;
        }
        LVDictBuilder p;
        p.text("textureFileName", "spark.png")
            .number("emitterType", 0)
            .number("maxParticles", 20)
            .number("duration", -1)
            .number("particleLifespan", 1)
            .number("angle", 90)
            .number("speed", 10)
            .number("startParticleSize", 8)
            .number("startParticleSizeVariance", 2)
            .number("finishParticleSize", 4)
            .number("finishParticleSizeVariance", 1)
            .number("blendFuncSource", 770)
            .number("blendFuncDestination", 1);
        writeDocument("Particles/" + name + ".plist", p);
    }
    // A sprite entry at that level position (origin top left, y down; 32 points a metre)
    // with a body of that type and those shapes; no body without shapes.
    static LVDictBuilder entry(const std::string& name, float x, float y, int type,
                               const std::vector<LVDictBuilder>& shapes, int tag = 0,
                               float width = 16, float height = 16)
    {
        LVDictBuilder e = LVLevelWriter::sprite(name, "crate.png", width, height, x, y);
        e.at(LVKey::TextureProperties).number(LVKey::Tag, tag);
        if (!shapes.empty()) {
            LVDictBuilder physics = LVLevelWriter::physics(type);
            for (const LVDictBuilder& shape : shapes) {
                physics.append(LVKey::ComplexShapes, shape);
            }
            e.dict(LVKey::PhysicProperties, physics);
        }
        return e;
    }
    // Built by the class's factory, placed in the layer, then postInit, as a level does.
    template <class C> C* make(const LVDictBuilder& e)
    {
        C* sprite = pibo::sprites::factory<C>::spriteWithDictionary(e.get());
        if (sprite) {
            m_layer->addChild(sprite);
            sprite->postInit();
        }
        return sprite;
    }
    // A static floor across the window at level y 300 (node y 20), 20 points thick.
    LVSprite* floor()
    {
        return make<pibo::sprites::plain>(
            entry("floor", 240, 300, 0, {LVLevelWriter::boxShape("floor", 480, 20)}));
    }
    sg::SGLayer* layer() const { return m_layer; }

private:
    sg::SGLayer* m_layer = nullptr;
    bool m_particles = false;
};

} // namespace gametest

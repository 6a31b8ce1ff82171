// Level documents into sprites and bodies: the bytes are a level document; its layers,
// batches, sprites and beziers are built into a fresh Box2D world without GL (images
// never load, and a sprite without its texture still gets its body), the world steps with
// removals and body changes asked for from its contact callbacks, and everything is taken
// down again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <box2d/box2d.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGRef.h"
#include "engine/files/SGFileUtils.h"
#include "engine/files/SGPropertyList.h"
#include "engine/scene/SGNode.h"
#include "level/base/LVDocumentKeys.h"
#include "level/base/LVDocumentReading.h"
#include "level/base/LVSettings.h"
#include "level/beziers/LVBezier.h"
#include "level/sheets/SPDocumentLoader.h"
#include "level/sprites/LVSprite.h"
#include "level/touch/LVTouchMgr.h"

namespace {

// A level sprite made without a texture: everything of the entry but the image.
class TexturelessSprite : public LVSprite
{
public:
    bool initWithDictionary(sg::SGDictionary* dictionary) override
    {
        if (!sg::SGNodeRGBA::init()) {
            return false;
        }
        setImageFile(LVSettings::sharedInstance()->imagePath(
            LVDictionaryStringForKey(dictionary, LVKey::SheetImage)));
        loadInformationFromDictionary(dictionary);
        return true;
    }
};

struct Build
{
    sg::SGNode* root;
    std::vector<sg::SGRef<LVSprite>> sprites;
    int budget = 300; // nodes built per input, so each run stays quick
};

void buildChildren(sg::SGDictionary* node, Build& build, int depth);

void buildNode(sg::SGDictionary* node, Build& build, int depth)
{
    if (!node || build.budget-- <= 0 || depth > 8) {
        return;
    }
    const std::string type = LVDictionaryStringForKey(node, LVKey::NodeType);
    if (type == LVKey::TypeSprite) {
        auto* sprite = new TexturelessSprite();
        if (sprite->initWithDictionary(node)) {
            build.root->addChild(sprite);
            build.sprites.push_back(sprite);
        }
        sprite->release();
    } else if (type == LVKey::TypeBezier) {
        build.root->addChild(LVBezier::bezierWithDictionary(node));
    } else if (type == LVKey::TypeLayer || type == LVKey::TypeBatch) {
        buildChildren(node, build, depth + 1);
    }
}

void buildChildren(sg::SGDictionary* node, Build& build, int depth)
{
    sg::SGArray* children = LVDictionaryArrayForKey(node, LVKey::Children);
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        buildNode(dynamic_cast<sg::SGDictionary*>(children->objectAtIndex(i)), build, depth);
    }
}

// Inside the step: the level's objects ask for what must wait for the world to unlock.
class Listener : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override
    {
        for (b2Fixture* f : {contact->GetFixtureA(), contact->GetFixtureB()}) {
            if (LVSprite* sprite = LVSprite::spriteForBody(f->GetBody())) {
                switch (++m_count % 4) {
                case 0:
                    sprite->removeSelf();
                    break;
                case 1:
                    sprite->makeStatic();
                    break;
                case 2:
                    sprite->removeBodyFromWorld();
                    break;
                default:
                    sprite->transformScale(1.5f); // refused while locked
                    break;
                }
            } else if (LVBezier* bezier = LVBezier::bezierOfBody(f->GetBody())) {
                bezier->removeSelf();
            }
        }
    }

private:
    int m_count = 0;
};

// Runs from a folder of its own, so no image can be found and loaded (that would need GL).
void isolate()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    char folder[] = "/tmp/level-sprites-fuzz-XXXXXX";
    if (mkdtemp(folder) && chdir(folder) == 0) {
        sg::SGFileUtils::sharedFileUtils()->setSearchPaths({std::string(folder) + "/"});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    isolate();
    sg::SGPoolManager::sharedPoolManager()->push();
    sg::SGDictionary* document =
        sg::sgpPropertyListDictionaryFromData(reinterpret_cast<const char*>(data), size);
    LVSettings* settings = LVSettings::sharedInstance();
    sg::SGDictionary* preferences = LVDictionaryDictionaryForKey(document, LVKey::ScenePreference);
    settings->setDevice(LVDictionaryIntForKey(preferences, LVKey::Device));
    settings->setHDSuffix(LVDictionaryStringForKey(preferences, LVKey::HDSuffix));
    settings->setHD2Suffix(LVDictionaryStringForKey(preferences, LVKey::HD2Suffix));

    {
        b2World world(b2Vec2(0.0f, -10.0f));
        Listener listener;
        world.SetContactListener(&listener);
        settings->setActiveBox2dWorld(&world);
        sg::SGRef<sg::SGNode> root;
        root.adopt(new sg::SGNode());
        root->init();
        Build build{root, {}};
        sg::SGArray* nodes = LVDictionaryArrayForKey(document, LVKey::NodesInfo);
        for (unsigned int i = 0; nodes && i < nodes->count(); ++i) {
            buildNode(dynamic_cast<sg::SGDictionary*>(nodes->objectAtIndex(i)), build, 0);
        }

        for (int i = 0; i < 8; ++i) {
            world.Step(1.0f / 60.0f, 8, 3);
            settings->removeMarkedNodes();
        }
        for (LVSprite* sprite : build.sprites) {
            // Removed ones are still held here, with their bodies until they go.
            if (sprite->getParent()) {
                (void)sprite->fixtureNames();
                (void)sprite->contactSprites();
                (void)sprite->isInContactWithFixtureTag(0, 0);
                sprite->setSensor(true, 0);
                sprite->transformScale(0.5f);
                sprite->makeDynamic();
            }
        }
        world.Step(1.0f / 60.0f, 8, 3);
        settings->removeMarkedNodes();

        root->removeAllChildrenWithCleanup(true);
        root = nullptr;
        build.sprites.clear();
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
        settings->setActiveBox2dWorld(nullptr);
        world.SetContactListener(nullptr);
    }
    document->release();
    settings->resetForTests();
    SPDocumentLoader::sharedInstance()->purge();
    LVTouchMgr::sharedInstance()->purge();
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}

// A level document through the game's level runner, as the level screen plays a stage:
// the runner reads it as the current stage's file over a fresh world with the game's
// sprite classes, refuses it or places the hero, then runs 60 frames with the game
// running, querying, cutting, breaking, pausing and removing on the way, and ends with the
// victory: the hero's win notification and the result recorded as the finish panel does.
// Saved progress goes to a private folder. The art the stages name is one texture, cached
// under those names.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "app/level/QZLevelNode.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/images/SGImage.h"
#include "engine/scene/SGDirector.h"
#include "engine/textures/SGTextureCache.h"
#include "game/commons/GameNotifications.h"
#include "game/commons/context.h"
#include "game/user/user.h"
#include "level/base/LVSettings.h"
#include "level/cutting/LVCuttingEngineMgr.h"
#include "level/loader/LevelLoader.h"
#include "level/parallax/LVParallaxNode.h"
#include "level/sprites/LVSprite.h"
#include "engine/base/SGRef.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/support/backend_test_support.h"

namespace {

struct Runner
{
    fuzz::Folder folder;
    sg::SGDictionary* catalogue = nullptr;
    pibo::context* play = nullptr;
};

Runner* setUp()
{
    auto* runner = new Runner();
    if (!runner->folder.ok()) {
        return nullptr;
    }
    // Saved progress stays in the private folder.
    setenv("HOME", runner->folder.path("").c_str(), 1);
    setenv("XDG_DATA_HOME", runner->folder.path("").c_str(), 1);
    setenv("XDG_CONFIG_HOME", runner->folder.path("").c_str(), 1);
    sg::SGDirector::sharedDirector()->setOpenGLView(new pibo::test::FakeBackend());
    if (!fuzz::openGL()) {
        return nullptr;
    }
    sg::SGDirector::sharedDirector()->setAnimationInterval(1.0 / 60);
    std::vector<unsigned char> pixels(64 * 64 * 4, 0xff);
    for (const char* name : {"fuzz-sheet.png", "objects.png", "character.png"}) {
        auto* image = new sg::SGImage();
        if (image->initWithImageData(pixels.data(), pixels.size(), sg::SGImage::kFmtRawData, 64, 64)) {
            sg::SGTextureCache::sharedTextureCache()->addUIImage(image, name);
        }
        image->release();
    }
    sg::SGFileUtils::sharedFileUtils()->addSearchPath(runner->folder.path(""));

    // World 1 holds stage 101, whose file is the input.
    auto* stage = sg::SGDictionary::create();
    stage->setObject(sg::SGString::create("level.plist"), "filename");
    stage->setObject(sg::SGString::create("s"), "name");
    auto* world = sg::SGDictionary::create();
    world->setObject(sg::SGString::create("w"), "name");
    world->setObject(sg::SGArray::createWithObject(stage), "stages");
    runner->catalogue = sg::SGDictionary::create();
    runner->catalogue->retain();
    runner->catalogue->setObject(sg::SGArray::createWithObject(world), "worlds");
    sg::SGDictionary* catalogue = runner->catalogue;
    pibo::user::setCatalogueSource([catalogue] { return catalogue; });
    runner->play = new pibo::context();
    return runner;
}

// A line across the middle of the window, and one down it.
void cut(LevelLoader* loader, b2World* world)
{
    LVCuttingEngineMgr* cutting = LVCuttingEngineMgr::sharedInstance();
    cutting->cutBodiesOnLine(sg::SGPoint(-10, 160), sg::SGPoint(490, 160), world);
    cutting->cutNearestBodyOnLine(sg::SGPoint(240, -10), sg::SGPoint(240, 330), world);
    sg::SGArray* sprites = loader->allSprites();
    if (sprites->count() > 1) {
        auto* sprite = static_cast<LVSprite*>(sprites->objectAtIndex(sprites->count() - 1));
        if (sprite->uniqueName() != "Acharacter") {
            cutting->breakSpriteAtPoint(sprite, sprite->getPosition());
        }
    }
}

void query(LevelLoader* loader)
{
    for (int tag = 0; tag < 20; ++tag) {
        loader->spritesWithTag(tag);
    }
    loader->allJoints();
    loader->allBeziers();
    loader->allBatches();
    loader->allLayers();
    loader->gameWorldRect();
    loader->physicBoundariesRect();
    for (sg::SGObject* object : *loader->allParallaxes()) {
        static_cast<LVParallaxNode*>(object)->bodiesInNode();
    }
    for (sg::SGObject* object : *loader->allSprites()) {
        auto* sprite = static_cast<LVSprite*>(object);
        sprite->contactSprites();
        sprite->jointList();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Runner* runner = setUp();
    if (!runner) {
        return 0;
    }
    runner->folder.write("level.plist", data, size);
    sg::SGFileUtils::sharedFileUtils()->purgeCachedEntries();
    pibo::user& progress = pibo::user::instance();
    progress.setWorld(1);
    progress.setStage(101);
    pibo::context& play = *runner->play;
    play.gameIsRunning_ = true;

    sg::SGPoolManager::sharedPoolManager()->push();
    {
        sg::SGRef<quenza::QZLevelNode> node(quenza::QZLevelNode::create());
        LevelLoader* loader = node ? node->getLoader() : nullptr;
        b2World* world = node ? node->getWorld() : nullptr;
        for (int frame = 0; loader && world && frame < 60; ++frame) {
            node->update(1.0f / 60);
            switch (frame) {
            case 10:
                cut(loader, world);
                break;
            case 20:
                query(loader);
                break;
            case 30:
                loader->setPaused(true);
                break;
            case 32:
                loader->setPaused(false);
                break;
            case 40:
                if (loader->allSprites()->count() > 0) {
                    static_cast<LVSprite*>(loader->allSprites()->objectAtIndex(0))->removeSelf();
                }
                break;
            default:
                break;
            }
            // The main layer's draw runs the removals that waited for the step.
            LVSettings::sharedInstance()->removeMarkedNodes();
        }
        if (loader) {
            postCharacterWinNotification();
            bool record = false;
            progress.recordResult(static_cast<int>(play._iElements._current),
                                  static_cast<int>(play._iElements._size),
                                  static_cast<int>(play.getTime()), 60,
                                  static_cast<int>(play._mElements._current), 1, &record);
        }
        if (node) {
            node->cleanup();
        }
    }
    sg::SGPoolManager::sharedPoolManager()->pop();
    LVSettings::sharedInstance()->resetForTests();
    return 0;
}

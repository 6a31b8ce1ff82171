// Whole level documents through the loader: the node tree, joints, parallax nodes, paths,
// world boundaries and gravity are built into a world, stepped a few times with sprites
// following their bodies, paused, resumed, queried and torn down. Sprites draw from one
// texture, cached under the name the seeds use, over an off-screen GL context.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/files/SGPropertyList.h"
#include "engine/images/SGImage.h"
#include "engine/layers/SGLayer.h"
#include "engine/scene/SGDirector.h"
#include "engine/textures/SGTextureCache.h"
#include "level/base/LVSettings.h"
#include "level/loader/LevelLoader.h"
#include "level/parallax/LVParallaxNode.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVSprite.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/support/backend_test_support.h"

namespace {

// Builds a physics world from a level document and drives it through a short life. Setup runs once
// per process and puts a white texture in the shared cache; each input is then parsed, loaded into
// a new world and layer, and stepped 20 times. In each step physics moves first, nodes copy their
// bodies, sprites and parallaxes update, and marked nodes are removed last. Teardown goes loader,
// pooled objects, layer, world, then the document.
bool setUp()
{
    sg::SGDirector::sharedDirector()->setOpenGLView(new pibo::test::FakeBackend());
    if (!fuzz::openGL()) {
        return false;
    }
    // The one sheet image the seeds name, without a file behind it.
    std::vector<unsigned char> pixels(64 * 64 * 4, 0xff);
    auto* image = new sg::SGImage();
    if (image->initWithImageData(pixels.data(), pixels.size(), sg::SGImage::kFmtRawData, 64, 64)) {
        sg::SGTextureCache::sharedTextureCache()->addUIImage(image, "fuzz-sheet.png");
    }
    image->release();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    sg::SGDictionary* document =
        sg::sgpPropertyListDictionaryFromData(reinterpret_cast<const char*>(data), size);
    if (!document) {
        return 0;
    }
    sg::SGPoolManager::sharedPoolManager()->push();
    {
        // The inner scope makes the world outlive the loader and the layer, whose sprites follow
        // its bodies.
        b2World world(b2Vec2(0, -10));
        sg::SGLayer* layer = sg::SGLayer::create();
        layer->retain();
        auto* loader = new LevelLoader(document);
        loader->addObjectsToWorld(&world, layer);
        loader->applyLevelGravity(&world);
        loader->createPhysicBoundaries(&world);
        for (int step = 0; step < 20; ++step) {
            world.Step(1.0f / 60.0f, 8, 3);
            for (b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
                if (auto* node = dynamic_cast<sg::SGNode*>(LVBox2D::userData(body))) {
                    node->setPosition(LevelLoader::metersToPoints(body->GetPosition()));
                    // Radians become degrees with the sign turned, as Box2D angles grow
                    // counter-clockwise: 1.5708 gives about -90.
                    node->setRotation(body->GetAngle() * -57.29578f);
                }
            }
            for (sg::SGObject* object : *loader->allSprites()) {
                static_cast<LVSprite*>(object)->update(1.0f / 60.0f);
            }
            for (sg::SGObject* object : *loader->allParallaxes()) {
                static_cast<LVParallaxNode*>(object)->tick(1.0f / 60.0f);
            }
            // The pause set at the end of step 5 covers the updates of steps 6 and 7, and step 8
            // is the first to run resumed.
            if (step == 5) {
                loader->setPaused(true);
            } else if (step == 7) {
                loader->setPaused(false);
            } else if (step == 10 && loader->allSprites()->count() > 0) {
                static_cast<LVSprite*>(loader->allSprites()->objectAtIndex(0))->removeSelf();
            }
            // Removal waits until the loops over bodies, sprites and parallaxes are done, so none
            // of them walks a list that changes under it.
            LVSettings::sharedInstance()->removeMarkedNodes();
        }
        loader->spritesWithTag(1);
        loader->allJoints();
        loader->gameWorldRect();
        // The lowest bit of the input size picks the flag, so both values get tried: 101 bytes
        // give true, 100 give false.
        loader->removeAllParallaxes((size & 1) != 0);
        loader->release();
        // Draining here releases the pooled objects while world and layer still exist. The new
        // pool takes whatever the layer's release adds and matches the last pop.
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
        layer->release();
    }
    sg::SGPoolManager::sharedPoolManager()->pop();
    // The settings object is shared by all inputs, so its state is reset before the next one.
    LVSettings::sharedInstance()->resetForTests();
    document->release();
    return 0;
}

// Sprite sheets and animation lists: the bytes are a sheet read onto a small texture,
// then the same file, as "sheet.plist" in a folder of our own, is read as an animation
// list whose sheet names resolve beside it (naming "sheet.plist" reads it as a sheet
// again, through its own texture name). Every frame found becomes a sprite.
#include <cstdint>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/files/SGPropertyList.h"
#include "engine/sprites/SGAnimation.h"
#include "engine/sprites/SGAnimationCache.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "engine/textures/SGTextureCache.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void useFrame(sg::SGSpriteFrame* frame)
{
    if (!frame)
        return;
    if (sg::SGSprite* sprite = sg::SGSprite::createWithSpriteFrame(frame))
        sprite->setDisplayFrame(frame);
}

void useNames(sg::SGDictionary* names, bool animations)
{
    if (!names)
        return;
    for (sg::SGDictElement* element : *names) {
        const char* name = element->getStrKey();
        if (!animations) {
            useFrame(sg::SGSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name));
            continue;
        }
        sg::SGAnimation* animation = sg::SGAnimationCache::sharedAnimationCache()->animationByName(name);
        if (!animation)
            continue;
        (void)animation->getDuration();
        sg::SGArray* frames = animation->getFrames();
        for (unsigned int i = 0; frames && i < frames->count(); ++i)
            useFrame(static_cast<sg::SGAnimationFrame*>(frames->objectAtIndex(i))->getSpriteFrame());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::Folder folder;
    static const bool gl = fuzz::openGL();
    if (!folder.ok() || !gl)
        return 0;
    static const std::string image = folder.write("sheet.png", fuzz::pngBytes(16, 16, 0xFF8040FF));

    sg::SGPoolManager::sharedPoolManager()->push();
    const std::string path = folder.write("sheet.plist", data, size);
    sg::SGDictionary* dictionary =
        sg::sgpPropertyListDictionaryFromData(reinterpret_cast<const char*>(data), size);
    sg::SGTexture2D* texture = sg::SGTextureCache::sharedTextureCache()->addImage(image.c_str());
    if (dictionary && texture) {
        auto* frames = sg::SGSpriteFrameCache::sharedSpriteFrameCache();
        frames->addSpriteFramesWithDictionary(dictionary, texture);
        useNames(dynamic_cast<sg::SGDictionary*>(dictionary->objectForKey("frames")), false);

        sg::SGAnimationCache::sharedAnimationCache()->addAnimationsWithDictionary(dictionary,
                                                                                path.c_str());
        useNames(dynamic_cast<sg::SGDictionary*>(dictionary->objectForKey("animations")), true);
        frames->removeSpriteFramesFromDictionary(dictionary);
    }
    if (dictionary)
        dictionary->release();
    sg::SGAnimationCache::purgeSharedAnimationCache();
    sg::SGSpriteFrameCache::purgeSharedSpriteFrameCache();
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}

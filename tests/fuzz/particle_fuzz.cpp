// Particle property lists: the embedded image is decoded on its own (no GL here),
// then the list without its texture keys sets up an emitter that runs a few steps.
#include <cstdint>
#include <cstdlib>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/images/SGImage.h"
#include "engine/files/SGPropertyList.h"
#include "engine/particles/SGParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every input drains what it autoreleased: reading values autoreleases their strings, and
    // a long run would otherwise keep them all.
    sg::SGPoolManager::sharedPoolManager()->push();
    sg::SGDictionary* dictionary =
        sg::sgpPropertyListDictionaryFromData(reinterpret_cast<const char*>(data), size);
    if (!dictionary)
        __builtin_trap();

    if (sg::SGImage* image = sg::SGParticleSystem::decodeEmbeddedImage(
            dictionary->valueForKey("textureImageData")->getCString()))
        image->release();

    dictionary->removeObjectForKey("textureImageData");
    dictionary->removeObjectForKey("textureFileName");
    // Keep each run small: the count only sizes the particle array.
    if (dictionary->valueForKey("maxParticles")->intValue() > 2000)
        dictionary->removeObjectForKey("maxParticles");

    std::srand(1);
    auto* system = new sg::SGParticleSystem();
    if (system->initWithDictionary(dictionary, "fuzz/")) {
        for (int i = 0; i < 8; ++i)
            system->update(0.1f);
        system->resetSystem();
        system->updateWithNoTime();
        system->cleanup();
    }
    system->release();
    dictionary->release();
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}

// The quad particle renderer: the bytes are a particle list (its file name dropped,
// an embedded image kept and uploaded); the system, up to the renderer's largest
// count, runs a few steps on a texture of ours, is drawn, and is resized.
#include <cstdint>
#include <cstdlib>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/files/SGPropertyList.h"
#include "engine/particles/SGParticleSystemQuad.h"
#include "engine/textures/SGTextureCache.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::Folder folder;
    static const bool gl = fuzz::openGL();
    if (!folder.ok() || !gl)
        return 0;
    static const std::string image = folder.write("p.png", fuzz::pngBytes(4, 4, 0xFFFFFF80));

    sg::SGDictionary* dictionary =
        sg::sgpPropertyListDictionaryFromData(reinterpret_cast<const char*>(data), size);
    if (!dictionary)
        return 0;
    dictionary->removeObjectForKey("textureFileName");

    sg::SGPoolManager::sharedPoolManager()->push();
    std::srand(1);
    auto* system = new sg::SGParticleSystemQuad();
    if (system->initWithDictionary(dictionary, "")) {
        if (!system->getTexture())
            system->setTexture(sg::SGTextureCache::sharedTextureCache()->addImage(image.c_str()));
        for (int i = 0; i < 4; ++i) {
            system->update(0.25f);
            system->updateWithNoTime();
        }
        system->visit();
        system->setTotalParticles(system->getTotalParticles() / 2 + 1);
        system->update(0.1f);
        system->setTotalParticles(system->getTotalParticles() * 3);
        system->update(0.1f);
        system->visit();
        system->cleanup();
    }
    system->release();
    dictionary->release();
    // Embedded images are cached under their data; keep the cache from growing.
    sg::SGTextureCache::sharedTextureCache()->removeUnusedTextures();
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}

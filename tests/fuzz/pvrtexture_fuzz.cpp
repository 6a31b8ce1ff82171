// PVR textures from files: the first byte picks the wrapper (plain ".pvr", ".pvr.gz" or
// ".pvr.sgz"), the rest is the file; what unpacks is uploaded as a GL texture and
// drawn from once.
#include <cstdint>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGGeometry.h"
#include "engine/textures/SGTexture2D.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::Folder folder;
    static const bool gl = fuzz::openGL();
    if (!folder.ok() || !gl || size == 0)
        return 0;
    const char* names[] = {"t.pvr", "t.pvr.gz", "t.pvr.sgz"};
    const std::string path = folder.write(names[data[0] % 3], data + 1, size - 1);

    sg::SGPoolManager::sharedPoolManager()->push();
    auto* texture = new sg::SGTexture2D();
    if (texture->initWithPVRFile(path.c_str())) {
        texture->setAntiAliasTexParameters();
        texture->drawInRect(sg::SGRect(0, 0, 8, 8));
    }
    texture->release();
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}

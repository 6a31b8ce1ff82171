// Character-map label lists: the bytes are the list, in a folder of our own that also
// holds "digits.png"; a label is made from it, drawn, and given other texts.
#include <cstdint>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/labels/SGLabelAtlas.h"
#include "tests/fuzz/fuzz_gl.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::Folder folder;
    static const bool gl = fuzz::openGL();
    if (!folder.ok() || !gl)
        return 0;
    static const std::string image = folder.write("digits.png", fuzz::pngBytes(40, 8, 0xFFFFFFFF));
    (void)image;

    sg::SGPoolManager::sharedPoolManager()->push();
    const std::string path = folder.write("digits.plist", data, size);
    if (sg::SGLabelAtlas* label = sg::SGLabelAtlas::create("0123456789", path.c_str())) {
        label->visit();
        label->setString("");
        label->setString("\x01\x7f\xff 9:;");
        label->visit();
    }
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}

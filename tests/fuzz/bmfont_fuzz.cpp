// Bitmap-font descriptions: any bytes parse without reading past the buffer, and every
// character in the set has a glyph.
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/labels/SGBMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so a read past it is caught.
    std::unique_ptr<char[]> text(new char[size ? size : 1]);
    if (size)
        std::memcpy(text.get(), data, size);

    sg::SGPoolManager::sharedPoolManager()->push();
    auto* config = new sg::SGBMFontConfiguration();
    std::set<std::uint32_t>* chars = config->parseConfigText(text.get(), size, "fonts/font.fnt");
    if (!chars)
        __builtin_trap();
    for (std::uint32_t c : *chars) {
        if (!config->fontDefForChar(c))
            __builtin_trap();
        config->kerningAmount(static_cast<std::uint16_t>(c), 0x41);
    }
    if (std::strlen(config->description()) == 0)
        __builtin_trap();
    delete chars;
    config->release();
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}

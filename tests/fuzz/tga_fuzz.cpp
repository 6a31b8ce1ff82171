// TGA images: headers, identifier and colour map skipping, raw and run-length pixels.
#include <cstdint>

#include "engine/images/SGImageDecoder.h"
#include "engine/textures/SGTGALoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sg::sgpSetImageDecodeLimit(64u << 20);
    sg::sImageTGA* tga = sg::tgaLoadBuffer(data, size);
    if (tga && tga->status == sg::TGA_OK) {
        size_t bytes = size_t(tga->width) * tga->height * (tga->pixelDepth / 8);
        volatile unsigned char last = bytes ? tga->imageData[bytes - 1] : 0;
        (void)last;
        sg::tgaRGBtogreyscale(tga);
    }
    sg::tgaDestroy(tga);
    return 0;
}

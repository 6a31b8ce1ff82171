// Still images from memory: PNG, JPEG and TIFF by their signatures.
#include <cstdint>

#include "engine/images/SGImage.h"
#include "engine/images/SGImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sg::sgpSetImageDecodeLimit(64u << 20);
    auto* image = new sg::SGImage();
    if (image->initWithImageData(data, size, sg::SGImage::kFmtUnKnown)) {
        // Touch the last pixel: the buffer must hold what the size says.
        volatile unsigned char last = image->getData()[image->getDataLen() - 1];
        (void)last;
    }
    image->release();
    return 0;
}

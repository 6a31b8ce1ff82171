// PVR headers of both versions: every level must lie inside the data.
#include <cstdint>

#include "engine/textures/SGTexturePVR.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto* pvr = new sg::SGTexturePVR();
    // The version 3 reader runs only when the version 2 reader refuses the data, on the same
    // object.
    if (pvr->unpackPVRv2Data(data, size) || pvr->unpackPVRv3Data(data, size)) {
        unsigned sum = 0;
        for (unsigned i = 0; i < pvr->getNumberOfMipmaps(); ++i) {
            const sg::sgPVRMipmap& level = pvr->getMipmap(i);
            for (unsigned k = 0; k < level.len; ++k) {
                sum += level.address[k];
            }
        }
        // The volatile store keeps the sum in use, so the compiler cannot drop the reads above.
        volatile unsigned sink = sum;
        (void)sink;
    }
    pvr->release();
    return 0;
}

// ETC texture files (".pkm"): recognised, never loaded on this platform.
#pragma once

#include "engine/base/SGObject.h"

namespace sg {

class SGTextureETC : public SGObject
{
public:
    SGTextureETC() = default;

    // Always false: no ETC decoding here.
    bool initWithFile(const char* file);

    unsigned int getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }

private:
    unsigned int m_uName = 0;
    unsigned int m_uWidth = 0;
    unsigned int m_uHeight = 0;
};

} // namespace sg

#pragma once

#include <cstdint>

#include "engine/base/SGObject.h"

namespace sg {
namespace extension {

// An owned copy of a byte buffer.
class SGData : public SGObject
{
public:
    SGData(const unsigned char* pBytes, uint64_t nSize);
    explicit SGData(const SGData* pData);
    ~SGData() override;

    unsigned char* getBytes() const { return m_pBytes; }
    uint64_t getSize() const { return m_nSize; }

private:
    unsigned char* m_pBytes;
    uint64_t m_nSize;
};

} // namespace extension
} // namespace sg

/*
 * Copies the bytes into a buffer it owns until destruction; with size zero pBytes is not read and
 * may be null.
 */
#include "engine/base/SGData.h"

#include <cstring>

namespace sg {
namespace extension {

SGData::SGData(const unsigned char* pBytes, uint64_t nSize)
    : m_pBytes(new unsigned char[nSize]), m_nSize(nSize)
{
    if (nSize > 0) {
        std::memcpy(m_pBytes, pBytes, nSize);
    }
}

SGData::SGData(const SGData* pData) : SGData(pData->m_pBytes, pData->m_nSize) {}

SGData::~SGData()
{
    delete[] m_pBytes;
}

} // namespace extension
} // namespace sg

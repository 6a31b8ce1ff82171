/*
 * Loads PVR files into GL textures. initWithContentsOfFile reads or inflates the file and tries
 * the version 2 parser, then version 3. Each parser starts from reset(), checks the header against
 * the real length and fills m_asMipmaps with pointers into the file data, and createGLTexture
 * uploads those levels. The pointers are valid only while that buffer lives, so parsing and upload
 * must both finish before it is freed.
 */
#include "engine/textures/SGTexturePVR.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/scene/SGConfiguration.h"
#include "engine/files/SGFileUtils.h"
#include "engine/files/ZipUtils.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLStateCache.h"

namespace sg {

namespace {

// Row i belongs to entry i of both kV2Codes and kV3Words, so the three tables must keep the same
// order and length. For example, 0x13 and 0x0005060500626772 are both fifth, and both select the
// RGB565 row.
const sgPVRTexturePixelFormatInfo kPixelFormats[] = {
    {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, 32, false, true, kSGTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kSGTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true,
     kSGTexture2DPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kSGTexture2DPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kSGTexture2DPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kSGTexture2DPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kSGTexture2DPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kSGTexture2DPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true,
     kSGTexture2DPixelFormat_AI88},
};
// Compared by address in bgraRefused, so the BGRA row has to stay first or this index must move
// with it.
const sgPVRTexturePixelFormatInfo* const kBGRA8888 = &kPixelFormats[0];

const unsigned int kV2Codes[] = {0x1A, 0x12, 0x10, 0x11, 0x13, 0x15, 0x1B, 0x16, 0x17};
const uint64_t kV3Words[] = {
    0x0808080861726762ULL, 0x0808080861626772ULL, 0x0404040461626772ULL,
    0x0105050561626772ULL, 0x0005060500626772ULL, 0x0008080800626772ULL,
    0x0000000800000061ULL, 0x000000080000006CULL, 0x000008080000616CULL,
};

constexpr size_t kHeaderLength = 52;
constexpr uint32_t kV2Tag = 0x21525650;     // "PVR!"
constexpr uint32_t kV3Version = 0x03525650; // "PVR" 3

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 50 56 52 21
// reads as 0x21525650.
uint32_t readLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t readLE64(const unsigned char* p)
{
    return uint64_t(readLE32(p)) | uint64_t(readLE32(p + 4)) << 32;
}

// Sides are 32-bit, so w * h fits; the bit count may not, and a wrapped size would pass
// for a short level.
uint64_t levelBytes(uint64_t w, uint64_t h, unsigned int bpp)
{
    uint64_t pixels = w * h;
    if (pixels > UINT64_MAX / bpp) {
        // Larger than any remaining length, so the callers' size check refuses the level.
        return UINT64_MAX;
    }
    // A 4 x 4 level at 16 bits per pixel takes 16 * 16 / 8 = 32 bytes.
    return pixels * bpp / 8;
}

bool bgraRefused(const sgPVRTexturePixelFormatInfo* info)
{
    return info == kBGRA8888 && !SGConfiguration::sharedConfiguration()->supportsBGRA8888();
}

} // namespace

SGTexturePVR::SGTexturePVR() = default;

SGTexturePVR::~SGTexturePVR()
{
    // With the retain flag set, the GL name outlives this object and its deletion falls to whoever
    // took it.
    if (m_uName && !m_bRetainName) {
        sgGLDeleteTexture(m_uName);
    }
}

// Clears what a parser fills in, so levels left by a failed version 2 attempt cannot mix with
// version 3 ones. m_uName is kept: createGLTexture needs it to delete the old texture.
void SGTexturePVR::reset()
{
    for (auto& level : m_asMipmaps) {
        level = {nullptr, 0};
    }
    m_uNumberOfMipmaps = 0;
    m_uWidth = m_uHeight = 0;
    m_bHasAlpha = m_bHasPremultipliedAlpha = m_bForcePremultipliedAlpha = false;
    m_pPixelFormatInfo = nullptr;
}

bool SGTexturePVR::unpackPVRv2Data(const unsigned char* data, size_t length)
{
    reset();
    // The length test comes before the first read; every header field lies within these 52 bytes.
    if (!data || length < kHeaderLength || readLE32(data + 44) != kV2Tag) {
        return false;
    }
    uint32_t height = readLE32(data + 4), width = readLE32(data + 8);
    uint32_t flags = readLE32(data + 16), dataLength = readLE32(data + 20);
    if (!SGConfiguration::sharedConfiguration()->supportsNPOT() &&
        (width != sgNextPOT(width) || height != sgNextPOT(height))) {
        return false;
    }
    const sgPVRTexturePixelFormatInfo* info = nullptr;
    for (size_t i = 0; i < sizeof(kV2Codes) / sizeof(kV2Codes[0]); ++i) {
        if ((flags & 0xFF) == kV2Codes[i]) {
            info = &kPixelFormats[i];
        }
    }
    // The header's data length and sizes must fit the file, and hold at least one level.
    if (!info || width == 0 || height == 0 || dataLength == 0 ||
        dataLength > length - kHeaderLength) {
        return false;
    }
    m_pPixelFormatInfo = info;
    m_uWidth = width;
    m_uHeight = height;
    // Version 2 states alpha in its own header field; version 3 takes it from the format table.
    m_bHasAlpha = readLE32(data + 40) != 0;
    m_eFormat = info->ccPixelFormat;

    uint64_t offset = 0, w = width, h = height;
    // Version 2 levels are walked until the data length is used up. An 8 x 8 image at 32 bits
    // gives 256 + 64 + 16 + 4 = 340 bytes in four levels.
    while (offset < dataLength) {
        // Checked before the write below, so a seventeenth level fails the file instead of running
        // past m_asMipmaps.
        if (bgraRefused(info) || m_uNumberOfMipmaps == kSGPVRMipmapMax) {
            return false;
        }
        uint64_t size = levelBytes(w, h, info->bpp);
        // Compared with what is left, so offset never passes dataLength and the subtraction cannot
        // wrap.
        if (size > dataLength - offset) {
            return false;
        }
        m_asMipmaps[m_uNumberOfMipmaps++] = {data + kHeaderLength + offset,
                                             static_cast<unsigned int>(size)};
        offset += size;
        if (w == 1 && h == 1) {
            break; // the chain is complete; anything after it is not a level
        }
        // A side stops at 1 while the other goes on halving: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
        w = std::max<uint64_t>(w / 2, 1);
        h = std::max<uint64_t>(h / 2, 1);
    }
    return true;
}

bool SGTexturePVR::unpackPVRv3Data(const unsigned char* data, size_t length)
{
    reset();
    if (!data || length < kHeaderLength || readLE32(data) != kV3Version) {
        return false;
    }
    uint64_t word = readLE64(data + 8);
    const sgPVRTexturePixelFormatInfo* info = nullptr;
    for (size_t i = 0; i < sizeof(kV3Words) / sizeof(kV3Words[0]); ++i) {
        if (word == kV3Words[i]) {
            info = &kPixelFormats[i];
        }
    }
    uint32_t flags = readLE32(data + 4);
    uint32_t height = readLE32(data + 24), width = readLE32(data + 28);
    uint32_t levels = readLE32(data + 44), metadata = readLE32(data + 48);
    // The upper limit on levels keeps the loop below inside m_asMipmaps.
    if (!info || width == 0 || height == 0 || levels == 0 || levels > kSGPVRMipmapMax) {
        return false;
    }
    m_pPixelFormatInfo = info;
    m_bHasAlpha = info->alpha;
    // Set for every version 3 file, while bit 0x2 of the flags decides m_bHasPremultipliedAlpha;
    // version 2 files leave both false.
    m_bForcePremultipliedAlpha = true;
    m_bHasPremultipliedAlpha = (flags & 0x2) != 0;
    m_uWidth = width;
    m_uHeight = height;
    m_eFormat = info->ccPixelFormat;

    // Level data follows the metadata block. The sum is made in 64 bits, so a huge metadata size
    // cannot wrap, and it is checked before length - offset is used.
    uint64_t offset = kHeaderLength + uint64_t(metadata), w = width, h = height;
    if (offset > length) {
        return false;
    }
    // Here the header gives the number of levels, and each of them must fit whole or the file is
    // refused.
    for (uint32_t i = 0; i < levels; ++i) {
        if (bgraRefused(info)) {
            return false;
        }
        uint64_t size = levelBytes(w, h, info->bpp);
        if (size > length - offset) {
            return false;
        }
        m_asMipmaps[m_uNumberOfMipmaps++] = {data + offset, static_cast<unsigned int>(size)};
        offset += size;
        w = std::max<uint64_t>(w / 2, 1);
        h = std::max<uint64_t>(h / 2, 1);
    }
    return true;
}

bool SGTexturePVR::createGLTexture()
{
    // With no levels there is nothing to upload and the call succeeds without a texture; levels
    // without a format fail.
    if (m_uNumberOfMipmaps == 0 || !m_pPixelFormatInfo) {
        return m_uNumberOfMipmaps == 0;
    }
    if (m_uName) {
        sgGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    // Rows are tightly packed: three RGB888 pixels take 9 bytes, where GL's default alignment of 4
    // would step 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_uName);
    sgGLBindTexture2D(m_uName);
    // A mipmap filter on a texture with a single level would leave it incomplete, and GL would not
    // sample it properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Errors left by earlier, unrelated calls must not fail this upload.
    while (glGetError() != GL_NO_ERROR) {
    }
    const sgPVRTexturePixelFormatInfo& f = *m_pPixelFormatInfo;
    unsigned int w = m_uWidth, h = m_uHeight;
    for (unsigned int i = 0; i < m_uNumberOfMipmaps; ++i) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(f.internalFormat),
                     static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, f.format, f.type,
                     m_asMipmaps[i].address);
        if (glGetError() != GL_NO_ERROR) {
            // The name stays in m_uName, for the destructor to delete.
            return false;
        }
        // Must halve exactly as the parsers do, or the sizes given to GL would not match the level
        // data.
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    return true;
}

bool SGTexturePVR::initWithContentsOfFile(const char* path)
{
    // The lower-case copy only chooses the reader; the file is opened by the path as given.
    std::string lower = path ? path : "";
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    unsigned char* data = nullptr;
    long long length = -1;
    if (!path) {
        length = -1;
    } else if (lower.find(".sgz") != std::string::npos) {
        length = ZipUtils::sgInflateSGZFile(path, &data);
    } else if (lower.find(".gz") != std::string::npos) {
        length = ZipUtils::sgInflateGZipFile(path, &data);
    } else {
        std::uint64_t size = 0;
        data = SGFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
        length = data ? static_cast<long long>(size) : -1;
    }

    // Short-circuiting sets the order: version 3 is tried only when version 2 refuses, and GL is
    // touched only after one of them accepts.
    bool ok = data && length >= static_cast<long long>(kHeaderLength) &&
              (unpackPVRv2Data(data, size_t(length)) || unpackPVRv3Data(data, size_t(length))) &&
              createGLTexture();
    // Level addresses point into the file data, which ends here.
    for (auto& level : m_asMipmaps) {
        level.address = nullptr;
    }
    delete[] data;
    if (!ok) {
        // Drops the reference from creation, which can destroy this object, so no member may be
        // used after it.
        release();
    }
    return ok;
}

SGTexturePVR* SGTexturePVR::create(const char* path)
{
    auto* pvr = new SGTexturePVR();
    // No release here: the failed init has already done it.
    if (!pvr->initWithContentsOfFile(path)) {
        return nullptr;
    }
    pvr->autorelease();
    return pvr;
}

} // namespace sg

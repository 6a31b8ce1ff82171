#include "engine/files/ZipUtils.h"

#include <cstdint>
#include <cstring>
#include <new>

#include <zlib.h>

#include "engine/files/SGFileUtils.h"

namespace sg {

namespace {

const std::size_t kMaxOut = ZipUtils::kMaxInflatedSize;

// Moves the filled part of a buffer into a larger one; null when that fails.
unsigned char* growBuffer(unsigned char* old, std::size_t used, std::size_t newSize)
{
    unsigned char* grown = new (std::nothrow) unsigned char[newSize];
    if (grown && used)
        std::memcpy(grown, old, used);
    delete[] old;
    return grown;
}

std::uint32_t readBE32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

std::uint16_t readBE16(const unsigned char* p)
{
    return std::uint16_t((p[0] << 8) | p[1]);
}

} // namespace

unsigned int ZipUtils::sgInflateMemory(const unsigned char* in, unsigned int inLength,
                                       unsigned char** out)
{
    return sgInflateMemoryWithHint(in, inLength, out, 256 * 1024);
}

unsigned int ZipUtils::sgInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                               unsigned char** out, unsigned int outLengthHint)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!in)
        return 0;

    // A zero hint could never grow by doubling.
    std::size_t capacity = outLengthHint < 64 ? 64 : outLengthHint;
    if (capacity > kMaxOut)
        capacity = kMaxOut;
    unsigned char* buffer = new (std::nothrow) unsigned char[capacity];
    if (!buffer)
        return 0;

    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = inLength;
    stream.next_out = buffer;
    stream.avail_out = static_cast<uInt>(capacity);
    // 15 window bits plus 32: a zlib or a gzip header is recognised.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        delete[] buffer;
        return 0;
    }

    bool ok = false;
    for (;;) {
        int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            ok = true;
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR)
            break; // data error, dictionary needed, out of memory
        if (stream.avail_out != 0) {
            // Room left but no stream end: the input ran out. Without new
            // input the next call cannot make progress either.
            if (result == Z_BUF_ERROR || stream.avail_in == 0)
                break;
            continue;
        }
        if (capacity >= kMaxOut)
            break;
        std::size_t grown = capacity > kMaxOut / 2 ? kMaxOut : capacity * 2;
        buffer = growBuffer(buffer, capacity, grown);
        if (!buffer)
            break;
        stream.next_out = buffer + capacity;
        stream.avail_out = static_cast<uInt>(grown - capacity);
        capacity = grown;
    }

    std::size_t length = capacity - stream.avail_out;
    inflateEnd(&stream);
    if (!ok) {
        delete[] buffer;
        return 0;
    }
    *out = buffer;
    return static_cast<unsigned int>(length);
}

int ZipUtils::sgInflateGZipFile(const char* path, unsigned char** out)
{
    if (!out)
        return -1;
    *out = nullptr;
    if (!path)
        return -1;
    gzFile file = gzopen(path, "rb");
    if (!file)
        return -1;

    std::size_t request = 512 * 1024;
    std::size_t capacity = request;
    std::size_t total = 0;
    unsigned char* buffer = new (std::nothrow) unsigned char[capacity];
    bool ok = buffer != nullptr;
    while (ok) {
        int got = gzread(file, buffer + total, static_cast<unsigned>(request));
        if (got < 0) {
            ok = false;
            break;
        }
        total += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < request)
            break;
        // A full read: ask for twice as much next time, behind what we have.
        request *= 2;
        if (capacity + request > kMaxOut) {
            ok = false;
            break;
        }
        buffer = growBuffer(buffer, total, capacity + request);
        capacity += request;
        ok = buffer != nullptr;
    }
    // gzclose reports a stream cut short, which the reads above pass over.
    if (gzclose(file) != Z_OK)
        ok = false;
    if (!ok) {
        delete[] buffer;
        return -1;
    }
    *out = buffer;
    return static_cast<int>(total);
}

int ZipUtils::sgInflateSGZFile(const char* path, unsigned char** out)
{
    if (!out)
        return -1;
    *out = nullptr;
    if (!path)
        return -1;
    std::uint64_t fileLength = 0;
    unsigned char* data = SGFileUtils::sharedFileUtils()->getFileData(path, "rb", &fileLength);
    if (!data)
        return -1;

    const std::size_t kHeader = 16;
    bool valid = fileLength >= kHeader && std::memcmp(data, "SGZ!", 4) == 0 &&
                 readBE16(data + 4) == 0 && readBE16(data + 6) < 3;
    std::uint32_t expected = valid ? readBE32(data + 12) : 0;
    std::uint64_t body = valid ? fileLength - kHeader : 0;
    // Deflate expands at most about 1032:1, so a larger claim is a lie; the
    // cap keeps a forged header from reserving gigabytes.
    if (!valid || expected > kMaxOut || expected > body * 1032 + 64 || body > kMaxOut) {
        delete[] data;
        return -1;
    }

    unsigned char* output = new (std::nothrow) unsigned char[expected ? expected : 1];
    if (!output) {
        delete[] data;
        return -1;
    }
    uLongf produced = expected;
    int result = uncompress(output, &produced, data + kHeader, static_cast<uLong>(body));
    delete[] data;
    if (result != Z_OK) {
        delete[] output;
        return -1;
    }
    // The header may claim more than the stream held: report what is there.
    *out = output;
    return static_cast<int>(produced);
}

} // namespace sg

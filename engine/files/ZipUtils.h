#pragma once

// Decompression helpers: zlib or gzip streams in memory, whole gzip files and
// the engine's ".sgz" wrapper (a 16-byte header in front of one zlib stream).
//
// Every buffer handed out here belongs to the caller, who frees it with
// delete[]. Failures are only results: 0 or -1 with the out buffer null.
namespace sg {

class ZipUtils
{
public:
    // Largest output any of these functions will produce (256 MiB); bigger
    // streams fail instead of exhausting memory.
    static const unsigned int kMaxInflatedSize = 256u * 1024u * 1024u;

    // Inflates a zlib or gzip stream (the header kind is detected). The output
    // starts at 256 KiB and doubles as needed. Returns the output length, or
    // 0 with *out null on any error, including input that ends early.
    static unsigned int sgInflateMemory(const unsigned char* in, unsigned int inLength,
                                        unsigned char** out);
    // The same with the given first buffer size.
    static unsigned int sgInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                                unsigned char** out, unsigned int outLengthHint);

    // Reads a whole gzip file (path as given). Returns its inflated length,
    // or -1 with *out null.
    static int sgInflateGZipFile(const char* path, unsigned char** out);

    // Reads a ".sgz" file (the name goes through the file utilities). Only
    // the plain "SGZ!" form is read; the enciphered "SGZp" form is rejected.
    // Returns the inflated length, or -1 with *out null.
    static int sgInflateSGZFile(const char* path, unsigned char** out);
};

} // namespace sg

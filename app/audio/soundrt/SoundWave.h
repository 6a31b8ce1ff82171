#pragma once

// The sound files of the runtime: WAV files decoded once into float samples at
// the mixing rate. A file's chunks are checked against its size before the
// decoder sees it, so a chunk that claims more bytes than the file holds is
// refused instead of allocated.
#include <string>
#include <vector>

namespace soundrt {

// The rate every clip is converted to and the mix runs at.
const int kMixRate = 44100;

struct Clip
{
    std::vector<float> samples; // interleaved, `channels` a frame
    int channels = 1;           // 1 or 2
    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// True when the bytes are a RIFF WAVE file whose every chunk lies inside them
// and which has a format and a data chunk.
bool waveChunksFit(const std::string& bytes);

// Decodes a WAV file held in memory; false (and an empty clip) when it is
// refused or cannot be decoded.
bool decodeWave(const std::string& bytes, Clip& clip);

// Reads and decodes the file; false when it cannot be read or decoded.
bool loadWave(const std::string& path, Clip& clip);

} // namespace soundrt

#pragma once

// The sound files of the runtime: WAV files decoded once into float samples at
// the mixing rate. What SDL's loader and the common tools read is read: a RIFF
// size past the file's end is taken as the file's and one short of the data is
// passed over (the data chunk is read by its own size), chunks other than the
// format's are skipped, a data chunk cut short by the file's end gives what it
// holds, a block alignment and byte rate left 0 are worked out. A file is
// refused only when it cannot be decoded, would take more than the budget, or
// a chunk before the data claims bytes the file does not have.
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace soundrt {

// The rate every clip is converted to and the mix runs at.
const int kMixRate = 44100;

struct Clip
{
    std::vector<float> samples; // interleaved, `channels` a frame, each in [-1, 1]
    int channels = 1;           // 1 or 2
    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    size_t bytes() const { return samples.size() * sizeof(float); }
};

// Decodes a WAV file held in memory; false, an empty clip and the reason when
// it is refused, cannot be decoded or would take more than `limit` bytes
// decoded.
bool decodeWave(const std::string& bytes, Clip& clip, std::string& reason,
                size_t limit = std::numeric_limits<size_t>::max());
bool decodeWave(const std::string& bytes, Clip& clip);

// Reads (a regular file only) and decodes the file, as decodeWave.
bool loadWave(const std::string& path, Clip& clip, std::string& reason,
              size_t limit = std::numeric_limits<size_t>::max());
bool loadWave(const std::string& path, Clip& clip);

} // namespace soundrt

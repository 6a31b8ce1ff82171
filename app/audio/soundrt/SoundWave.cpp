#include "app/audio/soundrt/SoundWave.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>

#include "app/audio/soundrt/SoundFile.h"

namespace soundrt {

namespace {

std::uint32_t le32(const std::string& bytes, size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const std::string& bytes, size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

bool plausibleId(const std::string& bytes, size_t at)
{
    if (at + 4 > bytes.size()) {
        return false;
    }
    for (size_t i = at; i < at + 4; ++i) {
        if (bytes[i] < 0x20 || bytes[i] > 0x7E) {
            return false;
        }
    }
    return true;
}

std::string printable(const std::string& bytes, size_t at)
{
    std::string id = bytes.substr(at, 4);
    for (char& c : id) {
        if (c < 0x20 || c > 0x7E) {
            c = '?';
        }
    }
    return id;
}

std::string mebibytes(double bytes)
{
    return std::to_string(static_cast<long long>(std::ceil(bytes / (1 << 20)))) + " MiB";
}

// Whether a sound of the frames at the rate may be decoded: rates outside what
// sound files use and sounds past what is left of the budget are refused rather
// than allocated. However long a sound is, the budget decides.
bool affordable(double frames, int rate, int channels, size_t limit, std::string& reason)
{
    if (rate < 4000 || rate > 192000) {
        reason = "its rate of " + std::to_string(rate) + " Hz is not a sound file's";
        return false;
    }
    const double decoded =
        std::ceil(frames * kMixRate / rate + 8192) * std::min(channels, 2) * sizeof(float);
    if (decoded > static_cast<double>(limit)) {
        reason = "it would take " + mebibytes(decoded) + " decoded, past the " +
                 mebibytes(static_cast<double>(limit)) + " left of the budget for sounds";
        return false;
    }
    return true;
}

// Samples stored as they are: PCM, float, A-law, mu-law (a format chunk with its header).
bool storedAsTheyAre(const std::string& format)
{
    const std::uint16_t tag = le16(format, 8);
    const std::uint16_t kind = tag == 0xFFFE && format.size() >= 34 ? le16(format, 32) : tag;
    return kind == 1 || kind == 3 || kind == 6 || kind == 7;
}

// Some writers leave the block alignment and the byte rate 0: for samples stored
// as they are both follow from the channels, the bits and the rate.
void fillSizes(std::string& format)
{
    const std::uint32_t channels = le16(format, 10);
    const std::uint32_t bits = le16(format, 22);
    if (!storedAsTheyAre(format) || channels == 0 || bits == 0) {
        return;
    }
    const std::uint32_t block =
        le16(format, 20) != 0 ? le16(format, 20) : channels * ((bits + 7) / 8);
    if (block > 0xFFFF) {
        return;
    }
    format[20] = static_cast<char>(block & 0xFF);
    format[21] = static_cast<char>(block >> 8);
    if (le32(format, 16) == 0) {
        const std::uint64_t rate = std::uint64_t(le32(format, 12)) * block;
        const std::uint32_t byteRate = rate > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(rate);
        for (int i = 0; i < 4; ++i) {
            format[16 + i] = static_cast<char>((byteRate >> (8 * i)) & 0xFF);
        }
    }
}

// The file as SDL's loader reads it without surprises: a RIFF size that is
// exact, the format (and fact) chunk, and the data chunk cut to what the file
// holds. SDL would otherwise allocate what a chunk claims before it reads.
bool tidy(const std::string& bytes, std::string& out, std::string& reason, size_t limit)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        reason = "not a RIFF WAVE file";
        return false;
    }
    // Chunks are read as far as the file goes. The declared size is trusted only
    // where a data chunk's own size runs past the file (a stream's placeholder);
    // writers that never filled it in leave 0, some the header's size alone.
    const size_t end = bytes.size();
    size_t declaredEnd = end;
    const std::uint32_t declared = le32(bytes, 4);
    if (declared >= 4 && declared < end - 8) {
        declaredEnd = 8 + static_cast<size_t>(declared);
    }
    std::string format;
    std::string fact;
    size_t at = 12;
    while (at + 8 <= end) {
        const std::uint32_t size = le32(bytes, at + 4);
        const size_t room = end - at - 8;
        if (bytes.compare(at, 4, "data") == 0) {
            if (format.empty()) {
                reason = "the data chunk comes before a format chunk";
                return false;
            }
            size_t length = std::min<size_t>(size, room);
            if (size > room && declaredEnd > at + 8) {
                length = std::min(length, declaredEnd - at - 8);
            }
            const std::uint16_t block = le16(format, 20);
            if (block > 0) {
                length -= length % block;
            }
            if (length == 0) {
                reason = "the data chunk holds no sound";
                return false;
            }
            // SDL reads a file of up to 2 GiB.
            if (length > (std::size_t(1) << 31) - 4096) {
                reason = "its data chunk is larger than 2 GiB";
                return false;
            }
            // Samples stored as they are are measured before anything is
            // copied or decoded.
            const int channels = le16(format, 10);
            if (storedAsTheyAre(format) && block > 0 && channels > 0 &&
                !affordable(static_cast<double>(length / block), static_cast<int>(le32(format, 12)),
                            channels, limit, reason)) {
                return false;
            }
            out = "RIFF";
            put32(out, static_cast<std::uint32_t>(4 + format.size() + fact.size() + 8 + length));
            out += "WAVE";
            out += format;
            out += fact;
            out += "data";
            put32(out, static_cast<std::uint32_t>(length));
            out.append(bytes, at + 8, length);
            return true;
        }
        if (size > room) {
            reason = "the chunk \"" + printable(bytes, at) + "\" claims " + std::to_string(size) +
                     " bytes, the file holds " + std::to_string(room) + " after it";
            return false;
        }
        if (bytes.compare(at, 4, "fmt ") == 0 && format.empty()) {
            if (size < 16) {
                reason = "the format chunk is " + std::to_string(size) + " bytes long";
                return false;
            }
            format = bytes.substr(at, 8 + size);
            if (size & 1u) {
                format.push_back('\0');
                format[4] = static_cast<char>(size + 1);
                format[5] = static_cast<char>((size + 1) >> 8);
                format[6] = static_cast<char>((size + 1) >> 16);
                format[7] = static_cast<char>((size + 1) >> 24);
            }
            fillSizes(format);
        } else if (bytes.compare(at, 4, "fact") == 0 && fact.empty() && size == 4) {
            fact = bytes.substr(at, 12);
        }
        // Chunks are padded to an even length; some writers leave the pad out.
        const size_t next = at + 8 + size;
        at = next + (size & 1u);
        if ((size & 1u) && !plausibleId(bytes, at) && plausibleId(bytes, next)) {
            at = next;
        }
    }
    reason = format.empty() ? "no format chunk" : "no data chunk";
    return false;
}

// NaN becomes silence and everything else stays within full scale.
void bound(std::vector<float>& samples)
{
    for (float& s : samples) {
        s = std::isnan(s) ? 0.0f : std::min(1.0f, std::max(-1.0f, s));
    }
}

// Everything the stream gives, after the input and a flush.
bool pour(SDL_AudioStream* stream, const void* input, size_t length, std::vector<float>& into,
          size_t limit)
{
    const auto* at = static_cast<const unsigned char*>(input);
    const size_t piece = 1u << 20;
    float block[4096];
    auto drain = [&]() {
        for (;;) {
            const int got = SDL_AudioStreamGet(stream, block, sizeof block);
            if (got < 0) {
                return false;
            }
            if (got == 0) {
                return true;
            }
            if ((into.size() + static_cast<size_t>(got) / sizeof(float)) * sizeof(float) > limit) {
                return false;
            }
            into.insert(into.end(), block, block + static_cast<size_t>(got) / sizeof(float));
        }
    };
    for (size_t done = 0; done < length; done += piece) {
        const size_t n = std::min(piece, length - done);
        if (SDL_AudioStreamPut(stream, at + done, static_cast<int>(n)) != 0 || !drain()) {
            return false;
        }
    }
    return SDL_AudioStreamFlush(stream) == 0 && drain();
}

bool decode(const std::string& bytes, Clip& clip, std::string& reason, size_t limit)
{
    std::string tidied;
    if (!tidy(bytes, tidied, reason, limit)) {
        return false;
    }
    SDL_RWops* source = SDL_RWFromConstMem(tidied.data(), static_cast<int>(tidied.size()));
    if (source == nullptr) {
        reason = SDL_GetError();
        return false;
    }
    SDL_AudioSpec spec;
    Uint8* raw = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(source, 1, &spec, &raw, &length) == nullptr) {
        reason = SDL_GetError();
        return false;
    }
    struct Free
    {
        Uint8* raw;
        ~Free() { SDL_FreeWAV(raw); }
    } holding{raw};
    // SDL holds its own copy now: a long sound is not held three times over.
    std::string().swap(tidied);
    const int channels = spec.channels >= 2 ? 2 : 1;
    const int width = SDL_AUDIO_BITSIZE(spec.format) / 8;
    if (spec.channels == 0 || width == 0) {
        reason = "it has no channels";
        return false;
    }
    const double frames = static_cast<double>(length) / (spec.channels * width);
    if (!affordable(frames, spec.freq, spec.channels, limit, reason)) {
        return false;
    }
    // SDL converts the format and the channels first, so that what the
    // resampler sees is within full scale and a number.
    std::vector<float> samples;
    SDL_AudioStream* convert =
        SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                           static_cast<Uint8>(channels), spec.freq);
    const bool converted = convert != nullptr && pour(convert, raw, length, samples, limit);
    SDL_FreeAudioStream(convert);
    if (!converted) {
        reason = std::string("it cannot be converted: ") + SDL_GetError();
        return false;
    }
    samples.resize(samples.size() / channels * channels);
    bound(samples);
    if (spec.freq != kMixRate && !samples.empty()) {
        std::vector<float> resampled;
        SDL_AudioStream* rate =
            SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), spec.freq, AUDIO_F32SYS,
                               static_cast<Uint8>(channels), kMixRate);
        // SDL keeps back the last of its input even through a flush: silence
        // after the sound pushes it out, and the result is cut to its length.
        const size_t in = samples.size() / channels;
        const size_t out =
            static_cast<size_t>(std::llround(static_cast<double>(in) * kMixRate / spec.freq));
        samples.resize(samples.size() + 2048 * static_cast<size_t>(channels), 0.0f);
        const bool done = rate != nullptr && pour(rate, samples.data(),
                                                  samples.size() * sizeof(float), resampled, limit);
        SDL_FreeAudioStream(rate);
        if (!done) {
            reason = std::string("it cannot be resampled: ") + SDL_GetError();
            return false;
        }
        resampled.resize(out * static_cast<size_t>(channels), 0.0f);
        // The resampler's ringing may pass full scale on a square edge.
        bound(resampled);
        samples.swap(resampled);
    }
    if (samples.empty()) {
        reason = "it holds no sound";
        return false;
    }
    clip.samples.swap(samples);
    clip.channels = channels;
    return true;
}

} // namespace

bool decodeWave(const std::string& bytes, Clip& clip, std::string& reason, size_t limit)
{
    clip = Clip();
    reason.clear();
    bool decoded = false;
    try {
        decoded = decode(bytes, clip, reason, limit);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (!decoded) {
        clip = Clip();
    }
    return decoded;
}

bool decodeWave(const std::string& bytes, Clip& clip)
{
    std::string reason;
    return decodeWave(bytes, clip, reason);
}

bool loadWave(const std::string& path, Clip& clip, std::string& reason, size_t limit)
{
    clip = Clip();
    std::string bytes;
    if (!readRegularFile(path, limit, bytes, reason)) {
        return false;
    }
    return decodeWave(bytes, clip, reason, limit);
}

bool loadWave(const std::string& path, Clip& clip)
{
    std::string reason;
    return loadWave(path, clip, reason);
}

} // namespace soundrt

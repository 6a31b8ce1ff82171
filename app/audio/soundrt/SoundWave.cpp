#include "app/audio/soundrt/SoundWave.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace soundrt {

namespace {

std::uint32_t le32(const std::string& bytes, size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Linear interpolation to the mixing rate.
void resample(Clip& clip, int rate)
{
    const size_t frames = clip.frames();
    const int channels = clip.channels;
    if (frames == 0) {
        return;
    }
    const size_t out = static_cast<size_t>(static_cast<double>(frames) * kMixRate / rate);
    std::vector<float> samples(out * static_cast<size_t>(channels));
    const double step = static_cast<double>(rate) / kMixRate;
    for (size_t i = 0; i < out; ++i) {
        const double at = static_cast<double>(i) * step;
        const size_t j = static_cast<size_t>(at);
        const size_t k = j + 1 < frames ? j + 1 : j;
        const float f = static_cast<float>(at - static_cast<double>(j));
        for (int c = 0; c < channels; ++c) {
            const float a = clip.samples[j * channels + c];
            const float b = clip.samples[k * channels + c];
            samples[i * channels + c] = a + (b - a) * f;
        }
    }
    clip.samples.swap(samples);
}

} // namespace

bool waveChunksFit(const std::string& bytes)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 ||
        bytes.compare(8, 4, "WAVE") != 0) {
        return false;
    }
    if (le32(bytes, 4) > bytes.size() - 8) {
        return false;
    }
    bool format = false;
    bool data = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = le32(bytes, at + 4);
        if (size > bytes.size() - at - 8) {
            return false;
        }
        format = format || bytes.compare(at, 4, "fmt ") == 0;
        data = data || bytes.compare(at, 4, "data") == 0;
        // Chunks are padded to an even length; the last pad byte may be missing.
        at += 8 + size + (size & 1u);
    }
    return format && data;
}

bool decodeWave(const std::string& bytes, Clip& clip)
{
    clip = Clip();
    if (!waveChunksFit(bytes)) {
        return false;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) {
        return false;
    }
    SDL_AudioSpec spec;
    Uint8* raw = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(source, 1, &spec, &raw, &length) == nullptr) {
        return false;
    }
    const int channels = spec.channels >= 2 ? 2 : 1;
    // Rates outside what sound files use, and sounds longer than five minutes
    // once at the mixing rate, are refused rather than allocated.
    const double seconds =
        static_cast<double>(length) /
        (static_cast<double>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8));
    if (spec.freq < 4000 || spec.freq > 192000 || spec.channels == 0 ||
        SDL_AUDIO_BITSIZE(spec.format) < 8 || seconds > 300.0) {
        SDL_FreeWAV(raw);
        return false;
    }
    // SDL converts the format and the channels; the rate is ours to change
    // (its resampler holds back the end of a short sound).
    SDL_AudioStream* stream =
        spec.freq > 0 ? SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                                           static_cast<Uint8>(channels), spec.freq)
                      : nullptr;
    bool decoded = false;
    if (stream != nullptr) {
        if (SDL_AudioStreamPut(stream, raw, static_cast<int>(length)) == 0 &&
            SDL_AudioStreamFlush(stream) == 0) {
            decoded = true;
            float block[4096];
            for (;;) {
                const int got = SDL_AudioStreamGet(stream, block, sizeof block);
                if (got < 0) {
                    decoded = false;
                }
                if (got <= 0) {
                    break;
                }
                clip.samples.insert(clip.samples.end(), block,
                                    block + static_cast<size_t>(got) / sizeof(float));
            }
            clip.samples.resize(clip.samples.size() / channels * channels);
            clip.channels = channels;
            if (decoded && spec.freq != kMixRate) {
                resample(clip, spec.freq);
            }
        }
        SDL_FreeAudioStream(stream);
    }
    SDL_FreeWAV(raw);
    if (!decoded) {
        clip = Clip();
    }
    return decoded;
}

bool loadWave(const std::string& path, Clip& clip)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        clip = Clip();
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return decodeWave(bytes, clip);
}

} // namespace soundrt

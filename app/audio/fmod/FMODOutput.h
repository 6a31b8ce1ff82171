#pragma once

// The sound output under the studio system: the SDL_mixer device, the sound
// files it plays (decoded once, kept until the output closes) and the mixing
// channels, each owned by at most one event instance at a time.
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace FMOD {

struct Sample
{
    Mix_Chunk* chunk = nullptr; // null while silent
    unsigned int milliseconds = 0;
    bool readable = false;
};

class Output
{
public:
    Output() = default;
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // True when a sound device opened; false leaves the output silent.
    bool open(int channels, unsigned int bufferLength);
    void close();
    bool isOpen() const { return m_open; }

    // Decoded on first use; an unreadable file gives a silent sample of no length.
    Sample& sample(const std::string& path);
    int sampleCount() const { return static_cast<int>(m_samples.size()); }

    // A free channel playing the sample for the owner; -1 when silent or
    // when every channel is taken.
    int play(Sample& sample, bool loop, const void* owner);
    // Frees the channel.
    void halt(int channel);
    bool isPlaying(int channel) const;
    void setVolume(int channel, float volume);
    void setPaused(int channel, bool paused);

private:
    bool m_open = false;
    bool m_audioStarted = false;
    std::map<std::string, Sample> m_samples;
    std::vector<const void*> m_owners;
};

} // namespace FMOD

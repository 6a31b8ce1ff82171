// The mixing cost of one game frame (1/60 s of 44.1 kHz stereo) with 32 playing
// voices of the game's own sounds, our mix beside the mixers players' other games
// use, in one run:
//
//   mix-bench [--sounds FOLDER] [--rounds N] [--frames N] [--placed]
//
// (--placed: the placed and pitched modes only.)
// Contenders: our runtime (as the device's callback runs it), SDL_mixer (its mix
// called as its device would, into memory) and OpenAL Soft (rendering to memory
// through its loopback extension), each when built with it. Modes: plain (each
// voice centred at a fixed gain), and placed and pitched (every voice moved and its
// pitch changed every frame; SDL_mixer has no pitch, so it is only placed), each
// into 16-bit and float output. The contenders take turns, round by round, and the
// figures are the median of the rounds with their range. Before timing, each
// contender's plain mix is measured for loudness against ours: a cheaper mix that
// is quieter would prove nothing.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/audio/soundrt/SoundStudio.h"
#include "app/audio/soundrt/SoundWave.h"

#if PIBO_BENCH_SDL_MIXER
#include <SDL_mixer.h>
#endif
#if PIBO_BENCH_OPENAL
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#endif

namespace {

// Also the cap on the sounds gameSounds() returns. With fewer sounds the voices share them,
// through the voice number modulo the number of sounds.
const int kVoices = 32;
// Counts stereo frames, not values: a buffer for one game frame holds 2 * kFrame = 1470 samples,
// left and right interleaved.
const int kFrame = soundrt::kMixRate / 60; // 735 frames
// Each voice's gain: 32 of them stay below full scale, so that no limiter or
// clipping of any contender is timed.
const float kGain = 0.03f;

// One row group of the results table. floats decides how frame() reads its void* buffer, so a
// contender keeps the mode from begin() and writes exactly that sample type.
struct Mode
{
    bool placed;
    bool floats;
};

// Where voice i is, and its pitch, in frame n (the same for every contender).
void placement(int i, int n, float& x, float& z, float& pitch)
{
    // x swings between -10 and 10, z is fixed per voice from 1 (voice 0) to 10.3 (voice 31), and
    // the pitch stays between 0.6 and 1.4. The farthest possible voice is at about 14.4, inside
    // the maximum distance of 15 given to each contender, so none is silenced by distance. Voice 0
    // in frame 0 is at x 0, z 1 with pitch 1.
    x = std::sin(n * 0.01f + i) * 10.0f;
    z = 1.0f + i * 0.3f;
    pitch = 1.0f + 0.4f * std::sin(n * 0.02f + i);
}

// The calls come as begin(), a run of frame(), then end(), and the cycle is repeated on the same
// object for the loudness check and for each round of each mode. end() therefore has to undo what
// begin() set up. After a begin() that returned false, neither frame() nor end() is called.
class Contender
{
public:
    virtual ~Contender() = default;
    virtual const char* name() const = 0;
    // Only adds a note to the table; a contender that answers false is still timed in the placed
    // modes.
    virtual bool pitches() const { return true; }
    // Starts the voices for the mode; false when the contender cannot.
    virtual bool begin(const Mode& mode) = 0;
    // Mixes frame n into out (16-bit or float by the mode).
    virtual void frame(int n, void* out) = 0;
    virtual void end() = 0;
};

// ---------------------------------------------------------------- ours

class Ours : public Contender
{
public:
    // Needs at least one file, since begin() takes the voice number modulo m_files.size(); main()
    // leaves before this when no sounds were found. A constructor cannot return a failure, so the
    // result of loading the bank is kept in m_ok for begin() to report.
    Ours(const std::vector<std::string>& files, const std::string& folder) : m_folder(folder)
    {
        // A bank of one looping event per sound, in a folder holding copies of them.
        std::string bank =
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>format</key>"
            "<string>pibo-bank</string><key>version</key><integer>1</integer><key>buses</key>"
            "<array><string>bus:/bruitage</string></array><key>events</key><dict>";
        // Sound i becomes the file s<i>.wav and the event event:/Bench/<i>, the name begin()
        // builds again from the voice number. The distances 2 and 15 are the ones the other
        // contenders use too.
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string copy = "s" + std::to_string(i) + ".wav";
            std::ifstream in(files[i], std::ios::binary);
            // The output stream is a temporary, so the copy is flushed and closed at the end of
            // this statement, before the bank that names it is loaded.
            std::ofstream(folder + "/" + copy, std::ios::binary) << in.rdbuf();
            bank += "<key>event:/Bench/" + std::to_string(i) +
                    "</key><dict><key>bus</key><string>bus:/bruitage</string><key>sound</key>"
                    "<string>" +
                    copy +
                    "</string><key>loop</key><true/>"
                    "<key>distance</key><dict><key>model</key><string>linear</string>"
                    "<key>minimum</key><real>2</real><key>maximum</key><real>15</real></dict>"
                    "</dict>";
            m_files.push_back(folder + "/" + copy);
        }
        bank += "</dict></dict></plist>\n";
        // Closed at once as well, so that loadBankFile() below reads a complete file.
        std::ofstream(folder + "/bench.bank") << bank;
        soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_NOSOUND_NRT);
        soundrt::Studio::System::create(&m_studio);
        m_studio->getLowLevelSystem(&m_low);
        m_studio->initialize(64, 0, 0, nullptr);
        soundrt::Studio::Bank* loaded = nullptr;
        m_ok = m_studio->loadBankFile((folder + "/bench.bank").c_str(), 0, &loaded) == SOUNDRT_OK;
    }
    // The system is released before its files go. Removing each copy and the bank leaves the
    // folder empty, which main() relies on: rmdir takes away only an empty folder.
    ~Ours() override
    {
        m_studio->release();
        for (const std::string& file : m_files) {
            std::remove(file.c_str());
        }
        std::remove((m_folder + "/bench.bank").c_str());
    }
    const char* name() const override { return "ours"; }
    bool begin(const Mode& mode) override
    {
        if (!m_ok) {
            return false;
        }
        m_mode = mode;
        for (int i = 0; i < kVoices; ++i) {
            // With 20 sounds, voices 0 to 19 play one each and voice 20 starts again at sound 0.
            const SOUNDRT_GUID id = soundrt::Studio::System::idOf(
                "event:/Bench/" + std::to_string(i % static_cast<int>(m_files.size())));
            soundrt::Studio::EventDescription* description = nullptr;
            m_studio->getEvent(&id, SOUNDRT_STUDIO_LOAD_BEGIN_NOW, &description);
            soundrt::Studio::EventInstance* instance = nullptr;
            description->createInstance(&instance);
            instance->setVolume(kGain);
            instance->start();
            m_instances.push_back(instance);
        }
        // Sized here, outside the timed loop, for the one frame that end() mixes and throws away.
        m_floats.resize(2 * kFrame);
        return true;
    }
    void frame(int n, void* out) override
    {
        if (m_mode.placed) {
            for (int i = 0; i < kVoices; ++i) {
                float x, z, pitch;
                placement(i, n, x, z, pitch);
                // Only the position changes from frame to frame, on the plane of height 0; the
                // remaining vectors are constant.
                SOUNDRT_3D_ATTRIBUTES at = {{x, 0.0f, z}, {}, {0, 0, 1}, {0, 1, 0}};
                m_instances[static_cast<size_t>(i)]->set3DAttributes(&at);
                m_instances[static_cast<size_t>(i)]->setPitch(pitch);
            }
        }
        if (m_mode.floats) {
            m_low->render(static_cast<float*>(out), kFrame);
        } else {
            m_low->mixer().render(static_cast<std::int16_t*>(out), kFrame);
        }
    }
    // After stopping its voices it mixes one more frame into scratch memory and updates the
    // studio. Both happen outside the timed loop, so whatever work the stops leave for them is not
    // charged to the next run.
    void end() override
    {
        for (auto* instance : m_instances) {
            instance->stop(SOUNDRT_STUDIO_STOP_IMMEDIATE);
            instance->release();
        }
        m_instances.clear();
        m_low->render(m_floats.data(), kFrame);
        m_studio->update();
    }

private:
    std::string m_folder;
    std::vector<std::string> m_files;
    soundrt::Studio::System* m_studio = nullptr;
    // Obtained from m_studio and not released on its own; the destructor releases m_studio alone.
    soundrt::System* m_low = nullptr;
    bool m_ok = false;
    Mode m_mode = {};
    // Indexed by voice number; filled by begin() and emptied by end(), so that each run starts
    // with exactly kVoices of them.
    std::vector<soundrt::Studio::EventInstance*> m_instances;
    std::vector<float> m_floats;
};

// ---------------------------------------------------------------- SDL_mixer

#if PIBO_BENCH_SDL_MIXER
// SDL_mixer mixes only inside its device's callback: the benchmark stands in for the
// device, taking the callback SDL_mixer hands over and calling it on this thread.
SDL_AudioCallback s_mixerCallback = nullptr;
// Handed back as the callback's first argument on each call, as a real device would do.
void* s_mixerData = nullptr;
// begin() sets this before it opens the mixer, because the function below reports it as the format
// the device obtained.
SDL_AudioFormat s_mixerFormat = AUDIO_S16SYS;

} // namespace

// Has the name and C linkage of SDL's own function, so SDL_mixer's call binds to it and no device
// is opened. The unnamed namespace is closed before it and reopened after it, since a function
// inside would have internal linkage and SDL_mixer could not reach it.
extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char*, int, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int)
{
    s_mixerCallback = desired->callback;
    s_mixerData = desired->userdata;
    if (obtained != nullptr) {
        *obtained = *desired;
        obtained->format = s_mixerFormat;
        // Zero is the silent value for signed 16-bit and for float samples alike.
        obtained->silence = 0;
        // In bytes: 1024 samples of 2 channels make 4096 in 16-bit and 8192 in float.
        obtained->size = static_cast<Uint32>(desired->samples) * desired->channels *
                         (SDL_AUDIO_BITSIZE(s_mixerFormat) / 8);
    }
    // It has to be non-zero, as SDL reports a failed open with 0.
    return 77; // no device of SDL's: its calls with it do nothing
}

namespace {

// Opens the mixer and loads the sounds anew in each begin(), because the output format differs
// between modes and SDL_mixer converts a sound to that format as it loads it.
class SdlMixer : public Contender
{
public:
    explicit SdlMixer(const std::vector<std::string>& files) : m_files(files) {}
    const char* name() const override { return "SDL_mixer"; }
    bool pitches() const override { return false; }
    bool begin(const Mode& mode) override
    {
        m_mode = mode;
        s_mixerFormat = mode.floats ? AUDIO_F32SYS : AUDIO_S16SYS;
        // The 1024 is only the buffer size asked of the device; frame() passes the callback its
        // own length. A null callback means the open did not go through the function above, so
        // there would be nothing to call.
        if (Mix_OpenAudioDevice(soundrt::kMixRate, s_mixerFormat, 2, 1024, nullptr, 0) != 0 ||
            s_mixerCallback == nullptr) {
            std::fprintf(stderr, "mix-bench: SDL_mixer did not open (%s)\n", Mix_GetError());
            return false;
        }
        Mix_AllocateChannels(kVoices);
        for (int i = 0; i < kVoices; ++i) {
            // Comes after the open, since the conversion needs the device's format. Each voice has
            // its own chunk even when two play the same file, so end() can free every entry once.
            Mix_Chunk* chunk =
                Mix_LoadWAV(m_files[static_cast<size_t>(i) % m_files.size()].c_str());
            if (chunk == nullptr) {
                return false;
            }
            m_chunks.push_back(chunk);
            // At level 1 this is 0.03 * 128 = 3.84, rounded to 4, about 0.35 dB above the wanted
            // gain. A level of 0.9 gives 3.46 and so 3. Such whole steps are why the match with
            // our loudness is printed and not assumed.
            Mix_Volume(i, static_cast<int>(std::lround(kGain * MIX_MAX_VOLUME * m_level)));
            // The -1 loops the sound for ever, so no voice runs out while frames are timed.
            Mix_PlayChannel(i, chunk, -1);
        }
        return true;
    }
    void frame(int n, void* out) override
    {
        if (m_mode.placed) {
            for (int i = 0; i < kVoices; ++i) {
                float x, z, pitch;
                placement(i, n, x, z, pitch);
                // Its angle clockwise from straight ahead, its distance 0 (near) to 255 (far).
                const double angle = std::atan2(x, z) * 180.0 / M_PI;
                // Below, a distance of 2 or less maps to 0, 15 or more to 255, and 8.5, halfway
                // between, to 127.
                const double d = std::sqrt(x * x + z * z);
                const int distance =
                    static_cast<int>(std::clamp((d - 2.0) / (15.0 - 2.0), 0.0, 1.0) * 255.0);
                // atan2 gives -180 to 180 degrees, while the angle is wanted from 0 to 359: a
                // voice at -45, to the left, becomes 315.
                Mix_SetPosition(i, static_cast<Sint16>((static_cast<int>(angle) + 360) % 360),
                                static_cast<Uint8>(distance));
            }
        }
        // 735 frames of two channels: 2940 bytes in 16-bit, 5880 in float. The callback counts in
        // bytes, unlike the other contenders' render calls, which take frames.
        const int bytes = kFrame * 2 * (m_mode.floats ? 4 : 2);
        s_mixerCallback(s_mixerData, static_cast<Uint8*>(out), bytes);
    }
    void end() override
    {
        // All channels are halted first, so that no chunk is playing when it is freed.
        Mix_HaltChannel(-1);
        for (int i = 0; i < kVoices; ++i) {
            // Mix_SetPosition works through an effect registered on the channel; removing it keeps
            // a placed run from carrying over into a plain one.
            Mix_UnregisterAllEffects(i);
        }
        for (Mix_Chunk* chunk : m_chunks) {
            Mix_FreeChunk(chunk);
        }
        m_chunks.clear();
        Mix_CloseAudio();
        // Makes the null check in the next begin() meaningful: it passes only if that open has
        // handed over a callback again.
        s_mixerCallback = nullptr;
    }
    // Its volume steps are 1/128: the level that makes its plain mix as loud as ours.
    void setLevel(float level) { m_level = level; }

private:
    std::vector<std::string> m_files;
    std::vector<Mix_Chunk*> m_chunks;
    Mode m_mode = {};
    // Stays 1 for the first loudness measurement, then holds the correction main() computes;
    // begin() applies it to each voice's gain.
    float m_level = 1.0f;
};
#endif

// ---------------------------------------------------------------- OpenAL Soft

#if PIBO_BENCH_OPENAL
class OpenAl : public Contender
{
public:
    // Decodes once and keeps the samples, while each begin() uploads them to a new context. The
    // two loopback functions belong to an extension and are fetched by name; a null result is left
    // for begin() to report.
    explicit OpenAl(const std::vector<std::string>& files)
    {
        // The same sounds as ours hears them: decoded and at the mixing rate.
        for (const std::string& file : files) {
            soundrt::Clip clip;
            soundrt::loadWave(file, clip);
            std::vector<std::int16_t> pcm(clip.samples.size());
            for (size_t i = 0; i < pcm.size(); ++i) {
                // Full scale 1.0 becomes 32767 and -1.0 becomes -32767.
                pcm[i] = static_cast<std::int16_t>(std::lrint(clip.samples[i] * 32767.0f));
            }
            m_pcm.push_back(std::move(pcm));
            m_channels.push_back(clip.channels);
        }
        m_open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    }
    const char* name() const override { return "OpenAL Soft"; }
    bool begin(const Mode& mode) override
    {
        m_mode = mode;
        if (m_open == nullptr || m_render == nullptr) {
            std::fprintf(stderr, "mix-bench: OpenAL has no loopback device\n");
            return false;
        }
        m_device = m_open(nullptr);
        if (m_device == nullptr) {
            return false;
        }
        // Pairs of name and value, closed by a single 0. Channels and sample type must agree with
        // the buffer given to frame(), because alcRenderSamplesSOFT is told only the number of
        // frames. HRTF is turned off to keep its extra filtering out of the cost.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     mode.floats ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT,
                                     ALC_FREQUENCY,
                                     soundrt::kMixRate,
                                     ALC_MONO_SOURCES,
                                     64,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     0};
        m_context = alcCreateContext(m_device, attributes);
        if (m_context == nullptr || !alcMakeContextCurrent(m_context)) {
            return false;
        }
        // With the reference distance 2 and maximum 15 set below, the gain falls in a straight
        // line: full up to 2, half at 8.5, none from 15. This is the linear model the bank of our
        // own contender asks for.
        alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
        m_buffers.assign(m_pcm.size(), 0);
        alGenBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
        for (size_t i = 0; i < m_pcm.size(); ++i) {
            // The size is in bytes, hence two for each 16-bit sample.
            alBufferData(m_buffers[i], m_channels[i] == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                         m_pcm[i].data(), static_cast<ALsizei>(m_pcm[i].size() * 2),
                         soundrt::kMixRate);
        }
        m_sources.assign(kVoices, 0);
        alGenSources(kVoices, m_sources.data());
        for (int i = 0; i < kVoices; ++i) {
            const ALuint s = m_sources[static_cast<size_t>(i)];
            // Sources may share a buffer, so each sound is uploaded once however many voices play
            // it.
            alSourcei(s, AL_BUFFER,
                      static_cast<ALint>(m_buffers[static_cast<size_t>(i) % m_buffers.size()]));
            alSourcei(s, AL_LOOPING, AL_TRUE);
            alSourcef(s, AL_GAIN, kGain * m_level);
            alSourcef(s, AL_REFERENCE_DISTANCE, 2.0f);
            alSourcef(s, AL_MAX_DISTANCE, 15.0f);
            if (!mode.placed) {
                // Centred: beside the listener's head, where no distance counts.
                alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
                alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
            }
            alSourcePlay(s);
        }
        // OpenAL keeps the first error until it is asked for, so this one check covers the calls
        // above.
        return alGetError() == AL_NO_ERROR;
    }
    void frame(int n, void* out) override
    {
        if (m_mode.placed) {
            for (int i = 0; i < kVoices; ++i) {
                float x, z, pitch;
                placement(i, n, x, z, pitch);
                const ALuint s = m_sources[static_cast<size_t>(i)];
                // OpenAL's default listener looks along negative z, while placement() counts z as
                // positive ahead, so the sign is turned.
                alSource3f(s, AL_POSITION, x, 0.0f, -z);
                alSourcef(s, AL_PITCH, pitch);
            }
        }
        m_render(m_device, out, kFrame);
    }
    void end() override
    {
        // The order matters: a buffer still attached to a source cannot be deleted, so sources go
        // before buffers; the context must not be current when it is destroyed, and the device is
        // closed last.
        alSourceStopv(kVoices, m_sources.data());
        alDeleteSources(kVoices, m_sources.data());
        alDeleteBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
        m_context = nullptr;
        m_device = nullptr;
    }
    void setLevel(float level) { m_level = level; }

private:
    // Entry i here and in m_channels belong to the same sound.
    std::vector<std::vector<std::int16_t>> m_pcm;
    std::vector<int> m_channels;
    LPALCLOOPBACKOPENDEVICESOFT m_open = nullptr;
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    std::vector<ALuint> m_buffers;
    std::vector<ALuint> m_sources;
    Mode m_mode = {};
    float m_level = 1.0f;
};
#endif

// ---------------------------------------------------------------- measuring

std::vector<std::string> gameSounds(const std::string& folder)
{
    std::vector<std::string> files;
    // The folders are taken in this fixed order and the names sorted within each, because readdir
    // promises no order. The same content thus gives the same voices in every run. A folder that
    // cannot be opened is skipped.
    for (const char* part : {"General", "Pibo", "Level", "Music"}) {
        const std::string dir = folder + "/" + part;
        if (DIR* d = opendir(dir.c_str())) {
            std::vector<std::string> names;
            while (dirent* entry = readdir(d)) {
                const std::string name = entry->d_name;
                // The ending is compared with its case, and a file named only .wav is left out by
                // the length test.
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0) {
                    names.push_back(dir + "/" + name);
                }
            }
            closedir(d);
            std::sort(names.begin(), names.end());
            files.insert(files.end(), names.begin(), names.end());
        }
    }
    // The folders listed first win: when they fill all 32 places, nothing of the later ones is
    // used.
    if (files.size() > static_cast<size_t>(kVoices)) {
        files.resize(kVoices);
    }
    return files;
}

// The loudness (RMS) of a contender's plain float mix over a second and a half.
double loudness(Contender& c)
{
    // Unplaced and in float. The 0.0 for a contender that could not start tells main() not to
    // compute a level from it.
    if (!c.begin({false, true})) {
        return 0.0;
    }
    std::vector<float> out(2 * kFrame);
    double sum = 0;
    long count = 0;
    // 90 frames last 1.5 s; the first 10 are dropped, leaving 80 * 1470 = 117600 values.
    for (int n = 0; n < 90; ++n) {
        c.frame(n, out.data());
        if (n >= 10) { // past every contender's start
            for (float v : out) {
                sum += double(v) * v;
                ++count;
            }
        }
    }
    c.end();
    return std::sqrt(sum / double(std::max(count, 1L)));
}

// Milliseconds a frame, over the frames, after a warm-up.
double timeFrames(Contender& c, const Mode& mode, int frames, int& clock)
{
    // Allocated before the clock starts and sized for float; a 16-bit mix fills only the first
    // half of it.
    std::vector<float> out(2 * kFrame);
    // clock belongs to the caller and runs on through the warm-up and the timed frames, so
    // movement continues between rounds: with 200 frames, the second round begins at frame 210.
    for (int n = 0; n < 10; ++n) {
        c.frame(clock++, out.data());
    }
    const auto begin = std::chrono::steady_clock::now();
    for (int n = 0; n < frames; ++n) {
        c.frame(clock++, out.data());
    }
    const auto end = std::chrono::steady_clock::now();
    (void)mode;
    return std::chrono::duration<double, std::milli>(end - begin).count() / frames;
}

// Sorts its own copy, so the caller's times stay in round order. 3, 1, 2 gives 2; 1, 2, 3, 4 gives
// 2.5; no values give 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

} // namespace

int main(int argc, char** argv)
{
    std::string sounds = PIBO_BENCH_SOUNDS;
    int rounds = 15;
    int frames = 200;
    bool placedOnly = false;
    for (int i = 1; i < argc; ++i) {
        // The i + 1 test sends an option without its value to the usage message instead of reading
        // past the arguments.
        if (std::strcmp(argv[i], "--sounds") == 0 && i + 1 < argc) {
            sounds = argv[++i];
        } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, which the check for positive values
            // below turns away.
            rounds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--placed") == 0) {
            placedOnly = true;
        } else {
            std::fprintf(
                stderr,
                "usage: mix-bench [--sounds FOLDER] [--rounds N] [--frames N] [--placed]\n");
            return 2;
        }
    }
    const std::vector<std::string> files = gameSounds(sounds);
    // A writable array, because mkdtemp replaces the X characters in place with the name it
    // created.
    char folder[] = "/tmp/mix-bench-XXXXXX";
    if (files.empty() || mkdtemp(folder) == nullptr || rounds <= 0 || frames <= 0) {
        std::fprintf(stderr, "mix-bench: no game sounds in %s (build the content first)\n",
                     sounds.c_str());
        return 1;
    }
    // Ours must stay at index 0: the ratios in the last column are taken against times[0].
    std::vector<std::unique_ptr<Contender>> contenders;
    contenders.emplace_back(new Ours(files, folder));
    const double ours = loudness(*contenders[0]);
    std::printf("%d voices of %zu game sounds, 1/60 s of 44.1 kHz stereo a frame; %d rounds of %d "
                "frames, contenders in turn\n",
                kVoices, files.size(), rounds, frames);
    std::printf("loudness of the plain mix (RMS): ours %.5f", ours);
    // Each peer's gain set once so that its plain mix is as loud as ours, then checked.
    auto matched = [&](auto* peer) {
        // Measured at level 1, then corrected by the ratio: if ours is 0.02 and the peer 0.04, its
        // level becomes 0.5. The second measurement shows what difference remains, 0 dB being
        // equal. A peer that cannot start is still added, so the table can show it as unable.
        const double first = loudness(*peer);
        if (first > 0) {
            peer->setLevel(static_cast<float>(ours / first));
            const double level = loudness(*peer);
            std::printf(", %s %.5f (%+.2f dB)", peer->name(), level, 20 * std::log10(level / ours));
        }
        contenders.emplace_back(peer);
    };
#if PIBO_BENCH_SDL_MIXER
    matched(new SdlMixer(files));
#endif
#if PIBO_BENCH_OPENAL
    matched(new OpenAl(files));
#endif
    std::printf("\n(each peer's gain is set once so that its plain mix is as loud as ours)\n\n");

    const Mode modes[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    std::printf("%-22s %-12s %22s %10s\n", "mode", "contender", "ms a frame: median [range]",
                "x ours");
    for (const Mode& mode : modes) {
        if (placedOnly && !mode.placed) {
            continue;
        }
        // These three are indexed like contenders and start afresh for each mode.
        std::vector<std::vector<double>> times(contenders.size());
        std::vector<bool> ok(contenders.size(), true);
        std::vector<int> clocks(contenders.size(), 0);
        // A trial start and stop finds the contenders that cannot do this mode before any round is
        // timed.
        for (size_t c = 0; c < contenders.size(); ++c) {
            ok[c] = contenders[c]->begin(mode);
            if (ok[c]) {
                contenders[c]->end();
            }
        }
        for (int r = 0; r < rounds; ++r) {
            // Every contender in each round, the order turned each time.
            for (size_t k = 0; k < contenders.size(); ++k) {
                // With three contenders, round 0 runs 0, 1, 2 and round 1 runs 1, 2, 0, so the
                // first place in a round is shared out.
                const size_t c = (k + static_cast<size_t>(r)) % contenders.size();
                // One failed start drops the contender for the rest of this mode, even if earlier
                // rounds gave times.
                if (!ok[c] || !contenders[c]->begin(mode)) {
                    ok[c] = false;
                    continue;
                }
                // Each contender has its own clock, so in a given round all of them mix the same
                // stretch of movement.
                times[c].push_back(timeFrames(*contenders[c], mode, frames, clocks[c]));
                contenders[c]->end();
            }
        }
        const double base = median(times[0]);
        for (size_t c = 0; c < contenders.size(); ++c) {
            char label[64];
            std::snprintf(label, sizeof label, "%s, %s", mode.placed ? "placed+pitched" : "plain",
                          mode.floats ? "float" : "int16");
            if (!ok[c]) {
                std::printf("%-22s %-12s %22s\n", label, contenders[c]->name(), "(cannot)");
                continue;
            }
            // Not empty here: ok still holds, so each round added a time, and there is at least
            // one round.
            const auto range = std::minmax_element(times[c].begin(), times[c].end());
            char figures[64];
            std::snprintf(figures, sizeof figures, "%.4f [%.4f-%.4f]", median(times[c]),
                          *range.first, *range.second);
            std::printf("%-22s %-12s %22s %9.2fx%s\n", label, contenders[c]->name(), figures,
                        median(times[c]) / base,
                        mode.placed && !contenders[c]->pitches() ? "  (placed, no pitch)" : "");
        }
    }
    // Destroys the contenders now, not at the end of main(), so our own has deleted its files
    // before the folder is removed.
    contenders.clear();
    rmdir(folder);
    return 0;
}

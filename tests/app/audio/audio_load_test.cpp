// What the sound runtime loads: WAV files in the forms real tools write, banks and
// sounds that try to break it, and how sounds are brought to the mixing rate.
#include <sys/stat.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/audio/soundrt/SoundBank.h"
#include "app/audio/soundrt/SoundClips.h"
#include "app/audio/soundrt/SoundFile.h"
#include "app/audio/soundrt/SoundStudio.h"
#include "app/audio/soundrt/SoundWave.h"
#include "audio_test_support.h"
#include "support/platform_test_support.h"

namespace {

// Builds WAV files and banks in memory, damages them in known ways, and checks what the sound
// runtime makes of them. Wave turns a handful of fields into file bytes, and setRiff and
// setChunkSize then falsify sizes in the finished bytes. Those bytes go straight to the decoder,
// or through a temporary folder to the clip cache, the bank reader or a whole studio system held
// by Runtime. Results are judged by the measured level of a known sine, by counts and by log text.
// The log is read by capturing stdout, one capture at a time, so each capture is closed before the
// next one opens.
const double kPi = 3.141592653589793;

// Writes the low bytes of v, least significant first, as RIFF stores its numbers: 0x1234 in 2
// bytes becomes 34 12. Higher bytes are dropped, which is what lets a negative sample cast to 32
// bits be stored in 2 or 3 bytes: -1 in 3 bytes is FF FF FF.
void put(std::string& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// The size field counts the body alone, not the pad byte that brings an odd body to an even
// length. "abc" gives 4 + 4 + 3 + 1 = 12 bytes, or 11 with pad off. The id must be four characters
// long, which is not checked here.
std::string chunk(const std::string& id, const std::string& body, bool pad = true)
{
    std::string out = id;
    put(out, static_cast<std::uint32_t>(body.size()), 4);
    out += body;
    if (pad && (body.size() & 1)) {
        out.push_back('\0');
    }
    return out;
}

// A sine of the frequency at half full scale, as the format stores it.
struct Wave
{
    int tag = 1;    // 1 PCM, 3 float, 0xFFFE extensible
    int subtag = 1; // the extensible form's sub-format
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    int formatSize = 16; // 16, 18 (with its extra size) or 40 (extensible)
    int blockAlign = -1; // what the format chunk says, when not the true one
    // As with blockAlign, a negative value writes the true figure, while 0 is written as 0. That
    // is why format() tests for >= 0 and not for a non-zero value.
    int byteRate = -1;
    double seconds = 0.1;
    double frequency = 441;
    // Samples instead of the sine, for a float file.
    std::vector<float> floats;
    std::string before;  // chunks before the format chunk
    std::string between; // chunks between the format and the data chunk
    std::string after;   // chunks after the data chunk

    // The body of the format chunk, without its id and size. The fields must come in this order:
    // tag, channels, rate, byte rate, block alignment, bits. The defaults give a block of 2 bytes
    // and a byte rate of 44100.
    std::string format() const
    {
        std::string f;
        // Bytes in one frame over all channels: 24-bit stereo gives 2 * 24 / 8 = 6.
        const int block = channels * bits / 8;
        put(f, static_cast<std::uint32_t>(tag), 2);
        put(f, static_cast<std::uint32_t>(channels), 2);
        put(f, static_cast<std::uint32_t>(rate), 4);
        put(f, static_cast<std::uint32_t>(byteRate >= 0 ? byteRate : rate * block), 4);
        put(f, static_cast<std::uint32_t>(blockAlign >= 0 ? blockAlign : block), 2);
        put(f, static_cast<std::uint32_t>(bits), 2);
        // The count of bytes that follow this field: 0 in the 18-byte form, 22 in the 40-byte
        // form.
        if (formatSize >= 18) {
            put(f, static_cast<std::uint32_t>(formatSize - 18), 2);
        }
        // The 22 extra bytes: 2 for the valid bits, 4 for the speaker mask and 16 for the
        // sub-format, of which subtag fills the first 4.
        if (formatSize == 40) {
            put(f, static_cast<std::uint32_t>(bits), 2);
            // Speaker mask: front left and front right for stereo, front centre for anything else.
            put(f, channels == 2 ? 3u : 4u, 4);
            put(f, static_cast<std::uint32_t>(subtag), 4);
            // The length is given because the text begins with a zero byte. Without it the string
            // would end there and nothing would be appended.
            f += std::string("\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 12);
        }
        return f;
    }
    // The samples of the data chunk, interleaved by frame, with the same value in every channel. A
    // float file always gets 4 bytes a sample whatever bits says, so a float Wave must also set
    // bits to 32 for the format chunk to agree.
    std::string data() const
    {
        std::string d;
        // Truncated to whole frames, so a short time at a very low rate gives none at all: 0.1 s
        // at 1 Hz is 0 frames.
        const int frames = static_cast<int>(seconds * rate);
        const bool isFloat = tag == 3 || (tag == 0xFFFE && subtag == 3);
        for (int i = 0; i < frames; ++i) {
            const double v = 0.5 * std::sin(2 * kPi * frequency * i / rate);
            for (int c = 0; c < channels; ++c) {
                if (isFloat) {
                    // The list is repeated by frame index to fill the whole length, so nine values
                    // serve a sound of any duration.
                    float s =
                        floats.empty() ? static_cast<float>(v) : floats[size_t(i) % floats.size()];
                    std::uint32_t u;
                    // Copies the bits of the float unchanged. A cast would convert the value to an
                    // integer, and NaN and infinity could not be written.
                    std::memcpy(&u, &s, 4);
                    put(d, u, 4);
                } else if (bits == 8) {
                    // 8-bit WAV samples are unsigned with silence at 128. The sine's peak of 0.5
                    // gives 191.5, stored as 192.
                    put(d, static_cast<std::uint32_t>(std::lround(128 + 127 * v)), 1);
                } else {
                    // The largest positive sample of the width: 32767 for 16 bits, 8388607 for 24.
                    // A peak of 0.5 in 16 bits is 16383.5, stored as 16384.
                    const double scale = std::ldexp(1.0, bits - 1) - 1;
                    // Goes through a signed 32-bit value first, so that a negative sample becomes
                    // two's complement before put() keeps its low bytes.
                    put(d,
                        static_cast<std::uint32_t>(
                            static_cast<std::int32_t>(std::lround(v * scale))),
                        bits / 8);
                }
            }
        }
        return d;
    }
    // Puts the whole file together. before, between and after go in as they stand, so they must
    // already be complete chunks made by chunk(). The RIFF size counts from "WAVE" onward, 8 less
    // than the file: the default Wave has 4 + 24 + 8 + 4410 = 4446 in a file of 4454 bytes.
    std::string bytes() const
    {
        const std::string body =
            "WAVE" + before + chunk("fmt ", format()) + between + chunk("data", data()) + after;
        std::string out = "RIFF";
        put(out, static_cast<std::uint32_t>(body.size()), 4);
        return out + body;
    }
};

// Overwrites the size held in bytes 4 to 7, right after "RIFF", and moves nothing else. The file
// keeps its true length, and only what it claims changes.
void setRiff(std::string& bytes, std::uint32_t size)
{
    for (int i = 0; i < 4; ++i) {
        bytes[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    }
}

void setChunkSize(std::string& bytes, const char* id, std::uint32_t size)
{
    // The search starts at 12, past "RIFF", the size and "WAVE", and takes the first match; the
    // size lies right after the four characters of the id. The id must be in the file, as the
    // result of the search is not checked.
    const size_t at = bytes.find(id, 12) + 4;
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    }
}

// The level of the frequency in the channel, in dB against full scale (Hann window).
double level(const std::vector<float>& samples, int channels, int channel, double frequency,
             size_t from, size_t count)
{
    // Correlates the chosen stretch with one frequency, as a single bin of a Fourier transform
    // would. The caller must keep from + count within the frames of the sound, and count above 1.
    std::complex<double> sum = 0;
    double window = 0;
    for (size_t i = 0; i < count; ++i) {
        // The Hann window fades both ends to zero, so a stretch that does not hold a whole number
        // of cycles leaks little into other frequencies. Without it a faint image could be hidden
        // under the tone's leakage.
        const double w = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(count - 1));
        const double s = samples[(from + i) * size_t(channels) + size_t(channel)];
        sum += w * s * std::polar(1.0, -2 * kPi * frequency * double(i) / soundrt::kMixRate);
        window += w;
    }
    // A real sine splits its strength between the positive and the negative frequency, hence the
    // 2, and dividing by the window's sum undoes the fading. An amplitude of 0.5 comes out as
    // -6.02 dB. The tiny term keeps silence at about -600 dB instead of the logarithm of zero.
    return 20 * std::log10(std::abs(sum) * 2 / window + 1e-30);
}

// A studio system that mixes on demand, over banks of the tests.
class Runtime
{
public:
    // The default output is chosen before the system is created, so that the new system is made
    // with it. The setting is static and outlives this object, so the destructor puts it back for
    // whatever runs next.
    Runtime()
    {
        soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_NOSOUND_NRT);
        soundrt::Studio::System::create(&m_studio);
        m_studio->getLowLevelSystem(&m_low);
        m_studio->initialize(64, 0, 0, nullptr);
    }
    ~Runtime()
    {
        m_studio->release();
        soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_AUTODETECT);
    }
    // A bank of the events (path to the body of its dictionary) in the folder.
    void load(const std::string& folder,
              const std::vector<std::pair<std::string, std::string>>& events)
    {
        // The shared header leaves the outermost dictionary open, so the text added below closes
        // two: the events and that one.
        std::string bank = audiotest::header() + "<key>events</key><dict>";
        for (const auto& e : events) {
            bank += "<key>event:" + e.first + "</key><dict>" + e.second + "</dict>";
        }
        bank += "</dict></dict></plist>";
        // The counter gives each bank of this runtime its own file name, so a second load into the
        // same folder does not overwrite the first.
        const std::string path = folder + "/test " + std::to_string(m_banks++) + ".bank";
        testsupport::writeFile(path, bank);
        soundrt::Studio::Bank* loaded = nullptr;
        // An ASSERT leaves only this function, not the test that called it. It needs a function
        // returning void, which is why nothing is handed back.
        ASSERT_EQ(m_studio->loadBankFile(path.c_str(), 0, &loaded), SOUNDRT_OK);
    }
    // Finds the event by the id derived from its path and makes one instance of it. An unknown
    // event is reported as a failure and gives null. With go false the instance is left unstarted,
    // so the caller can set it up first. The result of starting is not looked at, because some
    // tests start events whose sound was refused and then ask for the state.
    soundrt::Studio::EventInstance* start(const std::string& event, bool go = true)
    {
        const SOUNDRT_GUID id = soundrt::Studio::System::idOf("event:" + event);
        soundrt::Studio::EventDescription* description = nullptr;
        EXPECT_EQ(m_studio->getEvent(&id, SOUNDRT_STUDIO_LOAD_PROHIBITED, &description), SOUNDRT_OK)
            << event;
        soundrt::Studio::EventInstance* instance = nullptr;
        if (description != nullptr) {
            description->createInstance(&instance);
            if (go) {
                instance->start();
            }
        }
        return instance;
    }
    // Pulls interleaved stereo from the mixer on the calling thread, so sound time passes only as
    // fast as the test asks. The mixer is given frames, half the number of floats: 0.05 s at 44100
    // Hz is 2205 frames in 4410 floats.
    std::vector<float> render(double seconds)
    {
        std::vector<float> out(2 * size_t(seconds * soundrt::kMixRate));
        m_low->render(out.data(), int(out.size() / 2));
        return out;
    }
    // The same length as render(), but the pointer type picks the mixer's 16-bit form, so the
    // conversion to integers is tested as well.
    std::vector<std::int16_t> render16(double seconds)
    {
        std::vector<std::int16_t> out(2 * size_t(seconds * soundrt::kMixRate));
        m_low->mixer().render(out.data(), int(out.size() / 2));
        return out;
    }
    // Counts the sounds in the master sound group, which tells whether several events share one
    // sound.
    int sounds()
    {
        int count = 0;
        soundrt::SoundGroup* group = nullptr;
        m_low->getMasterSoundGroup(&group);
        group->getNumSounds(&count);
        return count;
    }
    // Runs an update before it reads the count, so voices that ended in the last render can be
    // taken into account. This makes it a query that also moves the studio on.
    int playing()
    {
        m_studio->update();
        return m_studio->playingCount();
    }
    soundrt::Studio::System* studio() { return m_studio; }
    soundrt::System* low() { return m_low; }

private:
    soundrt::Studio::System* m_studio = nullptr;
    // Obtained from the studio system and not released separately. This pointer and the ones
    // handed out by studio() and low() are good only while the Runtime lives.
    soundrt::System* m_low = nullptr;
    int m_banks = 0;
};

// The sum of the squares, zero only for silence. A NaN among the samples makes the sum NaN, which
// fails a "greater than" check instead of passing it.
double energy(const std::vector<float>& v)
{
    double sum = 0;
    for (float s : v) {
        sum += double(s) * s;
    }
    return sum;
}

// Real WAV files in the forms SDL's own loader and the common tools read: each decodes
// to its sine at the mixing rate, at the level it was written.
TEST(SoundLoadTest, WavesAsRealToolsWriteThemAreRead)
{
    struct Case
    {
        const char* name;
        // A function and not the bytes themselves, so each file is built only when its turn comes.
        // The six-minute one alone is 2.88 million bytes.
        std::function<std::string()> make;
        int channels;
        double seconds;
    };
    const Case cases[] = {
        {"16-bit mono", [] { return Wave().bytes(); }, 1, 0.1},
        {"RIFF size 4 more than the file",
         [] {
             std::string b = Wave().bytes();
             // The true size is the file less 8 bytes, 4446 here; the file claims 4450.
             setRiff(b, std::uint32_t(b.size() - 8 + 4));
             return b;
         },
         1, 0.1},
        {"RIFF size never filled in",
         [] {
             std::string b = Wave().bytes();
             setRiff(b, 0);
             return b;
         },
         1, 0.1},
        {"RIFF size of a stream",
         [] {
             std::string b = Wave().bytes();
             setRiff(b, 0xFFFFFFFFu);
             return b;
         },
         1, 0.1},
        {"chunks before and after",
         [] {
             Wave w;
             w.before = chunk("JUNK", std::string(28, '\0'));
             // The length of 17 is needed because the text holds zero bytes: 8 for "INFOISFT", 4
             // for the size and 5 for "tool" with its zero. Being odd, the chunk also gets a pad
             // byte.
             w.between = chunk("LIST", std::string("INFOISFT\x05\0\0\0tool\0", 17)) +
                         chunk("bext", std::string(602, ' '));
             w.after = chunk("id3 ", std::string(31, 'x'));
             return w.bytes();
         },
         1, 0.1},
        {"an odd chunk whose pad byte was left out",
         [] {
             Wave w;
             // The next chunk begins at offset 12 + 8 + 3 = 23 and not at 24. A reader that always
             // skips the pad byte would start one byte into "fmt " and miss it.
             w.before = chunk("junk", "abc", false);
             return w.bytes();
         },
         1, 0.1},
        {"8-bit WAVEFORMATEX",
         [] {
             Wave w;
             w.bits = 8;
             w.formatSize = 18;
             // Half the usual rate for twice the time: still 2205 samples in the file, but twice
             // as many frames once decoded.
             w.rate = 11025;
             w.seconds = 0.2;
             return w.bytes();
         },
         1, 0.2},
        {"8-bit with an odd data chunk and a chunk after it",
         [] {
             Wave w;
             w.bits = 8;
             // An odd length, so a pad byte stands between the data and the LIST chunk. It must
             // not be taken for a sample or upset the search for chunks.
             w.seconds = 2205.0 / 22050; // 2205 bytes
             w.after = chunk("LIST", "abcd");
             return w.bytes();
         },
         1, 0.1},
        {"24-bit stereo at 48 kHz",
         [] {
             Wave w;
             w.bits = 24;
             w.channels = 2;
             // A rate above 44100 Hz, so this case converts downward: 4800 frames in the file
             // become about 4410.
             w.rate = 48000;
             return w.bytes();
         },
         2, 0.1},
        {"32-bit float",
         [] {
             Wave w;
             w.tag = 3;
             w.bits = 32;
             w.formatSize = 18;
             return w.bytes();
         },
         1, 0.1},
        {"WAVEFORMATEXTENSIBLE 16-bit stereo",
         [] {
             Wave w;
             w.tag = 0xFFFE;
             w.formatSize = 40;
             w.channels = 2;
             w.rate = 44100;
             return w.bytes();
         },
         2, 0.1},
        {"WAVEFORMATEXTENSIBLE float",
         [] {
             Wave w;
             w.tag = 0xFFFE;
             w.subtag = 3;
             w.bits = 32;
             w.formatSize = 40;
             return w.bytes();
         },
         1, 0.1},
        {"a data chunk cut short by the end of the file",
         [] {
             std::string b = Wave().bytes();
             // The data chunk claims almost 2 GiB while 4410 bytes follow. Only the data chunk may
             // overclaim and still be read; the next test expects other chunks that do so to be
             // refused.
             setChunkSize(b, "data", 0x7FFFFFF0u);
             return b;
         },
         1, 0.1},
        // A RIFF size short of the data: the data chunk's own size holds.
        {"RIFF size of the header alone",
         [] {
             std::string b = Wave().bytes();
             // 36 is "WAVE", the 24 bytes of the format chunk and the 8-byte head of the data
             // chunk, so the claimed RIFF ends exactly where the samples begin.
             setRiff(b, 36);
             return b;
         },
         1, 0.1},
        {"RIFF size of \"WAVE\" alone, a chunk before the data",
         [] {
             Wave w;
             w.between = chunk("LIST", "abcd");
             std::string b = w.bytes();
             // By this size even the format chunk lies past the end of the RIFF, so the reader has
             // to go on looking for chunks beyond it.
             setRiff(b, 4);
             return b;
         },
         1, 0.1},
        {"RIFF size ending halfway through the data",
         [] {
             std::string b = Wave().bytes();
             // Of the 4410 data bytes 2205 fall inside the claimed RIFF, an odd number that would
             // cut a 16-bit sample in two. The full 0.1 s is expected all the same.
             setRiff(b, std::uint32_t(36 + 2205));
             return b;
         },
         1, 0.1},
        // Block alignment and byte rate left 0, one or both.
        {"8-bit mono, block alignment and byte rate 0",
         [] {
             Wave w;
             w.bits = 8;
             // The true values would be 1 and 22050. The decoder has to work them out from the
             // channels, the bits and the rate, and must not divide by the zero.
             w.blockAlign = 0;
             w.byteRate = 0;
             return w.bytes();
         },
         1, 0.1},
        {"16-bit stereo, block alignment 0",
         [] {
             Wave w;
             w.channels = 2;
             // The true alignment is 2 channels of 2 bytes, 4 in all. The byte rate stays right
             // here, so the two fields are tested apart.
             w.blockAlign = 0;
             return w.bytes();
         },
         2, 0.1},
        {"24-bit stereo at 48 kHz, byte rate 0",
         [] {
             Wave w;
             w.bits = 24;
             w.channels = 2;
             w.rate = 48000;
             w.byteRate = 0;
             return w.bytes();
         },
         2, 0.1},
        {"WAVEFORMATEXTENSIBLE float, block alignment and byte rate 0",
         [] {
             Wave w;
             w.tag = 0xFFFE;
             w.subtag = 3;
             w.bits = 32;
             w.formatSize = 40;
             w.blockAlign = 0;
             w.byteRate = 0;
             return w.bytes();
         },
         1, 0.1},
        // A long music track: the budget decides, not the length.
        {"six minutes",
         [] {
             Wave w;
             w.bits = 8;
             w.rate = 8000;
             // Decodes to 360 * 44100 = 15,876,000 mono floats, about 61 MiB, which is under the
             // 128 MiB that the budget is held to at least further down.
             w.seconds = 360;
             return w.bytes();
         },
         1, 360},
    };
    for (const Case& c : cases) {
        soundrt::Clip clip;
        std::string reason;
        // Asserted, not only expected, because the checks after it read the clip. The first file
        // that fails to decode ends the test.
        ASSERT_TRUE(soundrt::decodeWave(c.make(), clip, reason)) << c.name << ": " << reason;
        EXPECT_EQ(clip.channels, c.channels) << c.name;
        // A tolerance of 64 frames, about 1.5 ms at 44100 Hz, leaves room for rounding and for
        // what the resampler does at the ends.
        EXPECT_NEAR(double(clip.frames()), c.seconds * soundrt::kMixRate, 64) << c.name;
        // The sine is there at half full scale (-6 dB), in every channel.
        for (int channel = 0; channel < clip.channels; ++channel) {
            // Starts 400 frames in to keep the sound's beginning out of the measurement. The
            // stretch ends at frame 2448, well inside the 4410 or so of the shortest case.
            EXPECT_NEAR(level(clip.samples, clip.channels, channel, 441, 400, 2048), -6.02, 0.5)
                << c.name << " channel " << channel;
        }
    }
}

// What cannot be decoded, or would make the reader allocate past the file, is refused,
// and the log line names the file and the reason.
TEST(SoundLoadTest, AWaveIsRefusedOnlyForAReasonTheLogGives)
{
    struct Case
    {
        const char* name;
        std::function<std::string()> make;
        // Text the log line must contain. It is only a part of the line, so the wording around it
        // may change.
        const char* reason;
    };
    const Case cases[] = {
        {"not a WAV", [] { return std::string("OggS and more bytes"); }, "not a RIFF WAVE file"},
        {"no format chunk",
         [] { return "RIFF\x10\0\0\0WAVE" + chunk("data", std::string(4, '\0')); },
         "no format chunk"},
        {"no data chunk",
         [] {
             std::string b = Wave().bytes();
             // Ends the file right after the format chunk. The RIFF size still promises the data
             // that was cut off.
             return b.substr(0, b.find("data"));
         },
         "no data chunk"},
        {"a format chunk claiming 4 GiB",
         [] {
             std::string b = Wave().bytes();
             // 0xFFFFFFF0 is 4294967280, the number the log has to show. Printed as a signed
             // 32-bit value it would read -16 and the check would fail.
             setChunkSize(b, "fmt ", 0xFFFFFFF0u);
             return b;
         },
         "claims 4294967280 bytes"},
        {"a chunk before the data claiming more than the file",
         [] {
             Wave w;
             w.between = chunk("LIST", "abcd");
             std::string b = w.bytes();
             // Refused although the data chunk after it is sound: 1 << 30 is 1073741824 bytes, and
             // skipping that far leads past the end of the file.
             setChunkSize(b, "LIST", 1u << 30);
             return b;
         },
         "\"LIST\" claims 1073741824 bytes"},
        {"an encoding nobody decodes",
         [] {
             Wave w;
             // Only the tag changes; the samples are still written as 16-bit PCM. The refusal
             // therefore comes from the tag and not from the contents.
             w.tag = 0x55;
             return w.bytes();
         },
         "not supported"},
        {"a rate of 1 Hz",
         [] {
             Wave w;
             w.rate = 1;
             // 100 s at 1 Hz gives 100 frames. The default 0.1 s would give none, and the file
             // could then be refused for being empty instead of for its rate.
             w.seconds = 100;
             return w.bytes();
         },
         "rate"},
        {"an empty data chunk",
         [] {
             Wave w;
             w.seconds = 0;
             return w.bytes();
         },
         "holds no sound"},
        {"half an hour at 4 kHz, past the budget decoded",
         [] {
             Wave w;
             w.bits = 8;
             w.rate = 4000;
             // The file is only 7.2 million bytes, but decoded it would be 1800 * 44100 floats,
             // about 303 MiB. The budget is measured on the decoded size, not on the size of the
             // file.
             w.seconds = 1800;
             return w.bytes();
         },
         "the budget for sounds"},
    };
    testsupport::TempFolder folder;
    soundrt::ClipCache clips;
    for (const Case& c : cases) {
        // The case's name becomes the file name and must therefore hold no slash. The path is then
        // looked for in the log line.
        const std::string path = folder / (std::string(c.name) + ".wav");
        testsupport::writeFile(path, c.make());
        testing::internal::CaptureStdout();
        // A refused sound still gives a clip that can be asked for its frames, an empty one. The
        // tests tell a refusal by the 0 frames and not by a null pointer.
        EXPECT_EQ(clips.get(path)->frames(), 0u) << c.name;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("audio: cannot read the sound " + path + ": "), std::string::npos)
            << c.name << ": " << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.name << ": " << log;
        // Asked again: the answer is kept, and logged once.
        testing::internal::CaptureStdout();
        EXPECT_EQ(clips.get(path)->frames(), 0u) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
    }
    // The refusals are remembered, but they take nothing from the budget.
    EXPECT_EQ(clips.bytes(), 0u);
}

// A sound path naming a folder (or nothing, or a pipe) used to reach std::ifstream, whose
// read threw out of the runtime: now the sound is refused and the game goes on.
TEST(SoundLoadTest, OnlyRegularFilesAreReadAndNoReaderThrows)
{
    testsupport::TempFolder folder;
    testsupport::writeFile(folder / "audio/General/click.wav", Wave().bytes());
    // Made after click.wav is written, because mkfifo needs the audio folder to exist. Opening a
    // pipe to read normally waits for a writer, and there is none here, so a reader that opened it
    // in the ordinary way would hang the test.
    ASSERT_EQ(mkfifo((folder / "audio/pipe.wav").c_str(), 0600), 0);
    Runtime runtime;
    // "." normalises to an empty path, which is the case behind "names no file" below. The
    // spellings "audio/" and "audio" both name the same folder.
    const char* sounds[] = {"audio/General",    ".", "audio/", "audio", "audio/pipe.wav",
                            "audio/missing.wav"};
    std::vector<std::pair<std::string, std::string>> events;
    for (const char* sound : sounds) {
        // The events are numbered in the order of the sounds, so events[i] matches sounds[i] in
        // the loop below. They all loop: a looping event does not end by itself, so a stopped
        // state means that it never played.
        events.push_back(
            {std::string("/bad/") + std::to_string(events.size()),
             std::string("<key>sound</key><string>") + sound + "</string><key>loop</key><true/>"});
    }
    // Added last, so the loop over the bad events can stop one short of the end.
    events.push_back({"/good", "<key>sound</key><string>audio/General/click.wav</string>"});
    testing::internal::CaptureStdout();
    runtime.load(folder.path(), events);
    for (size_t i = 0; i + 1 < events.size(); ++i) {
        soundrt::Studio::EventInstance* instance = runtime.start(events[i].first);
        // Begins as playing, so a call that left the state untouched would fail the check.
        SOUNDRT_STUDIO_PLAYBACK_STATE state = SOUNDRT_STUDIO_PLAYBACK_PLAYING;
        instance->getPlaybackState(&state);
        EXPECT_EQ(state, SOUNDRT_STUDIO_PLAYBACK_STOPPED) << sounds[i];
    }
    runtime.start("/good");
    // At unchanged level a half-scale sine adds about 0.125 per sample, or some 551 over the 4410
    // samples. The limit of 1 only tells sound from silence.
    EXPECT_GT(energy(runtime.render(0.05)), 1.0) << "the good sound still plays";
    // The capture has been open since before the load, so a refusal counts whether it was logged
    // at load, at start or while mixing.
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("names no file"), std::string::npos) << log;
    EXPECT_NE(log.find("audio/General: is a folder"), std::string::npos) << log;
    EXPECT_NE(log.find("pipe.wav: is not a regular file"), std::string::npos) << log;
    EXPECT_NE(log.find("missing.wav: cannot be opened"), std::string::npos) << log;

    // Banks too: a folder or a pipe is no bank, and nothing hangs on the pipe.
    soundrt::BankContents contents;
    EXPECT_EQ(soundrt::readBankFile(folder / "audio", contents), SOUNDRT_ERR_FILE_NOTFOUND);
    EXPECT_EQ(soundrt::readBankFile(folder / "audio/pipe.wav", contents),
              SOUNDRT_ERR_FILE_NOTFOUND);
}

// One sound named many ways is one path: checked, decoded and kept once. Climbing out
// is still refused, however it is spelled.
TEST(SoundLoadTest, ASoundPathIsNormalisedBeforeItIsCheckedAndKept)
{
    // Empty and "." pieces go, and so does a slash at the end, while a slash at the front stays. A
    // path made only of "." becomes empty.
    EXPECT_EQ(soundrt::normalisePath("audio/./x.wav"), "audio/x.wav");
    EXPECT_EQ(soundrt::normalisePath("./audio//././x.wav"), "audio/x.wav");
    EXPECT_EQ(soundrt::normalisePath("/a//b/./c/"), "/a/b/c");
    EXPECT_EQ(soundrt::normalisePath("."), "");

    testsupport::TempFolder folder;
    // The sound lies inside sub, which is also the bank's folder. That leaves a real folder above
    // it for the climbing paths to reach.
    testsupport::writeFile(folder / "sub/audio/x.wav", Wave().bytes());
    std::vector<std::pair<std::string, std::string>> events;
    std::string spelling = "audio/x.wav";
    for (int i = 0; i < 20; ++i) {
        events.push_back(
            {"/x/" + std::to_string(i), "<key>sound</key><string>" + spelling + "</string>"});
        // Each round makes the last spelling longer, by "./" at the front or "/." before the first
        // slash. The events ask for audio/x.wav, ./audio/x.wav, ././audio/x.wav and so on: twenty
        // texts for one file.
        spelling = i % 2 == 0 ? "./" + spelling : spelling.insert(spelling.find('/'), "/.");
    }
    // One step up leaves audio and the second leaves sub, so the path ends outside the bank's
    // folder. The two after it do the same with extra slashes and dots, and with a file name used
    // as if it were a folder.
    events.push_back({"/out/1", "<key>sound</key><string>./audio/../../x.wav</string>"});
    events.push_back({"/out/2", "<key>sound</key><string>audio/.//../../x.wav</string>"});
    events.push_back({"/out/3", "<key>sound</key><string>.//x.wav/../..</string>"});
    Runtime runtime;
    testing::internal::CaptureStdout();
    runtime.load(folder / "sub", events);
    const std::string log = testing::internal::GetCapturedStdout();
    for (int i = 0; i < 20; ++i) {
        runtime.start("/x/" + std::to_string(i));
    }
    EXPECT_EQ(runtime.sounds(), 1);
    // These are one-shots of 0.1 s, but nothing has been rendered yet, so none has had time to
    // end.
    EXPECT_EQ(runtime.playing(), 20);
    for (int i = 1; i <= 3; ++i) {
        runtime.start("/out/" + std::to_string(i));
    }
    // Starting the refused events adds neither a playing instance nor a sound.
    EXPECT_EQ(runtime.playing(), 20);
    EXPECT_EQ(runtime.sounds(), 1);
    size_t refused = 0;
    // Counts how often the text occurs; going on from at + 1 keeps the search from finding the
    // same place again. One refusal is expected for each climbing event and none for the twenty
    // good spellings.
    for (size_t at = log.find("outside the bank's folder"); at != std::string::npos;
         at = log.find("outside the bank's folder", at + 1)) {
        ++refused;
    }
    EXPECT_EQ(refused, 3u) << log;
}

// Decoded sound has a total budget: past it a sound is refused with a log line, and
// what is kept stays within it.
TEST(SoundLoadTest, DecodedSoundStaysWithinItsBudget)
{
    testsupport::TempFolder folder;
    Wave w;
    w.seconds = 1; // 44100 mono frames, about 172 KiB decoded
    const size_t one = 44100 * sizeof(float);
    // Room for five and a half sounds: 970,200 bytes, with 176,400 for each. Five take 882,000 and
    // a sixth would need 1,058,400, so s5.wav is the first to be refused.
    soundrt::ClipCache clips(5 * one + one / 2);
    int kept = 0;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 8; ++i) {
        const std::string path = folder / ("s" + std::to_string(i) + ".wav");
        testsupport::writeFile(path, w.bytes());
        kept += clips.get(path)->frames() > 0 ? 1 : 0;
        // Checked after every sound and not only at the end, so going over the budget for a moment
        // would show too.
        EXPECT_LE(clips.bytes(), 5 * one + one / 2);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(kept, 5);
    EXPECT_NE(log.find("s5.wav: it would take"), std::string::npos) << log;
    EXPECT_NE(log.find("budget for sounds"), std::string::npos) << log;
    // All eight are remembered, the three refused ones included.
    EXPECT_EQ(clips.count(), 8u);
    // The game's own sounds fit many times over.
    EXPECT_GE(soundrt::kSoundBudget, size_t(128) << 20);
}

// A layer whose sound cannot be decoded is left out of its event: the other layers play
// as the event's only ones, and an event with none plays nothing at all.
TEST(SoundLoadTest, ALayerThatFailsToDecodeIsLeftOutOfItsEvent)
{
    testsupport::TempFolder folder;
    testsupport::writeFile(folder / "good.wav", Wave().bytes());
    testsupport::writeFile(folder / "bad.wav", "RIFF....WAVEnothing");
    Runtime runtime;
    const std::string crossfade =
        "<key>parameters</key><dict><key>Speed</key><dict><key>minimum</key><real>0</real>"
        "<key>maximum</key><real>1</real><key>effect</key><string>crossfade</string>"
        "</dict></dict><key>loop</key><true/>";
    testing::internal::CaptureStdout();
    // The bad layer comes first in /blend on purpose. If it kept its place, the crossfade at its
    // minimum would play that silent layer and the level below would not be met.
    runtime.load(folder.path(),
                 {{"/blend", "<key>layers</key><array><string>bad.wav</string>"
                             "<string>good.wav</string></array>" +
                                 crossfade},
                  {"/none", "<key>layers</key><array><string>bad.wav</string>"
                            "<string>bad.wav</string></array><key>loop</key><true/>"}});
    soundrt::Studio::EventInstance* none = runtime.start("/none");
    // Asked before /blend is started, so a voice counted here could only come from /none.
    EXPECT_EQ(runtime.low()->mixer().voiceCount(), 0) << "no empty clip reaches the mixer";
    SOUNDRT_STUDIO_PLAYBACK_STATE state = SOUNDRT_STUDIO_PLAYBACK_PLAYING;
    none->getPlaybackState(&state);
    EXPECT_EQ(state, SOUNDRT_STUDIO_PLAYBACK_STOPPED);
    // At the crossfade's start the first heard layer is the good one.
    runtime.start("/blend");
    const std::vector<float> heard = runtime.render(0.2);
    // Channel 0 of the stereo mix, measured over frames 2000 to 6095 of the 8820 rendered. A level
    // of -6.02 dB means that the good layer plays at full weight, not as one half of a blend.
    EXPECT_NEAR(level(heard, 2, 0, 441, 2000, 4096), -6.02, 0.5);
    // Closes the capture. The refusals logged here are expected, and other tests check their text.
    testing::internal::GetCapturedStdout();
}

// Every number of a bank is held to a sane interval at load, whatever the bank says.
TEST(SoundLoadTest, EveryNumberOfABankIsBoundedAtLoad)
{
    // Values near the ends of the float range, values next to zero, zero itself, and text that
    // parses to no finite number. They are written into the bank as text, so the reader's own
    // parsing is tested too.
    const char* hostile[] = {"3.4e38", "-3.4e38", "1e30", "-1e30", "1e-30",
                             "-1e-30", "0",       "nan",  "inf"};
    testsupport::TempFolder folder;
    for (const char* v : hostile) {
        const std::string x = std::string("<real>") + v + "</real>";
        std::string events;
        // One event for each effect, because the limits on from and to depend on it: a gain and a
        // pitch have different bounds. For the other two effects only the range of the parameter
        // is checked.
        for (const char* effect : {"volume", "pitch", "crossfade", "none"}) {
            // The value goes into each number the event has. P takes it as the minimum with
            // -3.4e38 as the maximum, and Q the other way round, so reversed ranges and the widest
            // ones both occur. The a.wav named here does not exist: reading a bank does not need
            // its sounds.
            events += std::string("<key>event:/") + effect +
                      "</key><dict>"
                      "<key>sound</key><string>a.wav</string>"
                      "<key>volume</key>" +
                      x + "<key>pitch</key>" + x + "<key>fadeOut</key>" + x +
                      "<key>distance</key><dict><key>model</key><string>inverse</string>"
                      "<key>minimum</key>" +
                      x + "<key>maximum</key>" + x +
                      "</dict>"
                      "<key>parameters</key><dict><key>P</key><dict><key>minimum</key>" +
                      x + "<key>maximum</key><real>-3.4e38</real><key>effect</key><string>" +
                      effect + "</string><key>from</key>" + x + "<key>to</key>" + x +
                      "</dict>"
                      "<key>Q</key><dict><key>minimum</key><real>-3.4e38</real><key>maximum</key>" +
                      x + "</dict></dict></dict>";
        }
        testsupport::writeFile(folder / "b.bank", audiotest::header() + "<key>events</key><dict>" +
                                                      events + "</dict></dict></plist>");
        soundrt::BankContents contents;
        ASSERT_EQ(soundrt::readBankFile(folder / "b.bank", contents), SOUNDRT_OK);
        ASSERT_EQ(contents.events.size(), 4u);
        for (const soundrt::BankEvent& e : contents.events) {
            const std::string at = e.path + " with " + v;
            // Written as plain comparisons because a comparison with NaN is false, so a NaN that
            // got through would fail here just like a number out of range.
            EXPECT_TRUE(e.volume >= 0 && e.volume <= soundrt::kBankMaxGain)
                << at << " " << e.volume;
            EXPECT_TRUE(e.pitch >= soundrt::kMinPitch && e.pitch <= soundrt::kMaxPitch)
                << at;
            EXPECT_TRUE(e.fadeOut >= 0 && e.fadeOut <= soundrt::kBankMaxFade) << at;
            EXPECT_TRUE(e.minimumDistance > 0 && e.minimumDistance <= e.maximumDistance &&
                        e.maximumDistance <= soundrt::kBankMaxDistance)
                << at;
            // Both parameters must still be there: a bad range is corrected, not dropped. It is
            // asserted so that the loop below cannot pass by having nothing to look at.
            ASSERT_EQ(e.parameters.size(), 2u) << at;
            for (const soundrt::BankEvent::Parameter& p : e.parameters) {
                // Two finite ends are not enough. From -3.4e38 to 3.4e38 the width is 6.8e38, past
                // the largest float, and scaling a value by that width would give infinity or NaN.
                EXPECT_TRUE(std::isfinite(p.maximum - p.minimum)) << at << " " << p.name;
                EXPECT_TRUE(std::abs(p.minimum) <= soundrt::kBankMaxParameter &&
                            std::abs(p.maximum) <= soundrt::kBankMaxParameter)
                    << at;
                if (p.effect == soundrt::BankEvent::kVolume) {
                    EXPECT_TRUE(p.from >= 0 && p.from <= soundrt::kBankMaxGain && p.to >= 0 &&
                                p.to <= soundrt::kBankMaxGain)
                        << at;
                } else if (p.effect == soundrt::BankEvent::kPitch) {
                    EXPECT_TRUE(p.from >= soundrt::kMinPitch &&
                                p.from <= soundrt::kMaxPitch &&
                                p.to >= soundrt::kMinPitch && p.to <= soundrt::kMaxPitch)
                        << at;
                }
            }
        }
    }
}

// Float WAV samples are held to full scale and NaN is silence: the resampler never
// spreads a bad sample over its neighbours.
TEST(SoundLoadTest, DecodedFloatSamplesAreWithinFullScaleAndNumbers)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 22050 Hz sends the samples through the resampler, while 44100 Hz is already the mixing rate.
    // The limits must hold on both ways through the decoder.
    for (int rate : {22050, 44100}) {
        Wave w;
        w.tag = 3;
        w.bits = 32;
        w.rate = rate;
        // Five of the nine values lie past full scale. The rest are two ordinary samples, a NaN,
        // and a number so small that a float holds it only as a denormal.
        w.floats = {0.25f, nan, 5.0f, -inf, inf, -5.0f, 3.4e38f, -0.25f, 1e-40f};
        soundrt::Clip clip;
        std::string reason;
        ASSERT_TRUE(soundrt::decodeWave(w.bytes(), clip, reason)) << reason;
        size_t loud = 0;
        for (float s : clip.samples) {
            ASSERT_TRUE(std::isfinite(s) && std::abs(s) <= 1.0f) << s << " at " << rate;
            loud += std::abs(s) > 0.9f ? 1 : 0;
        }
        // Guards against passing by silencing everything. The limit of a quarter is well under the
        // five in nine of the file, because resampling also makes samples between the loud ones.
        EXPECT_GT(loud, clip.samples.size() / 4) << "the loud samples are at full scale";
    }
}

// The game's pitch bounds hold for a bank's pitch however small: one-shots at the
// lowest pitch a bank can give still end, and are freed.
TEST(SoundLoadTest, OneShotsAtATinyPitchEnd)
{
    testsupport::TempFolder folder;
    Wave w;
    w.seconds = 0.06;
    testsupport::writeFile(folder / "a.wav", w.bytes());
    Runtime runtime;
    // /tiny asks for the low pitch directly. /tinier stays at a sixteenth itself and lowers it
    // through two parameters, so the bound has to hold for the pitch they give together and not
    // only for each number.
    runtime.load(folder.path(),
                 {{"/tiny", "<key>sound</key><string>a.wav</string><key>pitch</key>"
                            "<real>1e-30</real>"},
                  {"/tinier", "<key>sound</key><string>a.wav</string><key>pitch</key>"
                              "<real>0.0625</real><key>parameters</key><dict>"
                              "<key>A</key><dict><key>effect</key><string>pitch</string>"
                              "<key>from</key><real>1e-30</real><key>to</key><real>1e-30</real>"
                              "</dict><key>B</key><dict><key>effect</key><string>pitch</string>"
                              "<key>from</key><real>1e-30</real><key>to</key><real>1e-30</real>"
                              "</dict></dict>"}});
    for (int i = 0; i < 100; ++i) {
        soundrt::Studio::EventInstance* instance = runtime.start(i % 2 ? "/tiny" : "/tinier");
        // A further sixteenth from the game's side. If it multiplied with the bank's, the pitch
        // would be 1/256 and the 60 ms would last over 15 s, far longer than the rendering below.
        instance->setPitch(1.0f / 16);
        // Released while still playing: the instance plays on to its end and is freed after that,
        // which the last check of the test relies on.
        instance->release();
    }
    EXPECT_EQ(runtime.playing(), 100);
    // 60 ms at a sixteenth of the pitch: under a second.
    for (int i = 0; i < 12; ++i) {
        runtime.render(0.1);
    }
    // This call also runs the update in which ended instances can be cleared away, so it has to
    // come before the instance count is read.
    EXPECT_EQ(runtime.playing(), 0);
    EXPECT_EQ(runtime.studio()->instanceCount(), 0);
}

// An event of thousands of layers is cut to what can be mixed in real time, with a
// log line.
TEST(SoundLoadTest, TheLayersOfAnEventAreCapped)
{
    testsupport::TempFolder folder;
    std::string layers;
    // The same name ten thousand times. No a.wav is written, because the cap is applied while the
    // bank is read, before any sound is looked for.
    for (int i = 0; i < 10000; ++i) {
        layers += "<string>a.wav</string>";
    }
    testsupport::writeFile(folder / "b.bank", audiotest::header() +
                                                  "<key>events</key><dict><key>event:/many</key>"
                                                  "<dict><key>layers</key><array>" +
                                                  layers + "</array></dict></dict></dict></plist>");
    soundrt::BankContents contents;
    testing::internal::CaptureStdout();
    ASSERT_EQ(soundrt::readBankFile(folder / "b.bank", contents), SOUNDRT_OK);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(contents.events.size(), 1u);
    EXPECT_EQ(contents.events[0].layers.size(), soundrt::kBankMaxLayers);
    // The log gives the number the bank asked for as well as the number kept, so whoever wrote the
    // bank can see what was cut.
    EXPECT_NE(log.find("has 10000 layers; the first " + std::to_string(soundrt::kBankMaxLayers) +
                       " are heard"),
              std::string::npos)
        << log;
}

// Sounds are brought to the mixing rate by a resampler that keeps the images of the
// original rate out: a 5 kHz tone at 22,050 Hz has its image near 17 kHz at least
// 40 dB below it (linear interpolation leaves it about 23 dB below), and the tone
// keeps its level and its length.
TEST(SoundLoadTest, ResamplingKeepsTheImageOfTheOldRateOut)
{
    for (int channels : {1, 2}) {
        Wave w;
        w.frequency = 5000;
        w.seconds = 0.5;
        w.channels = channels;
        soundrt::Clip clip;
        std::string reason;
        ASSERT_TRUE(soundrt::decodeWave(w.bytes(), clip, reason)) << reason;
        EXPECT_NEAR(double(clip.frames()), 0.5 * soundrt::kMixRate, 64);
        for (int channel = 0; channel < channels; ++channel) {
            // Frames 4000 to 12191 of about 22050, well away from both ends. The long stretch
            // separates the tone from its image clearly.
            const double tone = level(clip.samples, channels, channel, 5000, 4000, 8192);
            // Going from 22050 to 44100 Hz mirrors a 5000 Hz tone to 22050 - 5000 = 17050 Hz, so
            // that is where a weak filter would show.
            const double image = level(clip.samples, channels, channel, 22050 - 5000, 4000, 8192);
            EXPECT_NEAR(tone, -6.02, 0.5);
            // With the tone near -6 dB the image may reach -46 dB at most. The limit follows the
            // measured tone, so a small error in gain does not decide the result.
            EXPECT_LE(image, tone - 40) << "image at " << image << " dB, tone at " << tone;
        }
    }
}

} // namespace

namespace {

// Every hostile bank we know of, played as the game plays events: its parameters set
// across their range and beyond, placed, mixed, stopped with its fade. Every float
// sample is a number within full scale, and beside it the game's own tone goes on and
// must still be heard on the device's 16-bit output: one bad voice must not silence
// the game.
TEST(SoundLoadTest, EveryHostileBankMixesToFiniteSoundAndLeavesTheGameHeard)
{
    testsupport::TempFolder folder;
    Wave tone;
    tone.seconds = 2;
    testsupport::writeFile(folder / "tone.wav", tone.bytes());
    Wave wild;
    wild.tag = 3;
    wild.bits = 32;
    wild.floats = {0.25f,   std::numeric_limits<float>::quiet_NaN(),
                   5.0f,    -std::numeric_limits<float>::infinity(),
                   3.4e38f, -1e30f};
    testsupport::writeFile(folder / "wild.wav", wild.bytes());
    Wave loud;
    loud.bits = 8;
    loud.frequency = 2000;
    loud.seconds = 1;
    testsupport::writeFile(folder / "loud.wav", loud.bytes());
    testsupport::writeFile(folder / "broken.wav", "RIFF\x04\0\0\0WAVE");
    // Builds one entry of a parameters dictionary. The numbers are passed as text so that a value
    // such as 3.4e38 reaches the bank's parser exactly as written.
    auto parameter = [](const std::string& name, const std::string& effect, const char* minimum,
                        const char* maximum, const char* from, const char* to) {
        return "<key>" + name + "</key><dict><key>minimum</key><real>" + minimum +
               "</real><key>maximum</key><real>" + maximum + "</real><key>effect</key><string>" +
               effect + "</string><key>from</key><real>" + from + "</real><key>to</key><real>" +
               to + "</real></dict>";
    };
    std::string manyVolumes;
    // Bounding each value does not bound the product of many. Were every gain held to 4, say,
    // seventy multiplied together would be about 1.4e42, past the largest float.
    for (int i = 0; i < 70; ++i) {
        manyVolumes += parameter("V" + std::to_string(i), "volume", "0", "1", "1e30", "1e30");
    }
    std::string manyLayers;
    for (int i = 0; i < 300; ++i) {
        manyLayers += "<string>loud.wav</string>";
    }
    const std::string sound = "<key>sound</key><string>wild.wav</string><key>loop</key><true/>";
    const std::vector<std::pair<std::string, std::string>> hostile = {
        {"/pitch/huge", sound + "<key>pitch</key><real>3.4e38</real>"},
        {"/pitch/tiny", sound + "<key>pitch</key><real>1e-30</real>"},
        {"/pitch/parameters", sound + "<key>parameters</key><dict>" +
                                  parameter("A", "pitch", "0", "1", "1e30", "1e30") +
                                  parameter("B", "pitch", "0", "1", "1e-30", "1e30") + "</dict>"},
        {"/range/widest", sound + "<key>parameters</key><dict>" +
                              parameter("R", "volume", "-3.4e38", "3.4e38", "0", "1") +
                              parameter("S", "crossfade", "3.4e38", "-3.4e38", "0", "1") +
                              "</dict>"},
        {"/volume/huge", sound + "<key>volume</key><real>1e30</real>"},
        {"/volume/parameters", sound +
                                   "<key>volume</key><real>1e30</real><key>parameters</key>"
                                   "<dict>" +
                                   manyVolumes + "</dict>"},
        {"/distance/far", sound +
                              "<key>distance</key><dict><key>model</key><string>inverse</string>"
                              "<key>minimum</key><real>3.4e38</real><key>maximum</key>"
                              "<real>3.4e38</real></dict>"},
        {"/distance/near", sound +
                               "<key>distance</key><dict><key>model</key><string>linear</string>"
                               "<key>minimum</key><real>-1e30</real><key>maximum</key>"
                               "<real>1e-30</real></dict>"},
        {"/fade/endless", sound + "<key>fadeOut</key><real>1e30</real>"},
        {"/layers/broken", "<key>layers</key><array><string>broken.wav</string><string>loud.wav"
                           "</string><string>broken.wav</string></array><key>loop</key><true/>"
                           "<key>parameters</key><dict>" +
                               parameter("X", "crossfade", "0", "1", "0", "1") + "</dict>"},
        {"/layers/many", "<key>layers</key><array>" + manyLayers +
                             "</array><key>loop</key><true/>"
                             "<key>volume</key><real>1e30</real>"},
    };
    // A copy with the game's tone added, so the loop below can go through the hostile events
    // alone.
    std::vector<std::pair<std::string, std::string>> events = hostile;
    events.push_back({"/game/tone", "<key>sound</key><string>tone.wav</string><key>loop</key>"
                                    "<true/>"});
    Runtime runtime;
    testing::internal::CaptureStdout();
    runtime.load(folder.path(), events);
    testing::internal::GetCapturedStdout();
    const float inf = std::numeric_limits<float>::infinity();
    for (const auto& bank : hostile) {
        // Each event is played afresh for either kind of output. The float run checks single
        // samples; the 16-bit run can only check that something is heard, as an integer cannot be
        // NaN.
        for (bool sixteen : {false, true}) {
            soundrt::Studio::EventInstance* game = runtime.start("/game/tone");
            game->setVolume(0.5f);
            // Not started yet, so that its place is set before the first sample is mixed.
            soundrt::Studio::EventInstance* instance = runtime.start(bank.first, false);
            SOUNDRT_3D_ATTRIBUTES at = {{3, 0, 1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}};
            instance->set3DAttributes(&at);
            instance->start();
            bool finite = true;
            double heard = 0;
            // The first three are positions within the parameter's range: its start, middle and
            // end. The other three are handed over as they are, far outside it.
            for (float value : {0.0f, 0.5f, 1.0f, -inf, inf, 3.4e38f}) {
                // Names from all the hostile events together; those the event does not have are
                // skipped. V0 and V69 are the first and the last of the seventy volumes.
                for (const char* name : {"A", "B", "R", "S", "V0", "V69", "X"}) {
                    soundrt::Studio::ParameterInstance* p = nullptr;
                    if (instance->getParameter(name, &p) == SOUNDRT_OK) {
                        SOUNDRT_STUDIO_PARAMETER_DESCRIPTION d;
                        p->getDescription(&d);
                        // Scaled with the limits the runtime reports, not the ones written in the
                        // bank, which may have been corrected at load.
                        p->setValue(value >= 0.0f && value <= 1.0f
                                        ? d.minimum + value * (d.maximum - d.minimum)
                                        : value);
                    }
                }
                if (sixteen) {
                    for (std::int16_t s : runtime.render16(0.05)) {
                        heard += double(s) * s;
                    }
                } else {
                    for (float s : runtime.render(0.05)) {
                        finite = finite && std::isfinite(s) && std::fabs(s) <= 1.0f;
                        // Bad samples are left out of the sum so that it stays a number. They
                        // already show in finite, and the two checks then fail for separate
                        // reasons.
                        heard += std::isfinite(s) ? double(s) * s : 0.0;
                    }
                }
            }
            instance->stop(SOUNDRT_STUDIO_STOP_ALLOWFADEOUT);
            if (!sixteen) {
                // Mixes part of the fade too, since the gain changes there in a way the steady
                // sound does not show.
                for (float s : runtime.render(0.05)) {
                    finite = finite && std::isfinite(s) && std::fabs(s) <= 1.0f;
                }
            }
            EXPECT_TRUE(finite) << bank.first << ": a sample not a number or past full scale";
            EXPECT_GT(heard, 1.0) << bank.first << (sixteen ? " on 16 bits" : " in float");
            // Cuts off a fade that may still be running, as it can for /fade/endless. Otherwise
            // the event would sound on into the next round.
            instance->stop(SOUNDRT_STUDIO_STOP_IMMEDIATE);
            instance->release();
            game->stop(SOUNDRT_STUDIO_STOP_IMMEDIATE);
            game->release();
            // A short render and an update let the runtime finish with both instances, so each
            // round begins without voices left from the one before.
            runtime.render(0.01);
            runtime.playing();
        }
    }
}

} // namespace

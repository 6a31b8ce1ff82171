#pragma once

// Tiny banks and WAV files made by the tests, and an application object that
// loads them from a temporary resource folder.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/audio/QZAudioSystem.h"
#include "app/audio/soundrt/SoundStudio.h"
#include "app/audio/soundrt/SoundWave.h"
#include "app/startup/application.h"
#include "engine/files/SGFileUtils.h"
#include "engine/files/SGUserDefault.h"
#include "support/platform_test_support.h"

namespace audiotest {

// A mono 16-bit WAV of the given length: a sawtooth, or a sine of the
// frequency (Hz) at half the full scale.
inline std::string wav(unsigned int milliseconds, double frequency = 0)
{
    const std::uint32_t rate = 22050;
    const std::uint32_t frames = rate * milliseconds / 1000;
    std::string bytes;
    auto u32 = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&bytes](std::uint16_t v) {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char(v >> 8));
    };
    bytes += "RIFF";
    u32(36 + frames * 2);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    bytes += "data";
    u32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double sine = 16384.0 * std::sin(6.283185307179586 * frequency * i / rate);
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(frequency > 0 ? sine : (i % 50) * 200.0 - 5000)));
    }
    return bytes;
}

struct Event
{
    std::string path; // "/General/click"
    std::string bus;  // "/bruitage"
    unsigned int milliseconds;
    bool loop;
    std::string parameters;            // property-list text of the "parameters" dictionary body
    double frequency = 0;              // a sine of that frequency instead of the sawtooth
    std::string extra = std::string(); // more keys of the event, property-list text
    double secondFrequency = 0;        // a second layer, a sine of that frequency
};

inline std::string header()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>format</key><string>pibo-bank</string><key>version</key><integer>1</integer>";
}

// Writes "Master Bank.bank" and its strings bank, and one WAV per event.
inline void writeBanks(const std::string& folder, const std::vector<Event>& events,
                       const std::vector<std::string>& buses)
{
    std::string bank = header() + "<key>buses</key><array>";
    std::string strings = header() + "<key>strings</key><array>";
    for (const std::string& bus : buses) {
        bank += "<string>bus:" + bus + "</string>";
        strings += "<string>bus:" + bus + "</string>";
    }
    bank += "</array><key>events</key><dict>";
    for (const Event& e : events) {
        std::string file = "audio" + e.path + ".wav";
        testsupport::writeFile(folder + "/" + file, wav(e.milliseconds, e.frequency));
        bank +=
            "<key>event:" + e.path + "</key><dict><key>bus</key><string>bus:" + e.bus + "</string>";
        if (e.secondFrequency > 0) {
            const std::string second = "audio" + e.path + "_2.wav";
            testsupport::writeFile(folder + "/" + second, wav(e.milliseconds, e.secondFrequency));
            bank += "<key>layers</key><array><string>" + file + "</string><string>" + second +
                    "</string></array>";
        } else {
            bank += "<key>sound</key><string>" + file + "</string>";
        }
        bank += std::string("<key>loop</key>") + (e.loop ? "<true/>" : "<false/>") + e.extra;
        if (!e.parameters.empty()) {
            bank += "<key>parameters</key><dict>" + e.parameters + "</dict>";
        }
        bank += "</dict>";
        strings += "<string>event:" + e.path + "</string>";
    }
    bank += "</dict></dict></plist>\n";
    strings += "</array></dict></plist>\n";
    testsupport::writeFile(folder + "/Master Bank.bank", bank);
    testsupport::writeFile(folder + "/Master Bank.bank.strings", strings);
}

inline std::vector<std::string> gameBuses()
{
    return {"/bruitage", "/Reverb", "/background"};
}

// The events the audio node names, short effects and long music.
inline std::vector<Event> gameEvents()
{
    std::vector<Event> events;
    for (const char* name : {"molecule", "endword", "respawn", "click", "atomcompt", "badgelose",
                             "badgwin1", "badgwin2", "badgwin3", "highscore"}) {
        events.push_back({std::string("/General/") + name, "/bruitage", 60, false, ""});
    }
    events.push_back({"/General/atoms", "/bruitage", 60, false,
                      "<key>Atompitch</key><dict><key>minimum</key><real>-2</real>"
                      "<key>maximum</key><real>6</real></dict>"});
    for (const char* name : {"Pibo_run", "Pibo_jump", "Pibo_2jump", "Pibo_atterisage",
                             "Pibo_jetpackfly", "Pibo_Apparition"}) {
        events.push_back({std::string("/Pibo/") + name, "/bruitage", 3000, true, ""});
    }
    for (const char* name : {"Background_story", "Background_home", "Background_win",
                             "Background_end", "Background_final"}) {
        events.push_back({std::string("/Music/") + name, "/background", 3000, true, ""});
    }
    events.push_back({"/Sprites/fan", "/Reverb", 3000, true,
                      "<key>Volume</key><dict><key>minimum</key><real>0</real>"
                      "<key>maximum</key><real>10</real></dict>"});
    return events;
}

// An application object over banks in a temporary folder, with its own store.
class Application
{
public:
    explicit Application(bool withBanks = true, const std::vector<Event>& more = {})
    {
        sg::SGUserDefault::purgeSharedUserDefault();
        if (withBanks) {
            std::vector<Event> events = gameEvents();
            events.insert(events.end(), more.begin(), more.end());
            writeBanks(m_root.path(), events, gameBuses());
        }
        sg::SGFileUtils::sharedFileUtils()->setSearchPaths({m_root.path()});
        pibo::application::environment where;
        where.deviceModel = [] { return std::string(); };
        where.resourceRoot = m_root.path() + "/";
        m_application = std::make_unique<pibo::application>(where);
    }
    ~Application()
    {
        m_application.reset();
        sg::SGUserDefault::purgeSharedUserDefault();
    }
    pibo::application& operator*() { return *m_application; }
    pibo::application* operator->() { return m_application.get(); }
    const testsupport::TempFolder& root() const { return m_root; }

private:
    testsupport::TempHome m_home;
    testsupport::TempFolder m_root;
    std::unique_ptr<pibo::application> m_application;
};

inline int playing(quenza::QZAudioSystem& system)
{
    system.update();
    std::ostringstream text;
    quenza::QZAudioSystem::writeStatistics(text, system);
    const std::string s = text.str();
    const std::string::size_type at = s.find("playing: ");
    return at == std::string::npos ? -1 : std::stoi(s.substr(at + 9));
}

// A studio system over a bank of the events, mixing on demand unless told otherwise.
class Rig
{
public:
    explicit Rig(const std::vector<Event>& events,
                 SOUNDRT_OUTPUTTYPE output = SOUNDRT_OUTPUTTYPE_NOSOUND_NRT, int channels = 64)
    {
        writeBanks(m_folder.path(), events, gameBuses());
        soundrt::System::setDefaultOutput(output);
        soundrt::Studio::System::create(&studio);
        studio->getLowLevelSystem(&low);
        studio->initialize(channels, 0, 0, nullptr);
        soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_AUTODETECT);
        soundrt::Studio::Bank* bank = nullptr;
        EXPECT_EQ(studio->loadBankFile((m_folder.path() + "/Master Bank.bank").c_str(), 0, &bank),
                  SOUNDRT_OK);
    }
    ~Rig() { studio->release(); }

    soundrt::Studio::EventDescription* description(const std::string& path)
    {
        const SOUNDRT_GUID id = soundrt::Studio::System::idOf("event:" + path);
        soundrt::Studio::EventDescription* found = nullptr;
        EXPECT_EQ(studio->getEvent(&id, SOUNDRT_STUDIO_LOAD_BEGIN_NOW, &found), SOUNDRT_OK);
        return found;
    }
    soundrt::Studio::EventInstance* instance(const std::string& path)
    {
        soundrt::Studio::EventInstance* made = nullptr;
        if (soundrt::Studio::EventDescription* found = description(path)) {
            found->createInstance(&made);
        }
        return made;
    }
    soundrt::Studio::EventInstance* play(const std::string& path, float volume = 1.0f)
    {
        soundrt::Studio::EventInstance* made = instance(path);
        made->setVolume(volume);
        made->start();
        return made;
    }
    soundrt::Studio::MixerStrip* bus(const std::string& path)
    {
        const SOUNDRT_GUID id = soundrt::Studio::System::idOf("bus:" + path);
        soundrt::Studio::MixerStrip* strip = nullptr;
        studio->getMixerStrip(&id, SOUNDRT_STUDIO_LOAD_BEGIN_NOW, &strip);
        return strip;
    }
    // Interleaved stereo, in renders of 512 frames (or those given) as a device would ask.
    std::vector<float> render(double seconds, int frames = 512)
    {
        std::vector<float> out;
        std::vector<float> block(2 * size_t(frames));
        for (int done = 0, total = int(seconds * soundrt::kMixRate); done < total;) {
            const int n = std::min(frames, total - done);
            EXPECT_EQ(low->render(block.data(), n), SOUNDRT_OK);
            out.insert(out.end(), block.begin(), block.begin() + 2 * n);
            done += n;
        }
        return out;
    }
    std::vector<std::int16_t> render16(double seconds)
    {
        std::vector<std::int16_t> out(2 * size_t(seconds * soundrt::kMixRate));
        low->mixer().render(out.data(), int(out.size() / 2));
        return out;
    }

    soundrt::Studio::System* studio = nullptr;
    soundrt::System* low = nullptr;

private:
    testsupport::TempFolder m_folder;
};

// A looping (unless told otherwise) sine event on the effects bus.
inline Event sine(const std::string& path, double frequency, unsigned int milliseconds = 2000,
                  bool loop = true, const std::string& parameters = "",
                  const std::string& extra = "")
{
    Event e{path, "/bruitage", milliseconds, loop, parameters};
    e.frequency = frequency;
    e.extra = extra;
    return e;
}

// A clip whose samples take exactly their room, so that AddressSanitizer sees a read
// past its end: channels samples a frame, sample(frame, channel) each.
inline std::shared_ptr<soundrt::Clip> exactClip(size_t frames, int channels,
                                                const std::function<float(size_t, int)>& sample)
{
    auto clip = std::make_shared<soundrt::Clip>();
    clip->channels = channels;
    clip->samples = std::vector<float>(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            clip->samples[i * size_t(channels) + size_t(c)] = sample(i, c);
        }
    }
    return clip;
}

// A mono sine of the amplitude and frequency (Hz at the mix rate), frames long.
inline std::shared_ptr<soundrt::Clip> sineClip(double amplitude, double hz, size_t frames)
{
    return exactClip(frames, 1, [=](size_t i, int) {
        return float(amplitude * std::sin(2 * M_PI * hz * double(i) / soundrt::kMixRate));
    });
}

// The power of one frequency in a channel of the stereo samples (Goertzel).
inline double power(const std::vector<float>& stereo, double frequency, int channel = 0,
                    size_t from = 0)
{
    const double w = 2 * M_PI * frequency / soundrt::kMixRate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    size_t n = 0;
    for (size_t i = 2 * from + size_t(channel); i < stereo.size(); i += 2, ++n) {
        const double s0 = stereo[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return n > 0 ? (s1 * s1 + s2 * s2 - c * s1 * s2) / (double(n) * n) : 0.0;
}

// The largest step between neighbouring samples of a channel of interleaved stereo,
// over the frames [from, to): a click shows as a step far beyond the sound's own.
inline float steepest(const std::vector<float>& stereo, size_t from = 0, size_t to = SIZE_MAX,
                      int channel = 0)
{
    float step = 0.0f;
    const size_t end = std::min(to, stereo.size() / 2);
    for (size_t i = std::max<size_t>(from, 1); i < end; ++i) {
        step = std::max(step, std::fabs(stereo[2 * i + size_t(channel)] -
                                        stereo[2 * (i - 1) + size_t(channel)]));
    }
    return step;
}

} // namespace audiotest

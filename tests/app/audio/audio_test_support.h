#pragma once

// Tiny banks and WAV files made by the tests, and an application object that
// loads them from a temporary resource folder.
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/audio/QZAudioSystem.h"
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
        for (int i = 0; i < 4; ++i) bytes.push_back(char((v >> (8 * i)) & 0xFF));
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
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(
            frequency > 0 ? sine : (i % 50) * 200.0 - 5000)));
    }
    return bytes;
}

struct Event
{
    std::string path;        // "/General/click"
    std::string bus;         // "/bruitage"
    unsigned int milliseconds;
    bool loop;
    std::string parameters;  // property-list text of the "parameters" dictionary body
    double frequency = 0;    // a sine of that frequency instead of the sawtooth
    std::string extra = std::string(); // more keys of the event, property-list text
    double secondFrequency = 0; // a second layer, a sine of that frequency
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
        bank += "<key>event:" + e.path + "</key><dict><key>bus</key><string>bus:" + e.bus +
                "</string>";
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

} // namespace audiotest

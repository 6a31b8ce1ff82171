// Synthesises the game's sounds and writes them with the two master banks:
//
//   make-sounds OUTPUT_FOLDER
//
// writes OUTPUT_FOLDER/"Master Bank.bank", OUTPUT_FOLDER/"Master Bank.bank.strings"
// and one 16-bit mono WAV per event under OUTPUT_FOLDER/audio/. Every sound is
// made from plain waveforms and a fixed-seed noise source, so each run writes
// the same bytes.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const int kRate = 22050;
const double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

struct Noise
{
    std::uint32_t state = 0x1234567u;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

Samples silence(double seconds)
{
    return Samples(static_cast<size_t>(seconds * kRate), 0.0);
}

// A tone whose frequency glides from f0 to f1, with a short attack, an
// exponential decay and a release as short as the attack: a tone cut off where
// its decay has got to would click, at its end and at the end of its sound.
void tone(Samples& out, double at, double seconds, double f0, double f1, double gain,
          double decay, bool square = false)
{
    const size_t begin = static_cast<size_t>(at * kRate);
    const size_t count = static_cast<size_t>(seconds * kRate);
    const double edge = 0.005;
    double phase = 0.0;
    for (size_t i = 0; i < count && begin + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = f0 + (f1 - f0) * t / seconds;
        phase += 2.0 * kPi * f / kRate;
        const double attack = std::fmin(1.0, t / edge);
        const double release = std::fmin(1.0, static_cast<double>(count - 1 - i) / (edge * kRate));
        const double envelope = attack * release * std::exp(-decay * t);
        double wave = std::sin(phase);
        if (square) {
            wave = wave >= 0 ? 0.6 : -0.6;
        }
        out[begin + i] += gain * envelope * wave;
    }
}

void noise(Samples& out, double at, double seconds, double gain, double decay, double smooth,
           Noise& source)
{
    const size_t begin = static_cast<size_t>(at * kRate);
    const size_t count = static_cast<size_t>(seconds * kRate);
    double low = 0.0;
    for (size_t i = 0; i < count && begin + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        low += (source.next() - low) * smooth;
        out[begin + i] += gain * std::exp(-decay * t) * low;
    }
}

double note(int semitonesFromA4)
{
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A looping tune: a chord progression with a plucked arpeggio over a bass. Every note
// has ended by the end of the loop, so that the loop goes round from silence to silence.
Samples music(const std::vector<int>& chords, double beat, double gain)
{
    const int stepsPerChord = 8;
    const double loop = beat * stepsPerChord * static_cast<double>(chords.size());
    Samples out = silence(loop);
    for (size_t c = 0; c < chords.size(); ++c) {
        const double chordAt = beat * stepsPerChord * static_cast<double>(c);
        tone(out, chordAt, beat * stepsPerChord, note(chords[c] - 24), note(chords[c] - 24),
             gain * 0.5, 1.0);
        const int arpeggio[] = {0, 4, 7, 12, 7, 4, 0, 7};
        for (int s = 0; s < stepsPerChord; ++s) {
            const double f = note(chords[c] + arpeggio[s]);
            const double at = chordAt + beat * s;
            tone(out, at, std::fmin(beat * 1.5, loop - at), f, f, gain * 0.35, 6.0);
        }
    }
    return out;
}

// A stage's tune: the looping tune over a soft tick on every beat and a lead line that
// climbs through each chord, so each stage's music is heard as its own.
Samples stageMusic(const std::vector<int>& chords, double beat, double gain, int lead)
{
    Samples out = music(chords, beat, gain);
    Noise ticks;
    const size_t beats = out.size() / static_cast<size_t>(beat * kRate);
    for (size_t b = 0; b < beats; ++b) {
        noise(out, beat * static_cast<double>(b), 0.05, gain * (b % 4 == 0 ? 0.35 : 0.15), 60,
              0.5, ticks);
    }
    const int melody[] = {0, 2, 4, 7, 9, 7, 4, 2};
    for (size_t c = 0; c < chords.size(); ++c) {
        for (int s = 0; s < 4; ++s) {
            const double at = beat * 8 * static_cast<double>(c) + beat * 2 * s;
            const double f = note(chords[c] + 12 + lead + melody[(c * 4 + s) % 8]);
            tone(out, at, beat * 2, f, f, gain * 0.2, 3.0, s % 2 == 1);
        }
    }
    return out;
}

struct Event
{
    Event(const char* path, const char* bus, bool loop, const char* parameters,
          std::function<Samples()> make, const char* extra = nullptr,
          std::function<Samples()> fast = nullptr)
        : path(path), bus(bus), loop(loop), parameters(parameters), make(std::move(make)),
          extra(extra), fast(std::move(fast))
    {
    }
    const char* path; // without "event:"
    const char* bus;  // without "bus:"
    bool loop;
    const char* parameters; // property-list text, or null
    std::function<Samples()> make;
    const char* extra;             // more keys of the event, property-list text, or null
    std::function<Samples()> fast; // a second layer, heard as the "Speed" rises
};

// How far the level's positioned sounds carry: the game lets them go at 15 m.
const char* kCarries = "<key>distance</key><dict><key>model</key><string>linear</string>"
                       "<key>minimum</key><real>2</real><key>maximum</key><real>15</real></dict>";

const char* kMusicFade = "<key>fadeOut</key><real>1</real>";

// The levels: every tune peaks at about a third of full scale and every effect at about
// half, a jump's level (sounds of overlapping tones, like the molecule's and the badges',
// softer, so that their sum does), and an atom, the commonest, a little below. An effect
// over the music then stays clear of full scale, and even two together hardly reach it:
// the master limiter is left for the unforeseen. A jump stands well above the music.
std::vector<Event> events()
{
    // Each atom of a level a little higher, the last an octave above the first.
    const char* pitch = "<key>Atompitch</key><dict><key>minimum</key><real>0</real>"
                        "<key>maximum</key><real>1</real><key>effect</key><string>pitch</string>"
                        "<key>from</key><real>1</real><key>to</key><real>2</real></dict>";
    return {
        {"/Music/Background_story", "/background", true, nullptr,
         [] { return music({0, -4, 3, -2}, 0.25, 0.35); }, kMusicFade},
        {"/Music/Background_home", "/background", true, nullptr,
         [] { return music({0, 5, 7, 5}, 0.2, 0.35); }, kMusicFade},
        {"/Music/Background_win", "/background", true, nullptr,
         [] { return music({3, 8, 10, 15}, 0.15, 0.35); }, kMusicFade},
        {"/Music/Background_end", "/background", true, nullptr,
         [] { return music({-5, 0, -7, -2}, 0.3, 0.315); }, kMusicFade},
        {"/Music/Background_final", "/background", true, nullptr,
         [] { return music({0, 7, 3, 10}, 0.22, 0.35); }, kMusicFade},
        // The stages' own music, one tune each.
        {"/Music/Background_stage1", "/background", true, nullptr,
         [] { return stageMusic({0, 5, 7, 0}, 0.2, 0.315, 0); }, kMusicFade},
        {"/Music/Background_stage2", "/background", true, nullptr,
         [] { return stageMusic({2, 7, 9, 5}, 0.18, 0.315, 2); }, kMusicFade},
        {"/Music/Background_stage3", "/background", true, nullptr,
         [] { return stageMusic({-3, 2, -5, 0}, 0.22, 0.315, -2); }, kMusicFade},
        {"/Music/Background_stage4", "/background", true, nullptr,
         [] { return stageMusic({0, 8, 3, 10}, 0.16, 0.315, 5); }, kMusicFade},
        {"/General/molecule", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.45);
             tone(s, 0.0, 0.15, note(12), note(12), 0.35, 8);
             tone(s, 0.1, 0.15, note(16), note(16), 0.35, 8);
             tone(s, 0.2, 0.25, note(19), note(24), 0.35, 6);
             return s;
         }},
        {"/General/atoms", "/bruitage", false, pitch,
         [] {
             Samples s = silence(0.2);
             tone(s, 0.0, 0.2, note(19), note(26), 0.42, 14);
             return s;
         }},
        // The checkpoints' two sounds (the goal's, any other's). A checkpoint plays its sound
        // once for each solid fixture of the hero that begins touching it, and the hero's
        // body and foot touch together: each is made at half the other effects' level, so a
        // touch sounds as loud as they do.
        {"/General/endword", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(1.0);
             const int steps[] = {0, 4, 7, 12};
             for (int i = 0; i < 4; ++i) {
                 tone(s, 0.15 * i, 0.5, note(steps[i]), note(steps[i]), 0.2, 4, true);
             }
             return s;
         }},
        {"/General/respawn", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.5);
             tone(s, 0.0, 0.5, note(-12), note(7), 0.25, 4);
             return s;
         }},
        {"/General/click", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.06);
             Noise n;
             noise(s, 0.0, 0.06, 0.6, 80, 0.6, n);
             tone(s, 0.0, 0.05, 1800, 1200, 0.3, 60);
             return s;
         }},
        {"/General/atomcompt", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.08);
             tone(s, 0.0, 0.08, note(24), note(24), 0.4, 40, true);
             return s;
         }},
        {"/General/badgelose", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.8);
             tone(s, 0.0, 0.4, note(0), note(-3), 0.38, 3);
             tone(s, 0.35, 0.45, note(-4), note(-9), 0.38, 3);
             return s;
         }},
        {"/General/badgwin1", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.4);
             tone(s, 0.0, 0.4, note(12), note(12), 0.5, 6);
             return s;
         }},
        {"/General/badgwin2", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.5);
             tone(s, 0.0, 0.3, note(12), note(12), 0.34, 6);
             tone(s, 0.12, 0.38, note(16), note(16), 0.34, 6);
             return s;
         }},
        {"/General/badgwin3", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.6);
             tone(s, 0.0, 0.3, note(12), note(12), 0.29, 6);
             tone(s, 0.12, 0.38, note(16), note(16), 0.29, 6);
             tone(s, 0.24, 0.36, note(19), note(19), 0.29, 6);
             return s;
         }},
        {"/General/highscore", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(1.2);
             const int steps[] = {0, 4, 7, 12, 16, 19, 24};
             for (int i = 0; i < 7; ++i) {
                 tone(s, 0.1 * i, 0.5, note(steps[i]), note(steps[i]), 0.35, 5, true);
             }
             return s;
         }},
        {"/Pibo/Pibo_run", "/bruitage", true, nullptr,
         [] {
             Samples s = silence(0.5);
             Noise n;
             noise(s, 0.0, 0.08, 0.5, 50, 0.2, n);
             noise(s, 0.25, 0.08, 0.5, 50, 0.2, n);
             return s;
         }},
        {"/Pibo/Pibo_jump", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.25);
             tone(s, 0.0, 0.25, note(-5), note(9), 0.5, 8);
             return s;
         }},
        {"/Pibo/Pibo_2jump", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.3);
             tone(s, 0.0, 0.15, note(2), note(14), 0.37, 8);
             tone(s, 0.12, 0.18, note(9), note(21), 0.37, 8);
             return s;
         }},
        {"/Pibo/Pibo_atterisage", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.2);
             Noise n;
             noise(s, 0.0, 0.2, 0.63, 25, 0.08, n);
             tone(s, 0.0, 0.15, 90, 50, 0.45, 20);
             return s;
         }},
        {"/Pibo/Pibo_jetpackfly", "/bruitage", true, nullptr,
         [] {
             Samples s = silence(1.0);
             Noise n;
             noise(s, 0.0, 1.0, 0.4, 0, 0.15, n);
             return s;
         }},
        {"/Pibo/Pibo_Apparition", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.7);
             for (int i = 0; i < 6; ++i) {
                 tone(s, 0.08 * i, 0.3, note(12 + 2 * i), note(14 + 2 * i), 0.28, 7);
             }
             return s;
         }},
        // The sounds the levels' objects name.
        {"/Level/hit", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.35);
             Noise n;
             noise(s, 0.0, 0.3, 0.52, 12, 0.3, n);
             tone(s, 0.0, 0.3, 220, 60, 0.375, 10, true);
             return s;
         }},
        {"/Level/spikes", "/Reverb", true, nullptr,
         [] {
             Samples s = silence(1.0);
             for (int i = 0; i < 4; ++i) {
                 tone(s, 0.25 * i, 0.1, 2400, 2200, 0.08, 40);
             }
             return s;
         }, kCarries},
        {"/Level/jetpack_on", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.5);
             Noise n;
             noise(s, 0.0, 0.5, 0.39, 4, 0.25, n);
             tone(s, 0.0, 0.4, note(-12), note(0), 0.31, 5);
             return s;
         }},
        {"/Level/jetpack_off", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.5);
             Noise n;
             noise(s, 0.0, 0.4, 0.34, 8, 0.25, n);
             tone(s, 0.0, 0.4, note(0), note(-12), 0.34, 5);
             return s;
         }},
        {"/Level/piston_in", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.4);
             Noise n;
             noise(s, 0.0, 0.35, 0.5, 10, 0.05, n);
             tone(s, 0.0, 0.35, 110, 160, 0.4, 6, true);
             return s;
         }},
        {"/Level/piston_out", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.4);
             Noise n;
             noise(s, 0.0, 0.35, 0.5, 10, 0.05, n);
             tone(s, 0.0, 0.35, 160, 110, 0.4, 6, true);
             return s;
         }},
        // The fan: louder with "Volume", and from a slow hum to a fast whirr with "Speed".
        {"/Level/fan", "/Reverb", true,
         "<key>Volume</key><dict><key>minimum</key><real>0</real><key>maximum</key><real>10</real>"
         "<key>effect</key><string>volume</string><key>from</key><real>0.2</real>"
         "<key>to</key><real>1</real></dict>"
         "<key>Speed</key><dict><key>minimum</key><real>0</real><key>maximum</key><real>10</real>"
         "<key>effect</key><string>crossfade</string></dict>",
         [] {
             Samples s = silence(1.0);
             Noise n;
             noise(s, 0.0, 1.0, 0.3, 0, 0.05, n);
             for (int i = 0; i < 4; ++i) {
                 tone(s, 0.25 * i, 0.2, 110, 110, 0.25, 15);
             }
             return s;
         },
         kCarries,
         [] {
             Samples s = silence(1.0);
             Noise n;
             noise(s, 0.0, 1.0, 0.35, 0, 0.2, n);
             for (int i = 0; i < 16; ++i) {
                 tone(s, 0.0625 * i, 0.05, 220, 220, 0.2, 40);
             }
             return s;
         }},
        {"/Level/whoosh", "/bruitage", false, nullptr,
         [] {
             Samples s = silence(0.6);
             Noise n;
             noise(s, 0.0, 0.6, 0.6, 5, 0.12, n);
             return s;
         }},
        {"/Level/wind", "/Reverb", true, nullptr,
         [] {
             Samples s = silence(2.0);
             Noise n;
             noise(s, 0.0, 2.0, 0.5, 0, 0.02, n);
             return s;
         }, "<key>fadeOut</key><real>0.4</real>"},
    };
}

void put16(std::string& out, unsigned int v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, unsigned int v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::string wav(const Samples& samples)
{
    std::string out = "RIFF";
    const unsigned int data = static_cast<unsigned int>(samples.size() * 2);
    put32(out, 36 + data);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, data);
    for (double v : samples) {
        const double clipped = v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v);
        put16(out, static_cast<unsigned int>(static_cast<std::int16_t>(std::lround(clipped * 32000))) &
                       0xFFFF);
    }
    return out;
}

bool makeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

bool write(const std::string& path, const std::string& bytes)
{
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && !makeFolders(path.substr(0, slash))) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<plist version=\"1.0\">\n<dict>\n"
                      "  <key>format</key><string>pibo-bank</string>\n"
                      "  <key>version</key><integer>1</integer>\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sounds OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const char* buses[] = {"/bruitage", "/Reverb", "/background"};
    std::string bank = kHeader;
    std::string strings = kHeader;
    bank += "  <key>buses</key>\n  <array>\n";
    strings += "  <key>strings</key>\n  <array>\n";
    for (const char* bus : buses) {
        bank += std::string("    <string>bus:") + bus + "</string>\n";
        strings += std::string("    <string>bus:") + bus + "</string>\n";
    }
    bank += "  </array>\n  <key>events</key>\n  <dict>\n";
    for (const Event& event : events()) {
        const std::string file = std::string("audio") + event.path + ".wav";
        const std::string fast = std::string("audio") + event.path + "_fast.wav";
        if (!write(folder + "/" + file, wav(event.make())) ||
            (event.fast && !write(folder + "/" + fast, wav(event.fast())))) {
            std::fprintf(stderr, "make-sounds: cannot write %s/%s\n", folder.c_str(), file.c_str());
            return 1;
        }
        bank += std::string("    <key>event:") + event.path + "</key>\n    <dict>\n" +
                "      <key>bus</key><string>bus:" + event.bus + "</string>\n";
        if (event.fast) {
            bank += "      <key>layers</key><array><string>" + file + "</string><string>" + fast +
                    "</string></array>\n";
        } else {
            bank += "      <key>sound</key><string>" + file + "</string>\n";
        }
        bank += std::string("      <key>loop</key>") + (event.loop ? "<true/>" : "<false/>") + "\n";
        if (event.extra != nullptr) {
            bank += std::string("      ") + event.extra + "\n";
        }
        if (event.parameters != nullptr) {
            bank += std::string("      <key>parameters</key><dict>") + event.parameters +
                    "</dict>\n";
        }
        bank += "    </dict>\n";
        strings += std::string("    <string>event:") + event.path + "</string>\n";
    }
    bank += "  </dict>\n</dict>\n</plist>\n";
    strings += "  </array>\n</dict>\n</plist>\n";
    if (!write(folder + "/Master Bank.bank", bank) ||
        !write(folder + "/Master Bank.bank.strings", strings)) {
        std::fprintf(stderr, "make-sounds: cannot write the banks in %s\n", folder.c_str());
        return 1;
    }
    return 0;
}

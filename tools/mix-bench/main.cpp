// The mixing cost of one game frame (1/60 s of sound) with 32 playing instances:
//
//   mix-bench [--frames N]
//
// once with every instance placed (panned and attenuated, moving each frame) and
// pitched (changing each frame), once with neither, and prints the milliseconds a frame
// takes, the share of one core that is at 60 frames a second, and the ratio of the two.
// The mix runs on demand on this thread, as the device's callback would run it.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/audio/soundrt/SoundStudio.h"

namespace {

const int kInstances = 32;
const int kFramePart = soundrt::kMixRate / 60;

void put(std::string& out, unsigned int v, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// A second of a 22,050 Hz mono tone, as the game's sounds are.
std::string tone()
{
    const unsigned int frames = 22050;
    std::string out = "RIFF";
    put(out, 36 + frames * 2, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    put(out, 22050, 4);
    put(out, 44100, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out += "data";
    put(out, frames * 2, 4);
    for (unsigned int i = 0; i < frames; ++i) {
        put(out, static_cast<unsigned int>(static_cast<short>(8000 * std::sin(i * 0.125))), 2);
    }
    return out;
}

// Milliseconds a frame, over the frames.
double run(soundrt::Studio::System* studio, soundrt::System* low, bool placedAndPitched,
           int frames)
{
    SOUNDRT_GUID id = soundrt::Studio::System::idOf("event:/Bench/tone");
    soundrt::Studio::EventDescription* description = nullptr;
    studio->getEvent(&id, SOUNDRT_STUDIO_LOAD_BEGIN_NOW, &description);
    std::vector<soundrt::Studio::EventInstance*> instances;
    for (int i = 0; i < kInstances; ++i) {
        soundrt::Studio::EventInstance* instance = nullptr;
        description->createInstance(&instance);
        instance->setVolume(0.03f);
        instance->start();
        instances.push_back(instance);
    }
    std::vector<float> out(2 * kFramePart);
    double total = 0;
    for (int frame = -30; frame < frames; ++frame) {
        const auto begin = std::chrono::steady_clock::now();
        if (placedAndPitched) {
            for (int i = 0; i < kInstances; ++i) {
                SOUNDRT_3D_ATTRIBUTES at = {};
                at.position = {std::sin(frame * 0.01f + i) * 10.0f, 0.0f, 1.0f + i * 0.3f};
                at.forward = {0, 0, 1};
                at.up = {0, 1, 0};
                instances[static_cast<size_t>(i)]->set3DAttributes(&at);
                instances[static_cast<size_t>(i)]->setPitch(1.0f + 0.4f * std::sin(frame * 0.02f + i));
            }
        }
        low->render(out.data(), kFramePart);
        const auto end = std::chrono::steady_clock::now();
        if (frame >= 0) {
            total += std::chrono::duration<double, std::milli>(end - begin).count();
        }
    }
    for (auto* instance : instances) {
        instance->stop(SOUNDRT_STUDIO_STOP_IMMEDIATE);
        instance->release();
    }
    low->render(out.data(), kFramePart);
    studio->update();
    return total / frames;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 3000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: mix-bench [--frames N]\n");
            return 2;
        }
    }
    char folder[] = "/tmp/mix-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr || frames <= 0) {
        return 1;
    }
    const std::string root = folder;
    std::ofstream(root + "/tone.wav", std::ios::binary) << tone();
    std::ofstream(root + "/bench.bank")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>format</key>"
           "<string>pibo-bank</string><key>version</key><integer>1</integer><key>buses</key>"
           "<array><string>bus:/bruitage</string></array><key>strings</key><array>"
           "<string>event:/Bench/tone</string></array><key>events</key><dict>"
           "<key>event:/Bench/tone</key><dict><key>bus</key><string>bus:/bruitage</string>"
           "<key>sound</key><string>tone.wav</string><key>loop</key><true/></dict></dict>"
           "</dict></plist>\n";

    soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_NOSOUND_NRT);
    soundrt::Studio::System* studio = nullptr;
    soundrt::Studio::System::create(&studio);
    soundrt::System* low = nullptr;
    studio->getLowLevelSystem(&low);
    studio->initialize(64, 0, 0, nullptr);
    soundrt::Studio::Bank* bank = nullptr;
    if (studio->loadBankFile((root + "/bench.bank").c_str(), 0, &bank) != SOUNDRT_OK) {
        std::fprintf(stderr, "mix-bench: the bank did not load\n");
        return 1;
    }
    const double plain = run(studio, low, false, frames);
    const double placed = run(studio, low, true, frames);
    const double frame = 1000.0 / 60.0;
    std::printf("32 instances, %d frames of 1/60 s\n", frames);
    std::printf("  neither position nor pitch: %.4f ms a frame, %.2f%% of a core\n", plain,
                100.0 * plain / frame);
    std::printf("  placed and pitched:         %.4f ms a frame, %.2f%% of a core\n", placed,
                100.0 * placed / frame);
    std::printf("  ratio: %.2fx\n", placed / plain);
    studio->release();
    std::remove((root + "/tone.wav").c_str());
    std::remove((root + "/bench.bank").c_str());
    rmdir(folder);
    return 0;
}

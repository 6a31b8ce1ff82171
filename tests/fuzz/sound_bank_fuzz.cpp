// Sound banks and their sounds: the bytes are a bank file, then WAV files, each after a
// line "--wav--"; the layers of the bank are given them in turn (the first layer the
// first file, and so on round). Every event of the bank is started as the game starts
// them: parameters set across their range and past it, placed, pitched, mixed on both
// outputs, stopped with its fade, mixed again; its bus is faded and paused, its paths
// looked up, and the first file is played as a layout's sound keyframe plays one.
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "app/audio/soundrt/SoundStudio.h"

namespace {

const std::string& folder()
{
    static const std::string path = [] {
        char name[] = "/tmp/pibo-bank-fuzz-XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return path;
}

void write(const std::string& path, const std::string& bytes)
{
    for (size_t slash = path.find('/', folder().size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0700);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every sample a number within full scale: a mix that is not is a crash here.
void mix(soundrt::System* low, int frames)
{
    std::vector<float> out(2 * static_cast<size_t>(frames));
    low->render(out.data(), frames);
    for (float s : out) {
        if (!std::isfinite(s) || std::fabs(s) > 1.0f) {
            std::abort();
        }
    }
    std::vector<std::int16_t> device(2 * static_cast<size_t>(frames));
    low->mixer().render(device.data(), frames);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string separator = "\n--wav--\n";
    size_t split = input.find(separator);
    const std::string bank = input.substr(0, split);
    std::vector<std::string> waves;
    while (split != std::string::npos && waves.size() < 8) {
        const size_t begin = split + separator.size();
        split = input.find(separator, begin);
        waves.push_back(input.substr(begin, split == std::string::npos ? split : split - begin));
    }
    const std::string bankPath = folder() + "/fuzz.bank";
    write(bankPath, bank);

    soundrt::BankContents contents;
    if (soundrt::readBankFile(bankPath, contents) != SOUNDRT_OK) {
        return 0;
    }
    size_t next = 0;
    for (const soundrt::BankEvent& event : contents.events) {
        for (const std::string& layer : event.layers) {
            if (!waves.empty() && layer.compare(0, folder().size() + 1, folder() + "/") == 0 &&
                layer.size() < 512 && layer != bankPath) {
                write(layer, waves[next++ % waves.size()]);
            }
        }
    }

    soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_NOSOUND_NRT);
    soundrt::Studio::System* studio = nullptr;
    soundrt::Studio::System::create(&studio);
    soundrt::System* low = nullptr;
    studio->getLowLevelSystem(&low);
    studio->initialize(64, 0, 0, nullptr);
    soundrt::Studio::Bank* loaded = nullptr;
    studio->loadBankFile(bankPath.c_str(), 0, &loaded);
    for (const std::string& path : contents.strings) {
        SOUNDRT_GUID id;
        studio->lookupID(path.c_str(), &id);
    }
    for (const std::string& bus : contents.buses) {
        const SOUNDRT_GUID id = soundrt::Studio::System::idOf(bus);
        soundrt::Studio::MixerStrip* strip = nullptr;
        if (studio->getMixerStrip(&id, SOUNDRT_STUDIO_LOAD_BEGIN_NOW, &strip) == SOUNDRT_OK) {
            strip->setFaderLevel(0.5f);
        }
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (const soundrt::BankEvent& event : contents.events) {
        SOUNDRT_GUID id = soundrt::Studio::System::idOf(event.path);
        soundrt::Studio::EventDescription* description = nullptr;
        if (studio->getEvent(&id, SOUNDRT_STUDIO_LOAD_BEGIN_NOW, &description) != SOUNDRT_OK) {
            continue;
        }
        soundrt::Studio::EventInstance* instance = nullptr;
        description->createInstance(&instance);
        SOUNDRT_3D_ATTRIBUTES at = {{-3, 0, 1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}};
        instance->set3DAttributes(&at);
        instance->setPitch(1.5f);
        instance->start();
        for (float t : {0.7f, 0.0f, 1.0f, inf, -inf}) {
            for (const soundrt::BankEvent::Parameter& p : event.parameters) {
                soundrt::Studio::ParameterInstance* parameter = nullptr;
                if (instance->getParameter(p.name.c_str(), &parameter) == SOUNDRT_OK) {
                    parameter->setValue(std::isfinite(t) ? p.minimum + t * (p.maximum - p.minimum)
                                                         : t);
                }
            }
            mix(low, 256);
        }
        const SOUNDRT_GUID bus = soundrt::Studio::System::idOf(event.bus);
        soundrt::Studio::MixerStrip* strip = nullptr;
        if (studio->getMixerStrip(&bus, SOUNDRT_STUDIO_LOAD_BEGIN_NOW, &strip) == SOUNDRT_OK) {
            strip->setPaused(true);
            mix(low, 64);
            strip->setPaused(false);
        }
        instance->stop(SOUNDRT_STUDIO_STOP_ALLOWFADEOUT);
        mix(low, 512);
        instance->release();
    }
    if (!contents.events.empty() && !contents.events[0].layers.empty()) {
        soundrt::Studio::EventDescription* file = nullptr;
        if (studio->getFileEvent(contents.events[0].layers[0].c_str(), "bus:/", &file) ==
            SOUNDRT_OK) {
            soundrt::Studio::EventInstance* instance = nullptr;
            file->createInstance(&instance);
            instance->start();
            mix(low, 256);
            instance->release();
        }
    }
    studio->update();
    studio->release();
    return 0;
}

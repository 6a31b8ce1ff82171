// Sound banks and their sounds: the bytes are a bank file, then (after a line "--wav--") a
// WAV file that every sound of the bank is given. Every event of the bank is started as
// the game starts them: parameters set, placed, mixed, stopped with its fade, mixed again.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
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

void mix(soundrt::System* low, int frames)
{
    std::vector<float> out(2 * static_cast<size_t>(frames));
    low->render(out.data(), frames);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string separator = "\n--wav--\n";
    const size_t split = input.find(separator);
    const std::string bank = input.substr(0, split);
    const std::string wave =
        split == std::string::npos ? std::string() : input.substr(split + separator.size());
    const std::string bankPath = folder() + "/fuzz.bank";
    write(bankPath, bank);

    soundrt::BankContents contents;
    if (soundrt::readBankFile(bankPath, contents) != SOUNDRT_OK) {
        return 0;
    }
    for (const soundrt::BankEvent& event : contents.events) {
        for (const std::string& layer : event.layers) {
            if (layer.compare(0, folder().size() + 1, folder() + "/") == 0 && layer.size() < 512) {
                write(layer, wave);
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
    for (const soundrt::BankEvent& event : contents.events) {
        SOUNDRT_GUID id = soundrt::Studio::System::idOf(event.path);
        soundrt::Studio::EventDescription* description = nullptr;
        if (studio->getEvent(&id, SOUNDRT_STUDIO_LOAD_BEGIN_NOW, &description) != SOUNDRT_OK) {
            continue;
        }
        soundrt::Studio::EventInstance* instance = nullptr;
        description->createInstance(&instance);
        for (const soundrt::BankEvent::Parameter& p : event.parameters) {
            soundrt::Studio::ParameterInstance* parameter = nullptr;
            if (instance->getParameter(p.name.c_str(), &parameter) == SOUNDRT_OK) {
                parameter->setValue(p.minimum + 0.7f * (p.maximum - p.minimum));
            }
        }
        SOUNDRT_3D_ATTRIBUTES at = {{-3, 0, 1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}};
        instance->set3DAttributes(&at);
        instance->setPitch(1.5f);
        instance->start();
        mix(low, 512);
        instance->stop(SOUNDRT_STUDIO_STOP_ALLOWFADEOUT);
        mix(low, 512);
        instance->release();
    }
    studio->update();
    studio->release();
    return 0;
}

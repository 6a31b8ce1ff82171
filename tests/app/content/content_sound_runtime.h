#pragma once
// The game's sound banks as the build wrote them, in the game's own sound runtime,
// mixed only when a test asks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/audio/soundrt/SoundStudio.h"

namespace testsupport {

// The banks the build wrote, in a runtime that mixes only when asked.
class Runtime
{
public:
    Runtime()
    {
        soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_NOSOUND_NRT);
        EXPECT_EQ(soundrt::Studio::System::create(&m_studio), SOUNDRT_OK);
        EXPECT_EQ(m_studio->initialize(64, 0, 0, nullptr), SOUNDRT_OK);
        m_studio->getLowLevelSystem(&m_low);
        soundrt::Studio::Bank* bank = nullptr;
        for (const char* file : {"/Master Bank.bank", "/Master Bank.bank.strings"})
            EXPECT_EQ(
                m_studio->loadBankFile((std::string(PIBO_RESOURCES_DIR) + file).c_str(), 0, &bank),
                SOUNDRT_OK)
                << file;
    }
    ~Runtime()
    {
        m_studio->release();
        soundrt::System::setDefaultOutput(SOUNDRT_OUTPUTTYPE_AUTODETECT);
    }

    // A started instance of the event, or null.
    soundrt::Studio::EventInstance* start(const std::string& path)
    {
        SOUNDRT_GUID id;
        soundrt::Studio::EventDescription* description = nullptr;
        soundrt::Studio::EventInstance* instance = nullptr;
        if (m_studio->lookupID(("event:" + path).c_str(), &id) != SOUNDRT_OK ||
            m_studio->getEvent(&id, SOUNDRT_STUDIO_LOAD_BEGIN_NOW, &description) != SOUNDRT_OK ||
            description->createInstance(&instance) != SOUNDRT_OK)
            return nullptr;
        instance->start();
        return instance;
    }
    static void end(soundrt::Studio::EventInstance* instance)
    {
        instance->stop(SOUNDRT_STUDIO_STOP_IMMEDIATE);
        instance->release();
    }
    static bool playing(soundrt::Studio::EventInstance* instance)
    {
        SOUNDRT_STUDIO_PLAYBACK_STATE state = SOUNDRT_STUDIO_PLAYBACK_STOPPED;
        instance->getPlaybackState(&state);
        return state == SOUNDRT_STUDIO_PLAYBACK_PLAYING;
    }
    // Mixes the next frames onto the end of the mix (both channels interleaved).
    void render(double seconds, std::vector<float>& mix)
    {
        std::vector<float> block(2 * 441);
        for (int done = 0, total = int(seconds * soundrt::kMixRate); done < total; done += 441) {
            m_low->render(block.data(), 441);
            m_studio->update();
            mix.insert(mix.end(), block.begin(), block.end());
        }
    }

private:
    soundrt::Studio::System* m_studio = nullptr;
    soundrt::System* m_low = nullptr;
};

} // namespace testsupport

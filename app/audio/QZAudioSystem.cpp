#include "app/audio/QZAudioSystem.h"

#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/files/SGFileUtils.h"
#include "engine/platform/SGApplication.h"

namespace quenza {

QZAudioSystem::QZAudioSystem()
{
    FMOD::Studio::System* studio = nullptr;
    FMOD::System* lowLevel = nullptr;
    unsigned int length = 0;
    int count = 0;
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    const bool started =
        qzAudioCheck(FMOD::Studio::System::create(&studio, FMOD_VERSION), "create") &&
        qzAudioCheck(studio->getLowLevelSystem(&lowLevel), "getLowLevelSystem") &&
        qzAudioCheck(lowLevel->getDSPBufferSize(&length, &count), "getDSPBufferSize") &&
        qzAudioCheck(lowLevel->getOutput(&output), "getOutput") &&
        qzAudioCheck(lowLevel->setOutput(output), "setOutput") &&
        qzAudioCheck(lowLevel->setDSPBufferSize(length, count), "setDSPBufferSize") &&
        qzAudioCheck(studio->initialize(64, 0, 0, nullptr), "initialize");
    if (!started) {
        sg::SGLog("audio: the sound system did not start: running silent");
        if (studio != nullptr) {
            studio->release();
        }
    } else {
        _studioSystem = studio;
        _system = lowLevel;
        const bool banks = loadBank("Master Bank.bank", 0) != nullptr &&
                           loadBank("Master Bank.bank.strings", 0) != nullptr;
        if (!banks) {
            sg::SGLog("audio: the master banks did not load: running silent");
        }
    }
    _ids = new sg::SGDictionary();
}

QZAudioSystem::~QZAudioSystem()
{
    if (_ids != nullptr) {
        _ids->release();
        _ids = nullptr;
    }
    _system = nullptr;
    if (_studioSystem != nullptr) {
        qzAudioCheck(_studioSystem->release(), "release");
        _studioSystem = nullptr;
    }
}

QZAudioSystem* QZAudioSystem::instance()
{
    return dynamic_cast<QZAudioSystem*>(sg::SGApplication::sharedApplication());
}

FMOD::Studio::Bank* QZAudioSystem::loadBank(const std::string& file, unsigned int flags)
{
    if (_studioSystem == nullptr) {
        return nullptr;
    }
    const std::string path = sg::SGFileUtils::sharedFileUtils()->fullPathForFilename(file);
    FMOD::Studio::Bank* bank = nullptr;
    if (!qzAudioCheck(_studioSystem->loadBankFile(path.c_str(), flags, &bank), "loadBankFile")) {
        sg::SGLog("audio: no bank \"%s\"", file.c_str());
        return nullptr;
    }
    return bank;
}

void QZAudioSystem::update()
{
    if (_studioSystem != nullptr) {
        qzAudioCheck(_studioSystem->update(), "update");
    }
}

QZAudioID* QZAudioSystem::getID(const std::string& fullPath)
{
    if (auto* known = dynamic_cast<QZAudioID*>(_ids->objectForKey(fullPath))) {
        return known;
    }
    QZAudioID* id = QZAudioID::create(_studioSystem, fullPath);
    if (id != nullptr) {
        _ids->setObject(id, fullPath);
    }
    return id;
}

QZAudioEventDescription* QZAudioSystem::getEventID(const std::string& path)
{
    QZAudioID* id = getID("event:" + path);
    return id != nullptr ? id->getEvent() : nullptr;
}

QZAudioMixer* QZAudioSystem::getBus(const std::string& path)
{
    QZAudioID* id = getID("bus:" + path);
    return id != nullptr ? id->getMixer() : nullptr;
}

QZAudioEventInstance* QZAudioSystem::createEventInstance(const std::string& path, bool start,
                                                         bool stopOnRelease)
{
    QZAudioEventDescription* description = getEventID(path);
    return description != nullptr ? description->createInstance(start, stopOnRelease) : nullptr;
}

std::ostream& QZAudioSystem::writeStatistics(std::ostream& out, QZAudioSystem& system)
{
    float dsp = 0, stream = 0, geometry = 0, update = 0, total = 0;
    int sounds = 0, playing = 0;
    if (system._system != nullptr) {
        FMOD::SoundGroup* group = nullptr;
        qzAudioCheck(system._system->getCPUUsage(&dsp, &stream, &geometry, &update, &total),
                     "getCPUUsage");
        if (qzAudioCheck(system._system->getMasterSoundGroup(&group), "getMasterSoundGroup")) {
            qzAudioCheck(group->getNumSounds(&sounds), "getNumSounds");
            qzAudioCheck(group->getNumPlaying(&playing), "getNumPlaying");
        }
    }
    out << "sounds: " << sounds << "\n"
        << "playing: " << playing << "\n"
        << "dspUsage: " << dsp << "\n"
        << "streamUsage: " << stream << "\n"
        << "geometryUsage: " << geometry << "\n"
        << "updateUsage: " << update << "\n"
        << "studioUsage: " << total << "\n";
    return out;
}

} // namespace quenza

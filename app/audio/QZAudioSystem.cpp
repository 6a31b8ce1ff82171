/*
 * Starts and ends the sound runtime and stands between path-based requests and the wrapper
 * objects. A request gains its "event:" or "bus:" prefix, is resolved through a cache of ids, and
 * yields the event or mixer wrapper that the id holds. A null runtime pointer is the mark of
 * silent running: the methods test it or pass it on to creators that answer null. Destruction
 * follows a strict order, since the music and the cached wrappers point into the runtime.
 */
#include "app/audio/QZAudioSystem.h"

#include <cmath>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/files/SGFileUtils.h"
#include "engine/platform/SGApplication.h"
#include "extensions/layout-reader/SGBActions.h"

namespace quenza {

QZAudioSystem::QZAudioSystem()
{
    soundrt::Studio::System* studio = nullptr;
    soundrt::System* lowLevel = nullptr;
    unsigned int length = 0;
    int count = 0;
    SOUNDRT_OUTPUTTYPE output = SOUNDRT_OUTPUTTYPE_AUTODETECT;
    // The && chain stops at the first failure, so no step uses an object that an earlier one
    // failed to provide.
    const bool started =
        qzAudioCheck(soundrt::Studio::System::create(&studio, SOUNDRT_VERSION), "create") &&
        qzAudioCheck(studio->getLowLevelSystem(&lowLevel), "getLowLevelSystem") &&
        qzAudioCheck(lowLevel->getDSPBufferSize(&length, &count), "getDSPBufferSize") &&
        qzAudioCheck(lowLevel->getOutput(&output), "getOutput") &&
        qzAudioCheck(lowLevel->setOutput(output), "setOutput") &&
        qzAudioCheck(lowLevel->setDSPBufferSize(length, count), "setDSPBufferSize") &&
        qzAudioCheck(studio->initialize(64, 0, 0, nullptr), "initialize");
    if (!started) {
        sg::SGLog("audio: the sound system did not start: running silent");
        // create may have succeeded before a later step failed, so the half-started runtime is
        // released here. The members stay null, which makes later look-ups answer null.
        if (studio != nullptr) {
            studio->release();
        }
    } else {
        _studioSystem = studio;
        _system = lowLevel;
        // The second bank is not tried when the first fails. A failure here leaves the runtime
        // itself running, so isRunning still answers true.
        const bool banks = loadBank("Master Bank.bank", 0) != nullptr &&
                           loadBank("Master Bank.bank.strings", 0) != nullptr;
        if (!banks) {
            sg::SGLog("audio: the master banks did not load: running silent");
        }
    }
    _ids.adopt(new sg::SGDictionary());
    // A layout's sound keyframes play through this runtime, on the effects bus.
    sg::extension::SGBSoundEffect::setPlayer([this](const std::string& file) {
        playSoundEffect(file);
    });
}

QZAudioSystem::~QZAudioSystem()
{
    // The music must stop before the runtime that plays it goes.
    setAudioBackground(nullptr);
    // The player set in the constructor captures this object, so it must be withdrawn before the
    // object goes.
    sg::extension::SGBSoundEffect::setPlayer(nullptr);
    // The cached ids hold event and mixer wrappers with plain pointers into the runtime, so they
    // are dropped before its release.
    _ids.reset();
    _system = nullptr;
    if (_studioSystem != nullptr) {
        qzAudioCheck(_studioSystem->release(), "release");
        _studioSystem = nullptr;
    }
}

void QZAudioSystem::setAudioBackground(QZAudioEventInstance* music)
{
    // The reference-counted member retains the new instance and drops the old; passing null just
    // ends the current music.
    _audioBackground = music;
}

QZAudioSystem* QZAudioSystem::instance()
{
    // A cast across from the application's type: null when there is no application or it does not
    // derive from this class.
    return dynamic_cast<QZAudioSystem*>(sg::SGApplication::sharedApplication());
}

soundrt::Studio::Bank* QZAudioSystem::loadBank(const std::string& file, unsigned int flags)
{
    if (_studioSystem == nullptr) {
        return nullptr;
    }
    const std::string path = sg::SGFileUtils::sharedFileUtils()->fullPathForFilename(file);
    soundrt::Studio::Bank* bank = nullptr;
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
    // The key is the full path with its prefix, so an event and a bus of the same name have
    // separate entries.
    if (auto* known = dynamic_cast<QZAudioID*>(_ids->objectForKey(fullPath))) {
        return known;
    }
    QZAudioID* id = QZAudioID::create(_studioSystem, fullPath);
    // The dictionary's reference keeps the autoreleased id alive between calls. A failed path is
    // not stored and is looked up afresh next time.
    if (id != nullptr) {
        _ids->setObject(id, fullPath);
    }
    return id;
}

QZAudioEventDescription* QZAudioSystem::getEventID(const std::string& path)
{
    // For example, "/General/click" becomes "event:/General/click".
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
    // The description is shared through the cached id, while each call makes its own instance, so
    // one event can sound several times at once.
    QZAudioEventDescription* description = getEventID(path);
    return description != nullptr ? description->createInstance(start, stopOnRelease) : nullptr;
}

std::ostream& QZAudioSystem::writeStatistics(std::ostream& out, QZAudioSystem& system)
{
    // NaN marks a figure that was never filled in. It survives when the runtime is absent or
    // leaves a value alone, and is then printed as "unavailable" rather than as a misleading 0.
    const float none = std::nanf("");
    float dsp = none, stream = none, geometry = none, update = none, total = none;
    int sounds = 0, playing = 0;
    if (system._system != nullptr) {
        soundrt::SoundGroup* group = nullptr;
        qzAudioCheck(system._system->getCPUUsage(&dsp, &stream, &geometry, &update, &total),
                     "getCPUUsage");
        // The group pointer is used only after a successful call; otherwise both counts stay 0.
        if (qzAudioCheck(system._system->getMasterSoundGroup(&group), "getMasterSoundGroup")) {
            qzAudioCheck(group->getNumSounds(&sounds), "getNumSounds");
            qzAudioCheck(group->getNumPlaying(&playing), "getNumPlaying");
        }
    }
    auto usage = [&out](const char* name, float value) {
        out << name;
        if (std::isnan(value)) {
            out << "unavailable";
        } else {
            out << value;
        }
        out << "\n";
    };
    out << "sounds: " << sounds << "\n"
        << "playing: " << playing << "\n";
    usage("dspUsage: ", dsp);
    usage("streamUsage: ", stream);
    usage("geometryUsage: ", geometry);
    usage("updateUsage: ", update);
    usage("studioUsage: ", total);
    return out;
}

void QZAudioSystem::setListenerPosition(float x, float y, float z)
{
    if (_studioSystem == nullptr) {
        return;
    }
    SOUNDRT_3D_ATTRIBUTES listener = {};
    // The attributes are read, changed and written back whole, so that moving the listener keeps
    // its other attributes, such as orientation.
    qzAudioCheck(_studioSystem->getListenerAttributes(0, &listener), "getListenerAttributes");
    listener.position = SOUNDRT_VECTOR{x, y, z};
    qzAudioCheck(_studioSystem->setListenerAttributes(0, &listener), "setListenerAttributes");
}

bool QZAudioSystem::playSoundEffect(const std::string& file)
{
    if (_studioSystem == nullptr || file.empty()) {
        return false;
    }
    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    // The name from the layout is first resolved to a content path; an empty answer means there is
    // nothing to play.
    const std::string name = files->contentPathFromRelativeFile(file, "a layout timeline");
    if (name.empty()) {
        return false;
    }
    const std::string path = files->fullPathForFilename(name);
    soundrt::Studio::EventDescription* description = nullptr;
    // The event is made from the file itself and routed to the effects bus, so muting or pausing
    // the effects covers it too. It bypasses getID and its cache.
    if (!qzAudioCheck(_studioSystem->getFileEvent(path.c_str(), "bus:/bruitage", &description),
                      "getFileEvent")) {
        return false;
    }
    // Made without stopOnRelease: the sound plays to its end once the wrapper goes.
    return QZAudioEventInstance::create(description, true, false) != nullptr;
}

} // namespace quenza

/*
 * Creates custom-class records from the class names written in level documents. A fixed table
 * pairs each name with a function that allocates the matching type, and the lookup walks that
 * table. Filling is a separate step, done through the virtual setPropertiesFromDictionary, so this
 * code needs no knowledge of the fields. A new record class needs a row in the table, or its name
 * yields null.
 */
#include "level/custom-classes/LVCustomClassesMgr.h"

#include "level/base/LVDocumentKeys.h"
#include "level/base/LVDocumentReading.h"
#include "level/custom-classes/LVCustomClasses.h"

namespace {

// Gives every record type the same function signature, so that the table can hold plain function
// pointers.
template <typename T> LVAbstractClass* make() { return new T(); }

struct Entry
{
    const char* name;
    LVAbstractClass* (*make)();
};

// In the factory's order.
const Entry kClasses[] = {
    {"LVEnemyInfo", make<LVEnemyInfo>},
    {"LVCharacterInfo", make<LVCharacterInfo>},
    {"LVCharacterStateInfo", make<LVCharacterStateInfo>},
    {"LVPassthruInfo", make<LVPassthruInfo>},
    {"LVParticleInfo", make<LVParticleInfo>},
    {"LVBlendInfo", make<LVBlendInfo>},
    {"LVNoticeInfo", make<LVNoticeInfo>},
    {"LVPathInfo", make<LVPathInfo>},
    {"LVRotationInfo", make<LVRotationInfo>},
    {"LVSoundInfo", make<LVSoundInfo>},
    {"LVAnimateInfo", make<LVAnimateInfo>},
    {"LVCheckpointInfo", make<LVCheckpointInfo>},
    {"LVCameraInfo", make<LVCameraInfo>},
    {"LVItemInfo", make<LVItemInfo>},
    {"LVPistonInfo", make<LVPistonInfo>},
    {"LVPushInfo", make<LVPushInfo>},
    {"LVSoundEmitterInfo", make<LVSoundEmitterInfo>},
};

} // namespace

// Matching is case-sensitive over the whole name. Each call allocates a new record, which the
// caller can delete through the base pointer because its destructor is virtual.
LVAbstractClass* LVCustomClassesMgr::customClassInstanceWithName(const std::string& className)
{
    for (const Entry& entry : kClasses) {
        if (className == entry.name) {
            return entry.make();
        }
    }
    return nullptr;
}

LVAbstractClass* LVCustomClassesMgr::recordFromCustomClassInfo(sg::SGDictionary* info)
{
    if (!info) {
        return nullptr;
    }
    LVAbstractClass* record =
        customClassInstanceWithName(LVDictionaryStringForKey(info, LVKey::ClassName));
    if (record) {
        // Without a representation the record is still returned, with its fields at their initial
        // values.
        if (sg::SGDictionary* properties =
                LVDictionaryDictionaryForKey(info, LVKey::ClassRepresentation)) {
            record->setPropertiesFromDictionary(properties);
        }
    }
    return record;
}

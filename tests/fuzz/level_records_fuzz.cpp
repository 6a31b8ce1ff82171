// Custom-class records: the bytes are a property list; every record class reads the root
// as its class representation, and every dictionary in it with a "ClassName" is taken as
// a custom-class attachment. Wrong value types read as absent; nothing may crash.
#include <cstdint>
#include <memory>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/files/SGPropertyList.h"
#include "level/base/LVDocumentKeys.h"
#include "level/custom-classes/LVCustomClasses.h"
#include "level/custom-classes/LVCustomClassesMgr.h"

namespace {

const char* const kClasses[] = {
    "LVEnemyInfo",  "LVCharacterInfo", "LVCharacterStateInfo", "LVPassthruInfo", "LVParticleInfo",
    "LVBlendInfo",  "LVNoticeInfo",    "LVPathInfo",           "LVRotationInfo", "LVSoundInfo",
    "LVAnimateInfo", "LVCheckpointInfo", "LVCameraInfo",        "LVItemInfo",     "LVPistonInfo",
    "LVPushInfo",   "LVSoundEmitterInfo"};

void walk(sg::SGObject* object, int depth)
{
    if (depth > 32) {
        return;
    }
    if (auto* dictionary = dynamic_cast<sg::SGDictionary*>(object)) {
        std::unique_ptr<LVAbstractClass> record(
            LVCustomClassesMgr::recordFromCustomClassInfo(dictionary));
        if (record) {
            (void)record->className();
        }
        for (sg::SGDictElement* element : *dictionary) {
            walk(element->getObject(), depth + 1);
        }
    } else if (auto* array = dynamic_cast<sg::SGArray*>(object)) {
        for (unsigned int i = 0; i < array->count(); ++i) {
            walk(array->objectAtIndex(i), depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sg::SGPoolManager::sharedPoolManager()->push();
    sg::SGDictionary* root =
        sg::sgpPropertyListDictionaryFromData(reinterpret_cast<const char*>(data), size);
    for (const char* name : kClasses) {
        std::unique_ptr<LVAbstractClass> record(LVCustomClassesMgr::customClassInstanceWithName(name));
        if (record) {
            record->setPropertiesFromDictionary(root);
        }
    }
    walk(root, 0);
    root->release();
    sg::SGPoolManager::sharedPoolManager()->pop();
    return 0;
}

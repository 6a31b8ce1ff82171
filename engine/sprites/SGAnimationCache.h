#pragma once

// The process-wide table of animations by name, filled by hand or from animation property
// lists (record versions 1 and 2), which may name the sprite sheets they need. Lookups and
// loads fail silently. Main thread only.
#include "engine/base/SGObject.h"

namespace sg {

class SGAnimation;
class SGDictionary;

class SGAnimationCache : public SGObject
{
public:
    SGAnimationCache();
    ~SGAnimationCache() override;

    static SGAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    bool init();

    void addAnimation(SGAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    // Not retained for the caller; null when unknown.
    SGAnimation* animationByName(const char* name);

    void addAnimationsWithFile(const char* plist);
    // Sheet names are resolved against the folder of plist as given (null: used unchanged).
    void addAnimationsWithDictionary(SGDictionary* dictionary, const char* plist);

private:
    void parseVersion1(SGDictionary* animations);
    void parseVersion2(SGDictionary* animations);

    SGDictionary* m_pAnimations = nullptr;
};

} // namespace sg

#pragma once
// The factories that make every level sprite, chosen by the sprite's level tag.
#include <map>

#include "engine/base/SGObject.h"

class LVBatch;
class LVSprite;
namespace sg {
class SGDictionary;
}

// Both return a new autoreleased sprite (the batch form inside that batch) or null.
typedef LVSprite* (*LVSpriteCreateFunction)(sg::SGDictionary* dictionary);
typedef LVSprite* (*LVBatchSpriteCreateFunction)(sg::SGDictionary* dictionary, LVBatch* batch);

struct LVSpriteFactoryPair
{
    LVSpriteCreateFunction create = nullptr;
    LVBatchSpriteCreateFunction batchCreate = nullptr;
};

class LVCustomSpriteMgr : public sg::SGObject
{
public:
    static LVCustomSpriteMgr* sharedInstance();

    void registerCustomSpriteClass(LVSpriteCreateFunction create,
                                   LVBatchSpriteCreateFunction batchCreate, int tag);
    void setDefaultCustomSpriteClass(LVSpriteCreateFunction create,
                                     LVBatchSpriteCreateFunction batchCreate);
    LVSpriteFactoryPair defaultCustomSpriteClass() const { return m_default; }
    // The tag's pair; the default pair current now when the tag has none.
    LVSpriteFactoryPair customSpriteClassForTag(int tag) const;

    // Forgets every registration and restores the plain-sprite default, for tests.
    void resetForTests();

private:
    LVCustomSpriteMgr();
    std::map<int, LVSpriteFactoryPair> m_byTag;
    LVSpriteFactoryPair m_default;
};

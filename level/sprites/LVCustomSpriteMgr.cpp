/*
 * Keeps a table from sprite tag to a pair of creation functions, with a default pair for tags that
 * have no entry. The table is read at each lookup, so a class must be registered before the
 * sprites of its tag are created.
 */
#include "level/sprites/LVCustomSpriteMgr.h"

#include "level/sprites/LVSprite.h"

LVCustomSpriteMgr* LVCustomSpriteMgr::sharedInstance()
{
    // Made on the first call and not deleted, so the pointer stays valid until the process ends.
    static LVCustomSpriteMgr* instance = new LVCustomSpriteMgr();
    return instance;
}

LVCustomSpriteMgr::LVCustomSpriteMgr()
{
    m_default.create = &LVSprite::spriteWithDictionary;
    m_default.batchCreate = &LVSprite::batchSpriteWithDictionary;
}

void LVCustomSpriteMgr::registerCustomSpriteClass(LVSpriteCreateFunction create,
                                                  LVBatchSpriteCreateFunction batchCreate,
                                                  int tag)
{
    // Registering a tag again replaces the whole pair; a null half is not filled from the default.
    m_byTag[tag] = LVSpriteFactoryPair{create, batchCreate};
}

void LVCustomSpriteMgr::setDefaultCustomSpriteClass(LVSpriteCreateFunction create,
                                                    LVBatchSpriteCreateFunction batchCreate)
{
    m_default = LVSpriteFactoryPair{create, batchCreate};
}

LVSpriteFactoryPair LVCustomSpriteMgr::customSpriteClassForTag(int tag) const
{
    auto found = m_byTag.find(tag);
    return found != m_byTag.end() ? found->second : m_default;
}

void LVCustomSpriteMgr::resetForTests()
{
    m_byTag.clear();
    m_default.create = &LVSprite::spriteWithDictionary;
    m_default.batchCreate = &LVSprite::batchSpriteWithDictionary;
}

#pragma once
// A game sprite bound to its level tag N and to the type of its custom-class record, and
// the two factory functions by which the level runtime builds a game sprite class.
#include "engine/base/SGDictionary.h"
#include "engine/base/SGRef.h"
#include "game/sprites/GameSpriteBase.h"
#include "level/custom-classes/LVAbstractClass.h"

template <int N, class Info> class GameSprite : public GameSpriteBase
{
public:
    static constexpr int kTag = N;
    typedef Info info_type;

    // The sprite's record when it is an Info; null otherwise (looked up again next time).
    Info* getInfo()
    {
        if (m_info == nullptr) {
            m_info = dynamic_cast<Info*>(userInfo());
        }
        return m_info;
    }

protected:
    Info* m_info = nullptr;
};

namespace pibo::sprites {

// The factory pair of a sprite class C: a new C initialised from the sprite entry (as a
// layer child or inside the batch), autoreleased; null, with nothing left behind, when the
// initialisation fails. postInit is left to the level runtime, which runs it once the
// sprite is in place.
template <class C> struct factory
{
    static C* spriteWithDictionary(sg::SGDictionary* dictionary)
    {
        return sg::sgCreate<C>(
            [dictionary](C* sprite) { return sprite->initWithDictionary(dictionary); });
    }
    static C* batchSpriteWithDictionary(sg::SGDictionary* dictionary, LVBatch* batch)
    {
        return sg::sgCreate<C>([dictionary, batch](C* sprite) {
            return sprite->initBatchSpriteWithDictionary(dictionary, batch);
        });
    }
    // The shapes the sprite factory registry stores.
    static LVSprite* create(sg::SGDictionary* dictionary) { return spriteWithDictionary(dictionary); }
    static LVSprite* batchCreate(sg::SGDictionary* dictionary, LVBatch* batch)
    {
        return batchSpriteWithDictionary(dictionary, batch);
    }
};

// The plain game sprite of tag 0 and of every tag without a class of its own.
typedef GameSprite<0, LVAbstractClass> plain;

} // namespace pibo::sprites

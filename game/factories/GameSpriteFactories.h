#pragma once
// The game's sprite classes by level tag: every sprite of a level is built as the game
// sprite class of its tag, and tags without a class of their own (0 and 6 among them)
// get the plain game sprite.
#include "game/sprites/GameSprite.h"
#include "level/sprites/LVCustomSpriteMgr.h"

namespace pibo::sprites {

template <class C> void registerSpriteClass(int tag)
{
    LVCustomSpriteMgr::sharedInstance()->registerCustomSpriteClass(
        &factory<C>::create, &factory<C>::batchCreate, tag);
}

// Registers the classes once per process, before the first level is loaded; later calls
// do nothing. True when this call registered them.
bool registerSpriteFactories();
// Registers them now, whatever was done before (tests reset the registry).
void installSpriteFactories();

} // namespace pibo::sprites

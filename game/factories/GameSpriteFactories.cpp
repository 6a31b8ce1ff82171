/*
 * Binds level tags to sprite classes in the shared LVCustomSpriteMgr: the default pair of create
 * functions first, then one pair per tag. registerSpriteFactories guards this with a process-wide
 * flag, while installSpriteFactories does the work on every call.
 */
#include "game/factories/GameSpriteFactories.h"

#include "game/character/character.h"
#include "game/objects/checkpoint.h"
#include "game/objects/decorations.h"
#include "game/objects/enemy.h"
#include "game/objects/item.h"
#include "game/objects/passthru.h"
#include "game/objects/piston.h"
#include "game/objects/push.h"
#include "game/objects/sounds.h"
#include "game/objects/state.h"
#include "game/objects/triggers.h"

namespace pibo::sprites {

bool registerSpriteFactories()
{
    static bool s_registered = false;
    if (s_registered) {
        return false;
    }
    // Only this function sets the flag: after a direct call of installSpriteFactories, the first
    // call here still installs again.
    s_registered = true;
    installSpriteFactories();
    return true;
}

void installSpriteFactories()
{
    LVCustomSpriteMgr* registry = LVCustomSpriteMgr::sharedInstance();
    registry->setDefaultCustomSpriteClass(&factory<plain>::create, &factory<plain>::batchCreate);
    // One line per level tag with a class of its own (1 to 5 and 7 to 17).
    registerSpriteClass<character>(1);
    registerSpriteClass<state>(2);
    registerSpriteClass<enemy>(3);
    registerSpriteClass<passthru>(4);
    registerSpriteClass<particle>(5);
    registerSpriteClass<notice>(7);
    registerSpriteClass<path>(8);
    registerSpriteClass<rotation>(9);
    registerSpriteClass<sound>(10);
    registerSpriteClass<animate>(11);
    // 12 is also the tag in checkpoint's base class and in the sprite lookup of checkpointsOf; the
    // three have to change together.
    registerSpriteClass<checkpoint>(12);
    registerSpriteClass<camera>(13);
    registerSpriteClass<item>(14);
    registerSpriteClass<piston>(15);
    registerSpriteClass<push>(16);
    registerSpriteClass<sound_emitter>(17);
}

} // namespace pibo::sprites

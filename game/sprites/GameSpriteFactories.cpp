#include "game/sprites/GameSpriteFactories.h"

#include "game/character/character.h"
#include "game/objects/decorations.h"
#include "game/objects/passthru.h"

namespace pibo::sprites {

bool registerSpriteFactories()
{
    static bool s_registered = false;
    if (s_registered) {
        return false;
    }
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
    registerSpriteClass<passthru>(4);
    registerSpriteClass<particle>(5);
    registerSpriteClass<notice>(7);
}

} // namespace pibo::sprites

#pragma once
// What the level objects are built on: the game sprites with their records, the hero and
// the listener that tells an object when the hero touches it.
#include <box2d/box2d.h>

#include <map>
#include <string>

#include "game/character/character.h"
#include "game/commons/audio.h"
#include "game/sprites/GameSprite.h"
#include "game/sprites/listener.h"
#include "level/custom-classes/LVCustomClasses.h"

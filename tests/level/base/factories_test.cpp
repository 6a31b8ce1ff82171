// Sprite factories by level tag.
#include <gtest/gtest.h>

#include "level/sprites/LVCustomSpriteMgr.h"
#include "level/sprites/LVSprite.h"
#include "support/level_test_support.h"

namespace {

using leveltest::LevelTest;

LVSprite* makeA(sg::SGDictionary*) { return nullptr; }
LVSprite* makeB(sg::SGDictionary*) { return nullptr; }
LVSprite* makeC(sg::SGDictionary*) { return nullptr; }
LVSprite* batchA(sg::SGDictionary*, LVBatch*) { return nullptr; }
LVSprite* batchB(sg::SGDictionary*, LVBatch*) { return nullptr; }

TEST_F(LevelTest, FactoriesFollowTheirTagOrTheDefaultCurrentAtTheLookup)
{
    LVCustomSpriteMgr* factories = LVCustomSpriteMgr::sharedInstance();
    for (int tag : {0, 14, -3}) {
        EXPECT_EQ(factories->customSpriteClassForTag(tag).create, &LVSprite::spriteWithDictionary);
        EXPECT_EQ(factories->customSpriteClassForTag(tag).batchCreate,
                  &LVSprite::batchSpriteWithDictionary);
    }

    factories->registerCustomSpriteClass(makeA, batchA, 14);
    factories->registerCustomSpriteClass(makeB, batchB, 14);
    factories->registerCustomSpriteClass(makeA, batchA, -3);
    EXPECT_EQ(factories->customSpriteClassForTag(14).create, &makeB);
    EXPECT_EQ(factories->customSpriteClassForTag(14).batchCreate, &batchB);
    EXPECT_EQ(factories->customSpriteClassForTag(-3).create, &makeA);

    factories->setDefaultCustomSpriteClass(makeC, batchB);
    EXPECT_EQ(factories->defaultCustomSpriteClass().create, &makeC);
    EXPECT_EQ(factories->customSpriteClassForTag(14).create, &makeB);
    EXPECT_EQ(factories->customSpriteClassForTag(5).create, &makeC);
    EXPECT_EQ(factories->customSpriteClassForTag(5).batchCreate, &batchB);
}

} // namespace

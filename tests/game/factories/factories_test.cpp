// The game's sprite classes by level tag, as a level builds them in layers and batches.
#include <typeinfo>

#include <gtest/gtest.h>

#include "game/character/character.h"
#include "game/factories/GameSpriteFactories.h"
#include "game/sprites/listener.h"
#include "level/custom-classes/LVCustomClasses.h"
#include "level/nodes/LVLayer.h"
#include "level/sprites/LVBatch.h"
#include "support/game_test_support.h"

namespace {

using pibo::sprites::plain;

// Only fills the partner parameter of Item's base. The tests never register it, so tag 1 still
// builds the game's own character.
class Hero : public GameSprite<1, LVCharacterInfo>
{
};
class Item : public pibo::commons::sprite::listener<14, LVItemInfo, Hero>
{
};

// Only its address matters: it marks the default creator so that a later replacement would show.
LVSprite* sentinel(sg::SGDictionary*)
{
    return nullptr;
}

class FactoriesTest : public gametest::GameWorldTest
{
protected:
    // Builds a layer holding one sprite and returns that child, or null when the layer is missing
    // or does not hold exactly one child. Callers assert on the pointer before using it.
    LVSprite* inLayer(int tag)
    {
        LVDictBuilder layer = LVLevelWriter::layer("main");
        layer.append("Children", entry("s" + std::to_string(tag), 40, 40, 0, {}, tag));
        LVLayer* made = LVLayer::layerWithDictionary(layer.get());
        // The ASSERT macros return without a value, which a function returning a pointer does not
        // allow. EXPECT lets the code run on, so the later uses of made guard against null.
        EXPECT_NE(made, nullptr);
        EXPECT_EQ(made ? made->getChildrenCount() : 0u, 1u);
        return made && made->getChildrenCount() == 1
                   ? dynamic_cast<LVSprite*>(made->getChildren()->objectAtIndex(0))
                   : nullptr;
    }
    // Puts the same entry in a batch, the other way a level creates sprites. A wrong child count
    // shows here only as a null result.
    LVSprite* inBatch(int tag)
    {
        LVDictBuilder batch = LVLevelWriter::batch("b", "crate.png");
        batch.append("Children", entry("s" + std::to_string(tag), 40, 40, 0, {}, tag));
        LVBatch* made = LVBatch::batchWithDictionary(batch.get(), nullptr);
        EXPECT_NE(made, nullptr);
        return made && made->getChildrenCount() == 1
                   ? dynamic_cast<LVSprite*>(made->getChildren()->objectAtIndex(0))
                   : nullptr;
    }
};

TEST_F(FactoriesTest, TagsWithoutAClassOfTheirOwnGiveThePlainGameSprite)
{
    pibo::sprites::installSpriteFactories();
    for (int tag : {0, 6, 25, -1}) {
        SCOPED_TRACE(tag);
        for (LVSprite* sprite : {inLayer(tag), inBatch(tag)}) {
            ASSERT_NE(sprite, nullptr);
            // typeid compares the exact dynamic type; a dynamic_cast to plain would also accept a
            // class derived from it.
            EXPECT_EQ(typeid(*sprite), typeid(plain));
            EXPECT_EQ(sprite->getTag(), tag);
        }
    }
}

TEST_F(FactoriesTest, ARegisteredTagBuildsItsClassInLayersAndBatches)
{
    pibo::sprites::installSpriteFactories();
    pibo::sprites::registerSpriteClass<Item>(14);
    for (LVSprite* sprite : {inLayer(14), inBatch(14)}) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(typeid(*sprite), typeid(Item));
    }
    LVSprite* other = inLayer(6);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(typeid(*other), typeid(plain));
    // The hero's own tag; this one lacks the hero's body and stays a harmless sprite.
    LVSprite* hero = inLayer(1);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(typeid(*hero), typeid(pibo::sprites::character));
}

TEST_F(FactoriesTest, TheRegistrationHappensOncePerProcess)
{
    // The result is not checked, since an earlier caller in the same process may already have done
    // the registration.
    pibo::sprites::registerSpriteFactories();
    // Replaces the default creator after the first registration. If the second call registered
    // again, it would put another creator in place and the address check would fail.
    LVCustomSpriteMgr::sharedInstance()->setDefaultCustomSpriteClass(sentinel, nullptr);
    EXPECT_FALSE(pibo::sprites::registerSpriteFactories());
    EXPECT_EQ(LVCustomSpriteMgr::sharedInstance()->defaultCustomSpriteClass().create, &sentinel);
}

} // namespace

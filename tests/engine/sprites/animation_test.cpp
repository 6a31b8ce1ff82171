/*
 * Loads animation lists in several plist layouts through the shared SGAnimationCache and checks
 * what ends up in it, then tests an SGAnimation built in code. A list refers to sprite frames by
 * name, so those must be in the shared sprite frame cache first, either loaded by the test or
 * through sheets the list itself names. Both caches outlive a single test, and the fixture purges
 * them on each side of it.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/sprites/SGAnimation.h"
#include "engine/sprites/SGAnimationCache.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/sprites/SGSpriteFrameCache.h"
#include "support/platform_test_support.h"
#include "support/sprite_test_support.h"

using sg::SGAnimation;
using sg::SGAnimationCache;
using sg::SGAnimationFrame;
using sg::SGSpriteFrameCache;

namespace {

const std::string kSprites = std::string(PIBO_FIXTURES_DIR) + "/sprites/";

// The cast is unchecked, and index must lie below the frame count.
SGAnimationFrame* frameAt(SGAnimation* animation, unsigned int index)
{
    return static_cast<SGAnimationFrame*>(animation->getFrames()->objectAtIndex(index));
}

class AnimationTest : public spritetest::DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        SGSpriteFrameCache::purgeSharedSpriteFrameCache();
        SGAnimationCache::purgeSharedAnimationCache();
        // Fetched after the purge, because a pointer taken earlier would belong to the discarded
        // instance.
        cache = SGAnimationCache::sharedAnimationCache();
    }
    void TearDown() override
    {
        SGAnimationCache::purgeSharedAnimationCache();
        SGSpriteFrameCache::purgeSharedSpriteFrameCache();
        DrawTest::TearDown();
    }

    SGAnimationCache* cache = nullptr;
};

} // namespace

TEST_F(AnimationTest, VersionTwoReadsDelaysLoopsAndNotifications)
{
    cache->addAnimationsWithFile((kSprites + "anims_v2.plist").c_str());
    SGSpriteFrameCache* frames = SGSpriteFrameCache::sharedSpriteFrameCache();
    ASSERT_NE(frames->spriteFrameByName("red.png"), nullptr) << "its sheet was loaded first";

    SGAnimation* blink = cache->animationByName("blink");
    ASSERT_NE(blink, nullptr);
    ASSERT_EQ(blink->getFrames()->count(), 3u) << "the unknown frame is dropped";
    EXPECT_FLOAT_EQ(blink->getDuration(), 0.6f);
    EXPECT_EQ(blink->getLoops(), 1u);
    EXPECT_TRUE(blink->getRestoreOriginalFrame());
    ASSERT_NE(frameAt(blink, 1)->getUserInfo(), nullptr);
    EXPECT_STREQ(frameAt(blink, 1)->getUserInfo()->valueForKey("sound")->getCString(), "beep");
    EXPECT_EQ(frameAt(blink, 0)->getUserInfo(), nullptr);
    // The alias "first" found the red frame; the stored frames are copies.
    EXPECT_TRUE(frameAt(blink, 2)->getSpriteFrame()->getRect().equals(
        frames->spriteFrameByName("red.png")->getRect()));

    // Here an entry without frames is stored, with duration 0; the version 1 reader skips one
    // whose frames are all unknown, as ghost shows in the next test.
    SGAnimation* once = cache->animationByName("once");
    ASSERT_NE(once, nullptr) << "kept with no frames";
    EXPECT_EQ(once->getFrames()->count(), 0u);
    EXPECT_EQ(once->getLoops(), 0u);
    EXPECT_FLOAT_EQ(once->getDuration(), 0.0f);
    EXPECT_EQ(cache->animationByName("noframes"), nullptr);

    cache->removeAnimationByName("blink");
    cache->removeAnimationByName(nullptr);
    EXPECT_EQ(cache->animationByName("blink"), nullptr);
}

TEST_F(AnimationTest, VersionOneDropsUnknownNamesAndSkipsEmptyAnimations)
{
    // The sheet has to be loaded by hand: the list written below has no properties and so names no
    // sheet of its own.
    SGSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
        (kSprites + "cells.plist").c_str());
    const testsupport::TempFolder folder;
    const std::string path = folder / "anims-v1.plist";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is loaded. walk asks for three frames, one of them unknown, which leaves 2 * 0.25
    // = 0.5 seconds.
    std::ofstream(path)
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>animations</key><dict>"
           "<key>walk</key><dict><key>delay</key><real>0.25</real><key>frames</key><array>"
           "<string>red.png</string><string>nope.png</string><string>r</string></array></dict>"
           "<key>ghost</key><dict><key>delay</key><real>1</real><key>frames</key><array>"
           "<string>nope.png</string></array></dict></dict></dict></plist>";
    cache->addAnimationsWithFile(path.c_str());

    SGAnimation* walk = cache->animationByName("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getFrames()->count(), 2u);
    EXPECT_FLOAT_EQ(walk->getDuration(), 0.5f);
    EXPECT_EQ(walk->getLoops(), 1u);
    EXPECT_FALSE(walk->getRestoreOriginalFrame());
    EXPECT_EQ(cache->animationByName("ghost"), nullptr);
}

TEST_F(AnimationTest, PropertiesWithoutFormatLoadSheetsButNoAnimation)
{
    cache->addAnimationsWithFile((kSprites + "anims_unversioned.plist").c_str());
    EXPECT_EQ(cache->animationByName("blink"), nullptr);
    EXPECT_NE(SGSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("red.png"), nullptr);
}

// Sheet names in an animation list follow the one rule for names in content files.
TEST_F(AnimationTest, SheetNamesLeavingTheResourceFoldersAreRefused)
{
    const testsupport::TempFolder folder;
    const std::string path = folder / "anims.plist";
    // Reaches the real sheet, but only by climbing out of the list's folder.
    const std::string sheet = "../.." + kSprites + "cells.plist";
    // Shows that the path does lead to an existing file, so the missing frame later on cannot come
    // from a missing sheet.
    ASSERT_TRUE(std::filesystem::exists(folder / sheet));
    std::ofstream(path) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                           "<key>properties</key><dict><key>format</key><integer>1</integer>"
                           "<key>spritesheets</key><array><string>"
                        << sheet
                        << "</string></array></dict><key>animations</key><dict/></dict></plist>";
    // The refusal is reported on stdout, so capturing has to start before the list is loaded.
    testing::internal::CaptureStdout();
    cache->addAnimationsWithFile(path.c_str());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(SGSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("red.png"), nullptr);
    EXPECT_NE(log.find("refused"), std::string::npos) << log;
}

TEST_F(AnimationTest, DurationFollowsAddsNotLaterFrameChanges)
{
    sg::SGTexture2D* texture = spritetest::cellsTexture();
    sg::SGSpriteFrame* red = sg::SGSpriteFrame::createWithTexture(texture, sg::SGRect(0, 0, 8, 8));
    // The same sprite frame given twice makes two animation frames of one unit each: 2 * 0.5 =
    // 1.0. The argument list of the array ends with nullptr.
    SGAnimation* animation =
        SGAnimation::createWithSpriteFrames(sg::SGArray::create(red, red, nullptr), 0.5f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 1.0f);
    animation->addSpriteFrameWithTexture(texture, sg::SGRect(8, 0, 8, 8));
    EXPECT_FLOAT_EQ(animation->getDuration(), 1.5f);
    // The total grew as frames were added and is not recomputed when one of them changes: it stays
    // at 3 units, so 3 * 0.5 = 1.5.
    frameAt(animation, 0)->setDelayUnits(10.0f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 1.5f);
    animation->addSpriteFrameWithFileName((kSprites + "missing.png").c_str());
    EXPECT_EQ(animation->getFrames()->count(), 3u);

    animation->setRestoreOriginalFrame(true);
    auto* copy = static_cast<SGAnimation*>(animation->copy());
    EXPECT_EQ(copy->getFrames()->count(), 3u);
    EXPECT_NE(frameAt(copy, 0), frameAt(animation, 0));
    EXPECT_NE(frameAt(copy, 0)->getSpriteFrame(), red) << "copies are deep";
    // The copy adds up the units of its frames afresh, 10 + 1 + 1 = 12, while the original's
    // duration still rests on 3.
    EXPECT_FLOAT_EQ(copy->getTotalDelayUnits(), 12.0f);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    copy->release();
}

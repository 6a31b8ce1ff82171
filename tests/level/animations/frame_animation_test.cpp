// Frame animations from sheet documents: when frames change, repetitions and their
// notifications, restoring the original frame, and moving a sprite between textures and
// batches.
#include <string>

#include <gtest/gtest.h>

#include "engine/base/SGRef.h"
#include "engine/layers/SGLayer.h"
#include "level/loader/LevelLoader.h"
#include "level/nodes/LVLayer.h"
#include "level/sprites/LVAnimationNode.h"
#include "level/sprites/LVBatch.h"
#include "level/sprites/LVSprite.h"
#include "support/level_document_support.h"

using leveldoc::Dict;
using leveldoc::Listener;
using leveldoc::array;
using leveldoc::point;
using leveldoc::rect;

namespace {

const char* const kDocument = "anims.sheet";

// Frame i shows the 16 x 16 cell at x = 16 i; frames listed in `marked` carry user info.
Dict frameEntry(int i, float units, bool marked)
{
    Dict f;
    f.set("delayPerUnit", units)
        .set("offset", point(0, 0))
        .set("spriteframe", "f" + std::to_string(i))
        .set("Frame", rect(16.0f * i, 0, 16, 16))
        .set("TextureOffset", point(0, 0))
        .set("SpriteSize", point(16, 16));
    if (marked) {
        f.set("notifications", Dict().set("step", i));
    } else {
        f.set("notifications", Dict());
    }
    return f;
}

class AnimationTest : public leveldoc::LevelDocumentTest
{
protected:
    // One animation per (name, image): `frames` frames of `units` delay units each.
    Dict animation(const std::string& name, const std::string& image, int frames, float units,
                   float delay, int repetitions, bool loop, bool restore, int marked = -1)
    {
        sg::SGArray* list = sg::SGArray::create();
        for (int i = 0; i < frames; ++i) {
            list->addObject(frameEntry(i, units, i == marked).get());
        }
        Dict a;
        a.set("UniqueName", name)
            .set("SheetName", name + "Sheet")
            .set("SheetImage", image)
            .flag("RestoreOriginalFrame", restore)
            .set("Repetitions", repetitions)
            .set("DelayPerUnit", delay)
            .flag("Loop", loop)
            .set("Frames", list);
        return a;
    }

    void addDocument(std::initializer_list<Dict> animations)
    {
        Dict doc;
        doc.set("SHEETS_INFO", sg::SGArray::create()).set("SP_ANIMATIONS_LIST", array(animations));
        SPDocumentLoader::sharedInstance()->addDocument(kDocument, doc);
    }

    LVSprite* plainSprite()
    {
        LVSprite* sprite = LVSprite::spriteWithDictionary(leveldoc::spriteEntry("s", sheet));
        EXPECT_NE(sprite, nullptr);
        return sprite;
    }

    static float shownX(LVSprite* sprite) { return sprite->getTextureRect().origin.x; }
};

TEST_F(AnimationTest, WithoutAnimationTheQueriesAnswerTheirDefaults)
{
    LVSprite* sprite = plainSprite();
    EXPECT_EQ(sprite->numberOfFrames(), -1);
    EXPECT_EQ(sprite->currentFrame(), -1);
    EXPECT_FLOAT_EQ(sprite->frameInfoFloat("step"), -1);
    EXPECT_EQ(sprite->frameInfoKeys(), nullptr);
    EXPECT_FALSE(sprite->isAtLastFrame());
    EXPECT_EQ(sprite->animationName(), "");
    sprite->playAnimation();
    sprite->update(1);
}

TEST_F(AnimationTest, FrameChangesOnTheTickItsTimeIsReachedAndTheRemainderIsDropped)
{
    addDocument({animation("walk", sheet, 3, 2, 0.1f, 1, true, false)});
    LVSprite* sprite = plainSprite();
    sprite->prepareAnimationNamed("walk", kDocument);
    ASSERT_EQ(sprite->numberOfFrames(), 3);
    EXPECT_FLOAT_EQ(sprite->animationDuration(), 0.6f);
    sprite->playAnimation();
    int changes[2] = {0, 0};
    for (int tick = 1; tick <= 26; ++tick) {
        const int before = sprite->currentFrame();
        sprite->update(0.016f);
        if (sprite->currentFrame() != before) {
            changes[before] = tick;
        }
    }
    // 12 x 0.016 = 0.192 < 0.2; the 13th tick reaches 0.208, and the next frame starts at 0.
    EXPECT_EQ(changes[0], 13);
    EXPECT_EQ(changes[1], 26);
    EXPECT_FLOAT_EQ(shownX(sprite), 32);
}

TEST_F(AnimationTest, RepetitionsPostTheirNotificationsInOrderAndRestTheSprite)
{
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restoring" : "resting on the last frame");
        addDocument({animation("hop", sheet, 4, 1, 0.1f, 3, false, restore, 0)});
        LVSprite* sprite = plainSprite();
        std::string order;
        Listener ended(kLVAnimationHasEndedNotification, sprite);
        Listener all(kLVAnimationHasEndedAllRepetitionsNotification, sprite);
        Listener marked(kLVAnimationFrameNotification, sprite);
        ended.reaction = [&](sg::SGObject*) { order += "E"; };
        all.reaction = [&](sg::SGObject*) { order += "A"; };
        marked.reaction = [&](sg::SGObject*) { order += "F"; };
        sprite->prepareAnimationNamed("hop", kDocument);
        sprite->playAnimation();
        for (int i = 0; i < 20; ++i) {
            sprite->update(0.1f);
        }
        // Frame 0 carries info: it is announced after each wrap, not after the final pass.
        EXPECT_EQ(order, "EFEFEA");
        EXPECT_TRUE(sprite->isAnimationPaused());
        EXPECT_EQ(sprite->currentFrame(), 3);
        EXPECT_FLOAT_EQ(shownX(sprite), restore ? 0 : 48);
        EXPECT_FLOAT_EQ(sprite->getTextureRect().size.width, restore ? 32 : 16);
        sprite->stopAnimation();
        SPDocumentLoader::sharedInstance()->purge();
    }
}

TEST_F(AnimationTest, FramesCanBeSteppedByHandWithAndWithoutWrapping)
{
    addDocument({animation("dial", sheet, 3, 1, 0.1f, 1, false, false)});
    LVSprite* sprite = plainSprite();
    sprite->prepareAnimationNamed("dial", kDocument);
    ASSERT_EQ(sprite->currentFrame(), 0);
    // Each step: what it does, then the frame it leaves shown (cell x = 16 x frame).
    struct Step
    {
        const char* what;
        void (LVSprite::*step)();
        int frame;
    };
    const Step steps[] = {
        {"prev at the first frame stays", &LVSprite::prevFrame, 0},
        {"next", &LVSprite::nextFrame, 1},
        {"next", &LVSprite::nextFrame, 2},
        {"next at the last frame stays", &LVSprite::nextFrame, 2},
        {"next with repeat wraps to the first", &LVSprite::nextFrameAndRepeat, 0},
        {"prev with repeat wraps to the last", &LVSprite::prevFrameAndRepeat, 2},
        {"prev", &LVSprite::prevFrame, 1},
        {"prev with repeat", &LVSprite::prevFrameAndRepeat, 0},
        {"next with repeat", &LVSprite::nextFrameAndRepeat, 1},
    };
    for (const Step& s : steps) {
        (sprite->*s.step)();
        EXPECT_EQ(sprite->currentFrame(), s.frame) << s.what;
        EXPECT_FLOAT_EQ(shownX(sprite), 16.0f * s.frame) << s.what;
        EXPECT_EQ(sprite->isAtLastFrame(), s.frame == 2) << s.what;
    }
    for (int outside : {-1, 3}) {
        sprite->setFrame(outside);
        EXPECT_EQ(sprite->currentFrame(), 1) << "frame " << outside << " is ignored";
        EXPECT_FLOAT_EQ(shownX(sprite), 16);
    }
    sprite->setFrame(2);
    EXPECT_FLOAT_EQ(shownX(sprite), 32);
    // Stepping by hand does not start the animation.
    sprite->update(1.0f);
    EXPECT_EQ(sprite->currentFrame(), 2);
}

TEST_F(AnimationTest, FrameInfoIsReadFromTheCurrentFrame)
{
    addDocument({animation("look", sheet, 2, 1, 0.1f, 1, true, false, 1)});
    LVSprite* sprite = plainSprite();
    sprite->prepareAnimationNamed("look", kDocument);
    EXPECT_FLOAT_EQ(sprite->frameInfoFloat("step"), 0) << "frame 0 has an empty info";
    sprite->setFrame(1);
    EXPECT_FLOAT_EQ(sprite->frameInfoFloat("step"), 1);
    EXPECT_FLOAT_EQ(sprite->frameInfoFloat("missing"), 0);
    EXPECT_EQ(sprite->frameInfoString("step"), "1");
    EXPECT_TRUE(sprite->frameInfoBool("step"));
    ASSERT_NE(sprite->frameInfoKeys(), nullptr);
    EXPECT_EQ(sprite->frameInfoKeys()->count(), 1u);
}

TEST_F(AnimationTest, PreparingTheSameAnimationAgainOnlyRewinds)
{
    addDocument({animation("walk", sheet, 3, 1, 0.1f, 1, true, false)});
    LVSprite* sprite = plainSprite();
    sprite->prepareAnimationNamed("walk", kDocument);
    LVAnimationNode* node = sprite->animationNode();
    sprite->playAnimation();
    sprite->update(0.1f);
    sprite->update(0.05f);
    ASSERT_EQ(sprite->currentFrame(), 1);
    sprite->prepareAnimationNamed("walk", kDocument);
    EXPECT_EQ(sprite->animationNode(), node);
    EXPECT_EQ(sprite->currentFrame(), 0);
    EXPECT_FALSE(sprite->isAnimationPaused());
    EXPECT_FLOAT_EQ(node->frameTime(), 0.05f);
}

TEST_F(AnimationTest, NegativeDelayBecomesZeroAndEveryUpdateAdvances)
{
    addDocument({animation("walk", sheet, 3, 1, 0.1f, 1, true, false)});
    LVSprite* sprite = plainSprite();
    sprite->prepareAnimationNamed("walk", kDocument);
    sprite->setAnimationDelayPerUnit(-1);
    EXPECT_FLOAT_EQ(sprite->animationDelayPerUnit(), 0);
    sprite->playAnimation();
    sprite->update(0);
    EXPECT_EQ(sprite->currentFrame(), 1);
    LevelLoader::setLevelPaused(true);
    sprite->update(1);
    LevelLoader::setLevelPaused(false);
    EXPECT_EQ(sprite->currentFrame(), 1) << "no time passes while the level is paused";
}

TEST_F(AnimationTest, AnObserverMayStopTheAnimationFromInsideANotification)
{
    addDocument({animation("hop", sheet, 2, 1, 0.1f, 2, false, true, 0)});
    LVSprite* sprite = plainSprite();
    Listener ended(kLVAnimationHasEndedNotification, sprite);
    ended.reaction = [&](sg::SGObject*) { sprite->stopAnimation(); };
    sprite->prepareAnimationNamed("hop", kDocument);
    sprite->playAnimation();
    for (int i = 0; i < 4; ++i) {
        sprite->update(0.1f);
    }
    EXPECT_EQ(ended.count, 1);
    EXPECT_EQ(sprite->animationNode(), nullptr);
}

TEST_F(AnimationTest, ARefusedAnimationKeepsTheOldOneAndTheLook)
{
    addDocument({animation("walk", sheet, 3, 1, 0.1f, 1, true, false),
                 animation("broken", "missing.png", 3, 1, 0.1f, 1, true, false)});
    LVSprite* sprite = plainSprite();
    sprite->prepareAnimationNamed("walk", kDocument);
    sprite->setFrame(2);
    sg::SGTexture2D* texture = sprite->getTexture();
    for (const char* name : {"broken", "absent"}) {
        testing::internal::CaptureStdout();
        sprite->prepareAnimationNamed(name, kDocument);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(name[0] == 'b' ? "missing.png could not be loaded" : "needs to be updated"),
                  std::string::npos)
            << printed;
        EXPECT_EQ(sprite->animationName(), "walk") << name;
        EXPECT_EQ(sprite->getTexture(), texture) << name;
        EXPECT_FLOAT_EQ(shownX(sprite), 32) << name;
    }
}

// Animations whose frames are on another image move the sprite out of its batch.
class BatchAnimationTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        addDocument({animation("same", sheet, 2, 1, 0.1f, 1, false, true),
                     animation("away", other, 2, 1, 0.1f, 1, false, true)});
        Dict entry = leveldoc::spriteEntry("s", sheet);
        Dict batchDict = leveldoc::batchEntry("tiles", sheet, array({entry}));
        batchDict.set("ZOrder", 5);
        holder = sg::SGLayer::create();
        holder->retain();
        batch = LVBatch::batchWithDictionary(batchDict, nullptr);
        ASSERT_NE(batch, nullptr);
        sprite = batch->spriteWithUniqueName("s");
        ASSERT_NE(sprite, nullptr);
        sprite->_setZOrder(2);
    }
    void TearDown() override
    {
        holder->release();
        AnimationTest::TearDown();
    }
    sg::SGLayer* holder = nullptr;
    LVBatch* batch = nullptr;
    LVSprite* sprite = nullptr;
};

TEST_F(BatchAnimationTest, AnAnimationOnTheSameImageStaysInTheBatch)
{
    holder->addChild(batch);
    sprite->prepareAnimationNamed("same", kDocument);
    EXPECT_EQ(sprite->getParent(), batch);
    EXPECT_EQ(sprite->getBatchNode(), batch);
}

TEST_F(BatchAnimationTest, AnotherImageMovesTheSpriteOutAndRestoringBringsItBack)
{
    holder->addChild(batch);
    sprite->prepareAnimationNamed("away", kDocument);
    EXPECT_EQ(sprite->getParent(), holder);
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    EXPECT_EQ(sprite->getZOrder(), 7) << "the batch's z order plus the sprite's";
    EXPECT_EQ(sprite->getTexture(),
              sg::SGTextureCache::sharedTextureCache()->addImage(other.c_str()));
    sprite->playAnimation();
    sprite->update(0.1f);
    sprite->update(0.1f);
    EXPECT_EQ(sprite->getParent(), batch) << "restored into its batch";
    EXPECT_EQ(sprite->getTexture(), batch->getTexture());
}

TEST_F(BatchAnimationTest, TheMoveKeepsTheSpriteAliveWhenTheBatchHeldItsLastReference)
{
    holder->addChild(batch);
    // Only the batch holds the sprite; the pool would not save it either.
    sg::SGPoolManager::sharedPoolManager()->pop();
    sg::SGPoolManager::sharedPoolManager()->push();
    const unsigned int before = sprite->retainCount();
    sprite->prepareAnimationNamed("away", kDocument);
    EXPECT_EQ(sprite->getParent(), holder);
    EXPECT_GE(sprite->retainCount(), before);
    EXPECT_EQ(sprite->uniqueName(), "s");
}

TEST_F(BatchAnimationTest, ABatchWithoutParentRefusesTheMove)
{
    sprite->prepareAnimationNamed("away", kDocument);
    EXPECT_EQ(sprite->getParent(), batch) << "the sprite is not left without parent";
    EXPECT_EQ(sprite->getBatchNode(), batch);
    EXPECT_EQ(sprite->animationNode(), nullptr);
    EXPECT_FLOAT_EQ(sprite->getTextureRect().size.width, 32) << "its look is kept";
}

} // namespace

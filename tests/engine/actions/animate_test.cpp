#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/SGAnimate.h"
#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/sprites/SGAnimation.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/textures/SGTexture2D.h"
#include "support/GLContext.h"

using namespace sg;

namespace {

// Records the frame rectangles it is asked to show, by their x (8 points per cell).
class RecordingSprite : public SGSprite
{
public:
    void setDisplayFrame(SGSpriteFrame* frame) override
    {
        shown.push_back(static_cast<int>(frame->getRect().origin.x / 8));
        SGSprite::setDisplayFrame(frame);
    }
    std::vector<int> shown;
};

class AnimateTest : public pibo::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        SGPoolManager::sharedPoolManager()->push();
        std::vector<std::uint8_t> pixels(64 * 8 * 4, 255);
        texture = new SGTexture2D();
        texture->initWithData(pixels.data(), kSGTexture2DPixelFormat_RGBA8888, 64, 8,
                              SGSize(64, 8));
        texture->autorelease();
        sprite = new RecordingSprite();
        sprite->initWithTexture(texture, SGRect(56, 0, 8, 8));
        sprite->autorelease();
    }
    void TearDown() override { SGPoolManager::sharedPoolManager()->pop(); }

    // Frames of the 8 x 8 cells 0, 1, 2... with the given delay units.
    SGAnimation* animationOf(const std::vector<float>& delayUnits, float delayPerUnit,
                             unsigned int loops)
    {
        SGArray* frames = SGArray::create();
        for (std::size_t i = 0; i < delayUnits.size(); ++i) {
            SGSpriteFrame* spriteFrame =
                SGSpriteFrame::createWithTexture(texture, SGRect(8.0f * i, 0, 8, 8));
            auto* frame = new SGAnimationFrame();
            frame->initWithSpriteFrame(spriteFrame, delayUnits[i], nullptr);
            frames->addObject(frame);
            frame->release();
        }
        return SGAnimation::create(frames, delayPerUnit, loops);
    }

    // The frames each update shows.
    std::vector<std::vector<int>> play(SGAnimate* animate, const std::vector<float>& fractions)
    {
        std::vector<std::vector<int>> perUpdate;
        for (float t : fractions) {
            sprite->shown.clear();
            animate->update(t);
            perUpdate.push_back(sprite->shown);
        }
        return perUpdate;
    }

    SGTexture2D* texture = nullptr;
    RecordingSprite* sprite = nullptr;
};

using Shown = std::vector<std::vector<int>>;

} // namespace

TEST_F(AnimateTest, ShowsEachFrameAtItsSplitTimeInEveryLoop)
{
    // Delay units 1, 1, 2, 1: the frames begin at 0, 0.2, 0.4 and 0.8 of a loop.
    SGAnimate* animate = SGAnimate::create(animationOf({1, 1, 2, 1}, 0.1f, 2));
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.0f);
    animate->startWithTarget(sprite);
    EXPECT_EQ(play(animate, {0.0f, 0.05f, 0.1f, 0.25f, 0.45f, 0.5f, 0.55f, 1.0f}),
              (Shown{{0}, {}, {1}, {2}, {3}, {0}, {}, {1, 2, 3}}));

    // A big step shows every frame it passed, in order.
    animate->startWithTarget(sprite);
    EXPECT_EQ(play(animate, {0.0f, 0.45f}), (Shown{{0}, {1, 2, 3}}));

    // An update counts at most one new loop: a step from the first loop into the third counts
    // the second, and the next update counts the third and plays it from its first frame.
    SGAnimate* threeLoops = SGAnimate::create(animationOf({1, 1, 2, 1}, 0.1f, 3));
    threeLoops->startWithTarget(sprite);
    EXPECT_EQ(play(threeLoops, {0.0f, 0.9f, 0.95f}), (Shown{{0}, {0, 1, 2}, {0, 1, 2, 3}}));
}

TEST_F(AnimateTest, RestoresTheOriginalFrameOnlyWhenAsked)
{
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore);
        sprite->setDisplayFrame(SGSpriteFrame::createWithTexture(texture, SGRect(56, 0, 8, 8)));
        SGAnimation* animation = animationOf({1, 1}, 0.1f, 1);
        animation->setRestoreOriginalFrame(restore);
        SGAnimate* animate = SGAnimate::create(animation);
        animate->startWithTarget(sprite);
        animate->update(1.0f);
        sprite->shown.clear();
        animate->stop();
        EXPECT_EQ(sprite->shown, restore ? std::vector<int>{7} : std::vector<int>{});
        EXPECT_EQ(sprite->getTextureRect().origin.x, restore ? 56.0f : 8.0f);
    }
}

TEST_F(AnimateTest, ReverseCarriesTheDelaysWithTheFrames)
{
    SGAnimation* animation = animationOf({1, 2, 3}, 0.5f, 1);
    animation->setRestoreOriginalFrame(true);
    auto* reversed = static_cast<SGAnimate*>(SGAnimate::create(animation)->reverse());
    SGAnimation* backwards = reversed->getAnimation();
    EXPECT_EQ(backwards->getDelayPerUnit(), 0.5f);
    EXPECT_TRUE(backwards->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(reversed->getDuration(), 3.0f);

    // Frame 2 (3 units) now comes first and lasts half the loop.
    reversed->startWithTarget(sprite);
    EXPECT_EQ(play(reversed, {0.0f, 0.45f, 0.5f, 0.8f, 0.9f}), (Shown{{2}, {}, {1}, {}, {0}}));

    // A copy plays on its own copy of the animation.
    auto* copy = static_cast<SGAnimate*>(reversed->copy());
    EXPECT_NE(copy->getAnimation(), backwards);
    copy->startWithTarget(sprite);
    EXPECT_EQ(play(copy, {0.0f, 1.0f}), (Shown{{2}, {1, 0}}));
    copy->release();
}

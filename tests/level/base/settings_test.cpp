// Level settings: the scene-preference setup on different windows, the conversions of
// level coordinates and image rectangles, and the deferred removals.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGRef.h"
#include "engine/scene/SGNode.h"
#include "level/base/LVSettings.h"
#include "level/beziers/LVBezier.h"
#include "level/nodes/LVLayer.h"
#include "level/nodes/LVNode.h"
#include "level/sprites/LVBatch.h"
#include "level/sprites/LVSprite.h"
#include "support/level_test_support.h"

namespace {

using leveltest::LevelTest;
using leveltest::useWindow;

struct SetupCase
{
    const char* name;
    float winWidth, winHeight, scale;
    float frameWidth, frameHeight;
    bool adjust;
    int device;
    float ratioX, ratioY;
    float offsetX, offsetY;
    float meterRatio;
    const char* log; // expected in the output, or null for no offset message
};

class ScenePreferenceTest : public LevelTest, public ::testing::WithParamInterface<SetupCase>
{
};

TEST_P(ScenePreferenceTest, GivesTheRatiosOffsetAndMeterRatio)
{
    const SetupCase& c = GetParam();
    useWindow(c.winWidth, c.winHeight, c.scale);
    LVSettings* settings = LVSettings::sharedInstance();
    settings->setDeviceAdjustmentDisabled(!c.adjust);
    settings->setDevice(c.device);
    settings->setMeterRatio(32.0f);
    testing::internal::CaptureStdout();
    settings->applyScenePreference(sg::SGSize(c.frameWidth, c.frameHeight));
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_FLOAT_EQ(settings->convertRatio().x, c.ratioX);
    EXPECT_FLOAT_EQ(settings->convertRatio().y, c.ratioY);
    EXPECT_FLOAT_EQ(settings->positionOffset().x, c.offsetX);
    EXPECT_FLOAT_EQ(settings->positionOffset().y, c.offsetY);
    EXPECT_FLOAT_EQ(settings->meterRatio(), c.meterRatio);
    if (c.log) {
        EXPECT_NE(out.find(c.log), std::string::npos) << out;
    } else {
        EXPECT_EQ(out.find("POSITION OFFSET"), std::string::npos) << out;
    }
}

const float kDiagonal568 = 32.0f * std::sqrt(568.0f * 568.0f + 320.0f * 320.0f) /
                           std::sqrt(480.0f * 480.0f + 320.0f * 320.0f);

INSTANTIATE_TEST_SUITE_P(
    Windows, ScenePreferenceTest,
    ::testing::Values(
        SetupCase{"FrameEqualsWindow", 480, 320, 1, 480, 320, false, 2, 1, 1, 0, 0, 32, nullptr},
        SetupCase{"ZeroFrameIsTheWindow", 480, 320, 1, 0, 0, false, 2, 1, 1, 0, 0, 32, nullptr},
        SetupCase{"DoubleWindow", 960, 640, 1, 480, 320, false, 2, 2, 2, 0, 0, 64, nullptr},
        SetupCase{"IpadAdjusted", 1024, 768, 1, 480, 320, true, 2, 2, 2, 32, 64, 64, nullptr},
        SetupCase{"IpadDevice3", 1024, 768, 1, 480, 320, true, 3, 1, 1, 32, 64, 64, nullptr},
        SetupCase{"WideAdjusted", 568, 320, 2, 480, 320, true, 2, 1, 1, 88, 0, 32,
                  "POSITION OFFSET ON X"},
        SetupCase{"WideNotAdjusted", 568, 320, 2, 480, 320, false, 2, 568.0f / 480.0f, 1, 0, 0,
                  kDiagonal568, nullptr}),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return info.param.name; });

TEST_F(LevelTest, LevelPointsFlipTheYAxisAndAddHalfTheOffsets)
{
    LVSettings* settings = LVSettings::sharedInstance();
    EXPECT_FLOAT_EQ(settings->levelPointToScreen(sg::SGPoint(0, 0)).x, 0.0f);
    EXPECT_FLOAT_EQ(settings->levelPointToScreen(sg::SGPoint(0, 0)).y, 320.0f);
    settings->setExtraPositionOffset(sg::SGPoint(20, 10));
    sg::SGPoint p = settings->levelPointToScreen(sg::SGPoint(100, 50));
    EXPECT_FLOAT_EQ(p.x, 110.0f);
    EXPECT_FLOAT_EQ(p.y, 320.0f - 55.0f);
}

TEST_F(LevelTest, DeviceBeforeAnyDocumentTakesImagesAsTheyAre)
{
    LVSettings* settings = LVSettings::sharedInstance();
    EXPECT_EQ(settings->device(), 0);
    EXPECT_FALSE(settings->isHDImage("hero-hd.png"));
    sg::SGRect rect(1, 2, 3, 4);
    EXPECT_TRUE(settings->transformedTextureRect(rect, "hero-hd.png").equals(rect));
}

TEST_F(LevelTest, HighResolutionImagesDoubleTheirTextureSpace)
{
    LVSettings* settings = LVSettings::sharedInstance();
    settings->setDevice(2);
    EXPECT_TRUE(settings->isHDImage("hero-hd.png"));
    EXPECT_TRUE(settings->isHDImage("hero-ipadhd.png"));
    EXPECT_FALSE(settings->isHDImage("hero.png"));
    EXPECT_TRUE(settings->transformedTextureRect(sg::SGRect(1, 2, 3, 4), "hero-hd.png")
                    .equals(sg::SGRect(2, 4, 6, 8)));
    sg::SGPoint p = settings->transformedTexturePoint(sg::SGPoint(3, 5), "hero-hd.png");
    EXPECT_FLOAT_EQ(p.x, 6.0f);
    EXPECT_FLOAT_EQ(p.y, 10.0f);
    settings->setConvertRatio(sg::SGPoint(2, 2));
    sg::SGSize size = settings->transformedSize(sg::SGSize(10, 20), "hero-hd.png");
    EXPECT_FLOAT_EQ(size.width, 10.0f); // times 2, then halved
    EXPECT_FLOAT_EQ(size.height, 20.0f);

    settings->setDevice(0);
    EXPECT_FALSE(settings->isHDImage("hero-hd.png"));
    EXPECT_TRUE(settings->transformedTextureRect(sg::SGRect(1, 2, 3, 4), "hero-hd.png")
                    .equals(sg::SGRect(1, 2, 3, 4)));
}

TEST_F(LevelTest, AnEmptySuffixMatchesNoImage)
{
    LVSettings* settings = LVSettings::sharedInstance();
    settings->setDevice(2);
    settings->setHDSuffix("");
    settings->setHD2Suffix("");
    EXPECT_FALSE(settings->isHDImage("hero.png"));
    EXPECT_TRUE(settings->transformedTextureRect(sg::SGRect(1, 2, 3, 4), "hero.png")
                    .equals(sg::SGRect(1, 2, 3, 4)));
}

TEST_F(LevelTest, ScaleIsHalvedOnLargeWindowsExceptDevicesOneAndThree)
{
    useWindow(1024, 768);
    LVSettings* settings = LVSettings::sharedInstance();
    struct
    {
        int device;
        float expected;
    } cases[] = {{0, 0.5f}, {1, 1.0f}, {2, 0.5f}, {3, 1.0f}};
    for (const auto& c : cases) {
        settings->setDevice(c.device);
        EXPECT_FLOAT_EQ(settings->transformedScalePoint(sg::SGPoint(1, 1)).x, c.expected)
            << "device " << c.device;
    }
}

sg::SGRef<LVSprite> namedSprite(sg::SGNode* parent, const std::string& name)
{
    sg::SGRef<LVSprite> sprite;
    sprite.adopt(new LVSprite());
    sprite->init();
    sprite->setUniqueName(name);
    parent->addChild(sprite);
    return sprite;
}

TEST_F(LevelTest, MarkedObjectsAreRemovedOnceEachEvenWhenTheyShareAName)
{
    sg::SGRef<sg::SGNode> parent;
    parent.adopt(new sg::SGNode());
    parent->init();
    sg::SGRef<LVSprite> first = namedSprite(parent, "crate");
    sg::SGRef<LVSprite> second = namedSprite(parent, "crate");
    LVSettings* settings = LVSettings::sharedInstance();
    settings->markNodeForRemoval(first);
    settings->markNodeForRemoval(second);
    settings->markNodeForRemoval(second);
    settings->markNodeForRemoval(parent); // not a level object: ignored
    settings->markNodeForRemoval(nullptr);
    EXPECT_EQ(settings->markedNodeCount(), 2u);

    settings->removeMarkedNodes();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(settings->markedNodeCount(), 0u);
}

TEST_F(LevelTest, AMarkedObjectStaysAliveUntilItIsRemoved)
{
    sg::SGRef<sg::SGNode> parent;
    parent.adopt(new sg::SGNode());
    parent->init();
    LVSprite* sprite = namedSprite(parent, "crate");
    LVSettings::sharedInstance()->markNodeForRemoval(sprite);
    // Only the parent and the mark hold it now.
    EXPECT_EQ(sprite->retainCount(), 2u);
    LVSettings::sharedInstance()->removeMarkedNodes();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(LevelTest, EveryKindOfLevelNodeIsRemovedByThePassAndOthersAreIgnored)
{
    struct Kind
    {
        const char* name;
        std::function<sg::SGNode*()> make; // new, with a count of 1
        bool removed;
    };
    const std::vector<Kind> kinds = {
        {"sprite", [] { return static_cast<sg::SGNode*>(new LVSprite()); }, true},
        {"bezier", [] { return static_cast<sg::SGNode*>(new LVBezier()); }, true},
        {"batch", [] { return static_cast<sg::SGNode*>(new LVBatch()); }, true},
        {"layer", [] { return static_cast<sg::SGNode*>(new LVLayer()); }, true},
        {"plain level node", [] { return static_cast<sg::SGNode*>(new LVNode()); }, false},
    };
    LVSettings* settings = LVSettings::sharedInstance();
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        sg::SGRef<sg::SGNode> parent;
        parent.adopt(new sg::SGNode());
        parent->init();
        sg::SGRef<sg::SGNode> node;
        node.adopt(kind.make());
        node->init();
        parent->addChild(node);
        settings->markNodeForRemoval(node);
        EXPECT_EQ(settings->markedNodeCount(), kind.removed ? 1u : 0u);
        settings->removeMarkedNodes();
        EXPECT_EQ(node->getParent() == nullptr, kind.removed);
        EXPECT_EQ(settings->markedNodeCount(), 0u);
    }
}

} // namespace

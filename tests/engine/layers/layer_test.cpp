/*
 * Checks how layers receive input, colour their corners and take turns inside a multiplex. The
 * input tests swap fresh touch and keypad dispatchers into the director and use a scene that is
 * entered by hand, so adding an enabled layer registers it and removing it unregisters it.
 * Recording layers append their calls to the fixture's log, which the tests compare, order
 * included. The colour tests read both the corner arrays and the drawn pixels. The multiplex tests
 * follow parent pointers, the log and a destruction flag to see which layer is shown and which
 * still exists.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGSet.h"
#include "engine/layers/SGLayer.h"
#include "engine/layers/SGLayerColor.h"
#include "engine/layers/SGLayerGradient.h"
#include "engine/layers/SGLayerMultiplex.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGKeypadDispatcher.h"
#include "engine/scene/SGScene.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDispatcher.h"
#include "engine/scene/SGTouchHandler.h"
#include "support/sprite_test_support.h"

using sg::sgColor4F;
using sg::SGLayer;
using sg::SGLayerColor;
using sg::SGLayerGradient;
using sg::SGLayerMultiplex;
using sg::SGPoint;
using sg::SGSize;
using namespace spritetest;

namespace {

using Log = std::vector<std::string>;

// Records the input and lifecycle calls it receives as "<name> <call>".
class RecLayer : public SGLayer
{
public:
    // The log is kept by reference and must outlive the layer; destroyed, when given, is set to
    // true by the destructor.
    RecLayer(Log& log, std::string name, bool* destroyed = nullptr)
        : m_log(log), m_name(std::move(name)), m_destroyed(destroyed)
    {
        init();
    }
    ~RecLayer() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    bool sgTouchBegan(sg::SGTouch*, sg::SGEvent*) override
    {
        record("began");
        return true;
    }
    void sgTouchEnded(sg::SGTouch*, sg::SGEvent*) override { record("ended"); }
    void sgTouchesBegan(sg::SGSet* set, sg::SGEvent*) override
    {
        record("touches began " + std::to_string(set->count()));
    }
    void keyBackClicked() override { record("back"); }
    void keyMenuClicked() override { record("menu"); }
    void cleanup() override
    {
        record("cleanup");
        SGLayer::cleanup();
    }

private:
    void record(const std::string& what) { m_log.push_back(m_name + " " + what); }
    Log& m_log;
    std::string m_name;
    bool* m_destroyed;
};

// Fresh touch and keypad dispatchers on the director and a running scene for each test.
class LayerInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Autoreleased layers, sets and the scene gather in this pool and are let go by the pop in
        // TearDown.
        sg::SGPoolManager::sharedPoolManager()->push();
        director = sg::SGDirector::sharedDirector();
        oldTouch = director->getTouchDispatcher();
        oldKeypad = director->getKeypadDispatcher();
        // These retains keep the old dispatchers alive while the director holds the new ones, so
        // TearDown can put them back.
        oldTouch->retain();
        oldKeypad->retain();
        touches = new sg::SGTouchDispatcher();
        touches->init();
        director->setTouchDispatcher(touches);
        // The director now owns the dispatcher; touches stays usable as long as it is the
        // director's current one.
        touches->release();
        keypad = new sg::SGKeypadDispatcher();
        director->setKeypadDispatcher(keypad);
        keypad->release();
        scene = sg::SGScene::create();
        // Entering the scene directly makes it running without the director, so a layer added
        // later enters at once.
        scene->onEnter();
        touch = new sg::SGTouch();
    }
    void TearDown() override
    {
        // Layers leave while the test's dispatchers are still installed, so they unregister from
        // the same ones they registered with.
        scene->onExit();
        scene->removeAllChildren();
        touch->release();
        director->setTouchDispatcher(oldTouch);
        director->setKeypadDispatcher(oldKeypad);
        oldTouch->release();
        oldKeypad->release();
        sg::SGPoolManager::sharedPoolManager()->pop();
    }

    void tap()
    {
        sg::SGSet* set = sg::SGSet::create();
        set->addObject(touch);
        touches->touchesBegan(set, nullptr);
        touches->touchesEnded(set, nullptr);
    }

    sg::SGDirector* director = nullptr;
    sg::SGTouchDispatcher* oldTouch = nullptr;
    sg::SGKeypadDispatcher* oldKeypad = nullptr;
    sg::SGTouchDispatcher* touches = nullptr;
    sg::SGKeypadDispatcher* keypad = nullptr;
    sg::SGScene* scene = nullptr;
    sg::SGTouch* touch = nullptr;
    Log log;
};

TEST_F(LayerInputTest, TouchesReachARunningLayerOnlyAndStopAfterItExits)
{
    RecLayer* layer = new RecLayer(log, "a");
    layer->autorelease();
    layer->setTouchMode(sg::kSGTouchesOneByOne);
    // Before the layer runs, the mode and the switch are merely stored; registration happens when
    // it enters the scene.
    layer->setTouchEnabled(true);
    EXPECT_EQ(touches->findHandler(layer), nullptr) << "registered before it runs";
    tap();
    EXPECT_TRUE(log.empty());

    scene->addChild(layer);
    tap();
    EXPECT_EQ(log, (Log{"a began", "a ended"}));

    layer->removeFromParent();
    EXPECT_EQ(touches->findHandler(layer), nullptr);
    // Removal has logged a cleanup entry, which would hide whether the next tap adds anything.
    log.clear();
    tap();
    EXPECT_TRUE(log.empty());
}

// The touch mode picks the receiver kind; only one at a time uses the priority field.
TEST_F(LayerInputTest, TouchModeDecidesHowARunningLayerRegisters)
{
    SGLayer* layer = SGLayer::create();
    scene->addChild(layer);
    layer->setTouchPriority(5);
    layer->setTouchEnabled(true);
    sg::SGTouchHandler* handler = touches->findHandler(layer);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(dynamic_cast<sg::SGTargetedTouchHandler*>(handler), nullptr);
    // The stored 5 is not used in the default mode, so the handler sits at 0.
    EXPECT_EQ(handler->getPriority(), 0);

    // A running layer re-registers at once.
    layer->setTouchMode(sg::kSGTouchesOneByOne);
    // The kind of handler has changed, so it must be looked up again; the earlier pointer is out
    // of date.
    auto* targeted = dynamic_cast<sg::SGTargetedTouchHandler*>(touches->findHandler(layer));
    ASSERT_NE(targeted, nullptr);
    EXPECT_EQ(targeted->getPriority(), 5);
    EXPECT_TRUE(targeted->isSwallowsTouches());
    layer->setTouchPriority(-3);
    EXPECT_EQ(touches->findHandler(layer)->getPriority(), -3);

    layer->setTouchEnabled(false);
    EXPECT_EQ(touches->findHandler(layer), nullptr);
}

TEST_F(LayerInputTest, APlainTargetedLayerSwallowsEveryTouchBeforeLaterReceivers)
{
    SGLayer* front = SGLayer::create();
    front->setTouchMode(sg::kSGTouchesOneByOne);
    // Lower values are served first, so -1 puts front ahead of back, whose priority was left at
    // its default.
    front->setTouchPriority(-1);
    front->setTouchEnabled(true);
    RecLayer* back = new RecLayer(log, "back");
    back->autorelease();
    back->setTouchMode(sg::kSGTouchesOneByOne);
    back->setTouchEnabled(true);
    RecLayer* standard = new RecLayer(log, "standard");
    standard->autorelease();
    standard->setTouchEnabled(true);
    scene->addChild(front);
    scene->addChild(back);
    scene->addChild(standard);
    tap();
    // The message is built only when the check fails, and then the log has a front entry to print.
    EXPECT_TRUE(log.empty()) << log.front();

    front->removeFromParent();
    tap();
    // back now claims and swallows the touch itself, so standard still logs nothing.
    EXPECT_EQ(log, (Log{"back began", "back ended"}));
}

TEST_F(LayerInputTest, InitLeavesTouchDisabled)
{
    SGLayer* layer = SGLayer::create();
    layer->setTouchEnabled(true);
    // Running init a second time switches touch off again, so entering the scene registers
    // nothing.
    ASSERT_TRUE(layer->init());
    EXPECT_FALSE(layer->isTouchEnabled());
    scene->addChild(layer);
    EXPECT_EQ(touches->findHandler(layer), nullptr);
}

TEST_F(LayerInputTest, KeysReachARunningLayerOnlyAndStopAfterItExits)
{
    RecLayer* layer = new RecLayer(log, "a");
    layer->autorelease();
    layer->setKeypadEnabled(true);
    keypad->dispatchKeypadMSG(sg::kTypeBackClicked);
    EXPECT_TRUE(log.empty());

    scene->addChild(layer);
    keypad->dispatchKeypadMSG(sg::kTypeBackClicked);
    keypad->dispatchKeypadMSG(sg::kTypeMenuClicked);
    EXPECT_EQ(log, (Log{"a back", "a menu"}));

    // Switched off while running, then on again, then gone with the layer.
    layer->setKeypadEnabled(false);
    keypad->dispatchKeypadMSG(sg::kTypeBackClicked);
    EXPECT_EQ(log.size(), 2u);
    layer->setKeypadEnabled(true);
    layer->removeFromParent();
    keypad->dispatchKeypadMSG(sg::kTypeBackClicked);
    // Removal adds the cleanup entry, and the last key adds nothing although the keypad was
    // enabled when the layer left.
    EXPECT_EQ(log, (Log{"a back", "a menu", "a cleanup"}));
}

// Real opacity 200 under a parent showing 128 shows 100 (100.39 truncated).
TEST_F(LayerInputTest, LayerOpacityCascadesFromAColouredParent)
{
    sg::SGLayerRGBA* parent = sg::SGLayerRGBA::create();
    sg::SGLayerRGBA* child = sg::SGLayerRGBA::create();
    parent->addChild(child);
    parent->setCascadeOpacityEnabled(true);
    child->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    child->setOpacity(200);
    EXPECT_EQ(child->getDisplayedOpacity(), 100);
    parent->setColor({255, 128, 0});
    EXPECT_EQ(child->getDisplayedColor().g, 255) << "the parent does not cascade colour";
    parent->setCascadeColorEnabled(true);
    // The colour is set again with cascading on, and the white child then shows 255 * 128 / 255 =
    // 128 in green.
    parent->setColor({255, 128, 0});
    EXPECT_EQ(child->getDisplayedColor().g, 128);
}

bool sameColor(const sgColor4F& c, float r, float g, float b, float a)
{
    // One step of an 8-bit channel is about 0.0039, so this tolerance absorbs float rounding but
    // still catches a colour that is off by one.
    const float e = 1e-4f;
    return std::fabs(c.r - r) < e && std::fabs(c.g - g) < e && std::fabs(c.b - b) < e &&
           std::fabs(c.a - a) < e;
}

using LayerColorTest = DrawTest;

TEST_F(LayerColorTest, CornersFollowColourSizeAndOpacity)
{
    SGLayerColor* layer = SGLayerColor::create({255, 0, 0, 128}, 10, 10);
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(sameColor(layer->getSquareColors()[i], 1, 0, 0, 128 / 255.0f)) << i;
    EXPECT_EQ(layer->getBlendFunc().src, unsigned(GL_SRC_ALPHA));
    EXPECT_EQ(layer->getBlendFunc().dst, unsigned(GL_ONE_MINUS_SRC_ALPHA));

    layer->setContentSize(SGSize(100, 50));
    const sg::sgVertex2F* v = layer->getSquareVertices();
    // Corner order is bottom left, bottom right, top left, top right; the colour array uses the
    // same order.
    const float expected[4][2] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
    }
    layer->changeHeight(20);
    // v still points at the layer's own array, so the new height shows without fetching it again,
    // and the width stays 100.
    EXPECT_EQ(v[3].x, 100);
    EXPECT_EQ(v[3].y, 20);

    layer->setColor({0, 255, 0});
    layer->setOpacity(255);
    EXPECT_TRUE(sameColor(layer->getSquareColors()[2], 0, 1, 0, 1));
}

TEST_F(LayerColorTest, ColourLayerFillsItsRectangle)
{
    SGLayerColor* layer = SGLayerColor::create({255, 0, 0, 255}, 64, 32);
    // From (16, 16) the 64 by 32 layer reaches x 80 and y 48: (78, 46) lies just inside, (82, 20)
    // and (20, 50) just outside.
    layer->setPosition(SGPoint(16, 16));
    layer->visit();
    EXPECT_EQ(at(20, 20), kRed);
    EXPECT_EQ(at(78, 46), kRed);
    EXPECT_EQ(at(10, 20), kClear);
    EXPECT_EQ(at(20, 50), kClear);
    EXPECT_EQ(at(82, 20), kClear);

    // Half opacity blends by the source alpha over what is there.
    clear();
    SGLayerColor* half = SGLayerColor::create({0, 0, 255, 128}, 32, 32);
    half->visit();
    const RGB blended = at(8, 8);
    EXPECT_EQ(blended[0], 0);
    EXPECT_NEAR(blended[2], 128, 2);
}

TEST_F(LayerColorTest, GradientCornersRunFromStartToEnd)
{
    SGLayerGradient* layer = SGLayerGradient::create({255, 0, 0, 255}, {0, 0, 255, 255});
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isCompressedInterpolation());
    const sgColor4F* c = layer->getSquareColors();
    // Downwards: the top corners (2, 3) start, the bottom ones (0, 1) end.
    EXPECT_TRUE(sameColor(c[2], 1, 0, 0, 1));
    EXPECT_TRUE(sameColor(c[3], 1, 0, 0, 1));
    EXPECT_TRUE(sameColor(c[0], 0, 0, 1, 1));
    EXPECT_TRUE(sameColor(c[1], 0, 0, 1, 1));

    layer->setCompressedInterpolation(false);
    // These are 0.5 plus and minus 1 / (2 * sqrt(2)). Without compression a vertical gradient does
    // not reach its pure colours at the corners: red runs from about 0.854 at the top to 0.146 at
    // the bottom.
    const float top = 0.85355f, bottom = 0.14645f;
    EXPECT_TRUE(sameColor(c[2], top, 0, 1 - top, 1));
    EXPECT_TRUE(sameColor(c[0], bottom, 0, 1 - bottom, 1));

    // Sideways to the right: the left corners start.
    layer->setCompressedInterpolation(true);
    layer->setVector(SGPoint(1, 0));
    EXPECT_TRUE(sameColor(c[0], 1, 0, 0, 1));
    EXPECT_TRUE(sameColor(c[3], 0, 0, 1, 1));

    // No direction: the plain displayed colour at the displayed opacity.
    layer->setStartOpacity(10);
    // With a zero vector the start opacity of 10 has no effect: the alpha stays 1.
    layer->setVector(SGPoint(0, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(sameColor(c[i], 1, 0, 0, 1)) << i;

    // A real direction is set again first, so the zero opacity is tested on the gradient path and
    // not on the plain one.
    layer->setVector(SGPoint(0, -1));
    layer->setOpacity(0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c[i].a, 0.0f) << i;
}

TEST_F(LayerColorTest, GradientDrawsStartAtTheTopAndEndAtTheBottom)
{
    SGLayerGradient* layer = SGLayerGradient::create({255, 0, 0, 255}, {0, 0, 255, 255});
    layer->changeWidthAndHeight(float(kW), float(kH));
    layer->visit();
    // Row 0 is the bottom of the frame. Pixel centres lie a little inside the edge, so the end
    // colours are checked with some slack.
    const RGB top = at(kW / 2, kH - 1);
    const RGB middle = at(kW / 2, kH / 2);
    const RGB bottom = at(kW / 2, 0);
    EXPECT_GT(top[0], 250);
    EXPECT_LT(top[2], 5);
    EXPECT_LT(bottom[0], 5);
    EXPECT_GT(bottom[2], 250);
    EXPECT_NEAR(middle[0], 128, 3);
    EXPECT_NEAR(middle[2], 128, 3);
}

class LayerMultiplexTest : public ::testing::Test
{
protected:
    void SetUp() override { sg::SGPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { sg::SGPoolManager::sharedPoolManager()->pop(); }
    // The pool holds the new layer, so it dies at the next pop unless a multiplex has taken it by
    // then.
    RecLayer* layer(const char* name, bool* destroyed = nullptr)
    {
        RecLayer* l = new RecLayer(log, name, destroyed);
        l->autorelease();
        return l;
    }
    Log log;
};

TEST_F(LayerMultiplexTest, SwitchingShowsExactlyOneLayer)
{
    RecLayer* a = layer("a");
    RecLayer* b = layer("b");
    // The list ends at nullptr. b is cast because a C-style argument list does not convert a
    // derived pointer to the base type.
    SGLayerMultiplex* multiplex = SGLayerMultiplex::create(a, static_cast<SGLayer*>(b), nullptr);
    ASSERT_NE(multiplex, nullptr);
    EXPECT_EQ(a->getParent(), multiplex);
    EXPECT_EQ(multiplex->getChildrenCount(), 1u);

    multiplex->switchTo(1);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), multiplex);
    EXPECT_EQ(multiplex->getChildrenCount(), 1u);
    // The outgoing layer is cleaned up but not lost: the multiplex keeps it in its list, and the
    // next switch brings it back.
    EXPECT_EQ(log, (Log{"a cleanup"}));

    multiplex->switchTo(0);
    EXPECT_EQ(a->getParent(), multiplex);
    EXPECT_EQ(multiplex->getEnabledLayer(), 0u);

    // Out of range: the shown layer stays.
    multiplex->switchTo(2);
    EXPECT_EQ(a->getParent(), multiplex);
    EXPECT_EQ(multiplex->getEnabledLayer(), 0u);

    EXPECT_EQ(SGLayerMultiplex::create(nullptr), nullptr);
    EXPECT_EQ(SGLayerMultiplex::createWithArray(sg::SGArray::create()), nullptr);
    SGLayerMultiplex* fromArray =
        SGLayerMultiplex::createWithArray(sg::SGArray::create(layer("c"), layer("d"), nullptr));
    ASSERT_NE(fromArray, nullptr);
    fromArray->switchTo(1);
    EXPECT_EQ(fromArray->layerAt(1)->getParent(), fromArray);
}

TEST_F(LayerMultiplexTest, ReleasingTheHiddenLayerKeepsTheOtherPlaces)
{
    bool aGone = false;
    SGLayerMultiplex* multiplex = SGLayerMultiplex::createWithLayer(layer("a", &aGone));
    RecLayer* b = layer("b");
    RecLayer* c = layer("c");
    multiplex->addLayer(b);
    multiplex->addLayer(c);
    // Held by hand, since the pool that owns the multiplex is popped next.
    multiplex->retain();
    // Only the list keeps the layers from here on.
    sg::SGPoolManager::sharedPoolManager()->pop();
    // TearDown pops once more, so the pool count must be made whole again.
    sg::SGPoolManager::sharedPoolManager()->push();
    ASSERT_FALSE(aGone);

    multiplex->switchToAndReleaseCurrent(2);
    EXPECT_TRUE(aGone);
    // The released place stays as an empty slot, so b and c keep the indices 1 and 2.
    EXPECT_EQ(multiplex->getLayers()->count(), 3u);
    EXPECT_EQ(multiplex->layerAt(0), nullptr);
    EXPECT_EQ(multiplex->layerAt(2), c);
    EXPECT_EQ(c->getParent(), multiplex);

    // The released place has nothing to show, and the shown layer cannot release itself.
    multiplex->switchTo(0);
    multiplex->switchToAndReleaseCurrent(2);
    EXPECT_EQ(c->getParent(), multiplex);
    multiplex->switchTo(1);
    EXPECT_EQ(b->getParent(), multiplex);
    multiplex->release();
}

TEST_F(LayerMultiplexTest, AnEmptyMultiplexShowsNothingUntilItsFirstSwitch)
{
    SGLayerMultiplex* multiplex = SGLayerMultiplex::create();
    ASSERT_NE(multiplex, nullptr);
    multiplex->switchTo(0);
    EXPECT_EQ(multiplex->getChildrenCount(), 0u);
    RecLayer* a = layer("a");
    multiplex->addLayer(a);
    multiplex->switchTo(0);
    EXPECT_EQ(a->getParent(), multiplex);
    // The first switch has no outgoing layer, so no cleanup is logged.
    EXPECT_TRUE(log.empty());
}

} // namespace

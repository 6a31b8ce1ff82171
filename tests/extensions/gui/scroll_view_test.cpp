// The scroll view: dragging past the threshold, inertia and spring-back, clamping, zoom
// limits and nested clipping.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/layers/SGLayerColor.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScheduler.h"
#include "engine/scene/SGTouch.h"
#include "extensions/gui/SGScrollView.h"
#include "support/offscreen_test_support.h"

using namespace sg;
using namespace sg::extension;

namespace {

// Keeps the notifications in the order they arrive. The tests create it on the stack while the
// view lives until TearDown, so they detach it with setDelegate(nullptr) before it goes out of
// scope.
class Listener : public SGScrollViewDelegate
{
public:
    void scrollViewDidScroll(SGScrollView*) override { events.push_back("scroll"); }
    void scrollViewDidZoom(SGScrollView*) override { events.push_back("zoom"); }
    std::vector<std::string> events;
};

class ScrollViewTest : public offscreentest::OffscreenTest
{
protected:
    // Undoes by hand what makeView did by hand: the views have no running scene to take them off
    // stage. The release matches makeView's retain and comes before the base fixture is torn down.
    void TearDown() override
    {
        for (SGNode* node : m_running) {
            node->onExit();
            node->cleanup();
            node->release();
        }
        OffscreenTest::TearDown();
    }
    // A view of 100 x 100 at the origin over content of the given size, on stage.
    SGScrollView* makeView(SGSize content, SGScrollViewDirection direction = kSGScrollViewDirectionBoth)
    {
        SGScrollView* view = SGScrollView::create(SGSize(100, 100));
        view->setContentSize(content);
        view->setDirection(direction);
        view->setTouchEnabled(false); // touches are handed over by the test
        // create() leaves the test without a reference of its own; this one keeps the view alive
        // until TearDown.
        view->retain();
        view->onEnter();
        m_running.push_back(view);
        return view;
    }
    // A touch at GL point (x, y): the window is 128 points high, view points run down.
    SGTouch* touchAt(float x, float y)
    {
        // One touch object serves the whole test and each call moves it, so m_touch passed to an
        // end or cancel is the same finger that began the gesture, at its latest position.
        if (!m_touch) {
            m_touch = new SGTouch();
            m_touch->autorelease();
        }
        // Turns the upward y over: y 50 becomes 128 - 50 = 78.
        m_touch->setTouchInfo(0, x, float(pibo::test::GLContext::kHeight) - y);
        return m_touch;
    }
    // Advances the scheduler by fixed steps of 1/60 second without waiting, so timings in the
    // tests do not depend on the machine.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            SGDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
        }
    }

    SGTouch* m_touch = nullptr;
    std::vector<SGNode*> m_running;
};

} // namespace

TEST_F(ScrollViewTest, DragMovesAfterTheThresholdAlongTheAllowedAxis)
{
    SGScrollView* view = makeView(SGSize(300, 300), kSGScrollViewDirectionHorizontal);
    // With 300 points of content in a view of 100 the offset may run from -200 to 0; -100 leaves
    // room on both sides, so no limit interferes with the drag.
    view->setContentOffset(SGPoint(-100, -100));
    ASSERT_TRUE(view->sgTouchBegan(touchAt(50, 50), nullptr));
    view->sgTouchMoved(touchAt(53, 50), nullptr);
    EXPECT_EQ(view->getContentOffset().x, -100) << "below 7/160 inch nothing moves";
    EXPECT_FALSE(view->isTouchMoved());
    // This move passes the threshold and turns the touch into a drag, but the offset stays. Later
    // moves count from here, which spares the content a jump.
    view->sgTouchMoved(touchAt(60, 60), nullptr);
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset().x, -100) << "the first counted move takes up the slack";
    // From x 60 to 75 is 15, so the offset goes from -100 to -85. The 10 points along y are
    // dropped.
    view->sgTouchMoved(touchAt(75, 70), nullptr);
    EXPECT_EQ(view->getContentOffset().x, -85);
    EXPECT_EQ(view->getContentOffset().y, -100) << "a horizontal view moves along x only";
    view->sgTouchCancelled(m_touch, nullptr);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, FlingCoastsThenSpringsBackInsideTheLimits)
{
    SGScrollView* view = makeView(SGSize(300, 300), kSGScrollViewDirectionHorizontal);
    ASSERT_TRUE(view->sgTouchBegan(touchAt(20, 50), nullptr));
    // The move to 30 is the one that starts the drag and shifts nothing; the next, from 30 to 45,
    // gives the offset of 15. The limit is 0, so the content is already past its end when the
    // finger lifts.
    view->sgTouchMoved(touchAt(30, 50), nullptr);
    view->sgTouchMoved(touchAt(45, 50), nullptr);
    ASSERT_EQ(view->getContentOffset().x, 15) << "pulled past the left end";
    view->sgTouchEnded(m_touch, nullptr);
    frames(1);
    frames(1);
    EXPECT_GT(view->getContentOffset().x, 15) << "it coasts on";
    // It leaves the bounce zone (20% of the width past the end), stops and springs back.
    for (int i = 0; i < 60; ++i) {
        // The bounce zone is 20% of 100, so it ends at offset 20, 5 points on from the release.
        // Sixty passes give the coast and the return a full second.
        frames(1);
        // Actions get their time here as well as timers, so the return can finish within the loop.
        SGDirector::sharedDirector()->getActionManager()->update(1.0f / 60);
    }
    EXPECT_EQ(view->getContentOffset().x, 0);
}

TEST_F(ScrollViewTest, TapNeitherMovesNorCoasts)
{
    SGScrollView* view = makeView(SGSize(300, 300));
    view->setContentOffset(SGPoint(-50, -50));
    ASSERT_TRUE(view->sgTouchBegan(touchAt(40, 40), nullptr));
    // One point across and two up is about 2.2 points, less than the 3 that did not count as a
    // drag in the test above.
    view->sgTouchMoved(touchAt(41, 42), nullptr);
    view->sgTouchEnded(m_touch, nullptr);
    // Half a second of frames would show any coasting left behind by the release.
    frames(30);
    EXPECT_EQ(view->getContentOffset().x, -50);
    EXPECT_EQ(view->getContentOffset().y, -50);
    EXPECT_FALSE(view->sgTouchBegan(touchAt(110, 110), nullptr)) << "outside the view";
}

TEST_F(ScrollViewTest, WithoutBouncingTheContentStaysWithinItsLimits)
{
    SGScrollView* view = makeView(SGSize(300, 300));
    view->setBounceable(false);
    // The limits are 100 - 300 = -200 and 0, so 50 is brought back to 0 and -500 to -200.
    view->setContentOffset(SGPoint(50, 50));
    EXPECT_EQ(view->getContentOffset().x, 0);
    view->setContentOffset(SGPoint(-500, -500));
    EXPECT_EQ(view->getContentOffset().x, -200);
    EXPECT_EQ(view->getContentOffset().y, -200);

    // For content narrower than the view the limits cross: the lower one is 100 - 50 = 50, above
    // the upper one of 0. The lower one wins, so the content covers 50 to 100 of the view.
    SGScrollView* small = makeView(SGSize(50, 50));
    small->setBounceable(false);
    small->setContentOffset(SGPoint(0, 0));
    EXPECT_EQ(small->getContentOffset().x, 50) << "narrow content lands at the right edge";
}

TEST_F(ScrollViewTest, ZoomStaysAtTheLimitAndStillNotifies)
{
    SGScrollView* view = makeView(SGSize(300, 300));
    Listener listener;
    view->setDelegate(&listener);
    // The default limits hold the scale at 1. The request of 2 differs from the current scale, so
    // it goes through and notifies although the clamped result is the same; asking for 1 below
    // matches the current scale and stops early.
    view->setZoomScale(2);
    EXPECT_EQ(view->getZoomScale(), 1);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"zoom", "scroll"}));
    view->setZoomScale(1);
    EXPECT_EQ(listener.events.size(), 2u) << "the scale it already has changes nothing";
    view->setDelegate(nullptr);

    // Without arguments the view gets a default size and a container of its own.
    SGScrollView* plain = SGScrollView::create();
    EXPECT_EQ(plain->getViewSize().width, 200);
    EXPECT_NE(plain->getContainer(), nullptr);
}

TEST_F(ScrollViewTest, NestedViewsClipToTheIntersectionAndRestoreTheOuterScissor)
{
    // The inner view overlaps the outer one, or lies wholly outside it; in the second case
    // the outer scissor is kept as it was while the inner view draws.
    for (float innerX : {40.0f, 90.0f}) {
        clear();
        // The outer view covers 0 to 80. The inner one covers 40 to 120, sharing 40 to 80 with it,
        // or 90 to 170, sharing nothing.
        SGScrollView* outer = SGScrollView::create(SGSize(80, 80));
        SGScrollView* inner = SGScrollView::create(SGSize(80, 80));
        inner->setPosition(SGPoint(innerX, innerX));
        SGLayerColor* fill = SGLayerColor::create(sgColor4B{0, 255, 0, 255}, 128, 128);
        // The fill is moved back by the inner view's position and so covers the whole 128 x 128
        // window. A pixel that stays clear was therefore clipped, not merely left unpainted.
        fill->setPosition(SGPoint(-innerX, -innerX));
        inner->addChild(fill);
        outer->addChild(inner);
        outer->visit();
        if (innerX == 40.0f) {
            EXPECT_EQ(at(60, 60), spritetest::kGreen) << "inside both";
            EXPECT_EQ(at(20, 20), spritetest::kClear) << "outside the inner view";
            EXPECT_EQ(at(100, 60), spritetest::kClear) << "outside the outer view";
        }
        // The point lies within the inner view in both rounds, so the outer view's clipping is
        // what keeps it clear.
        EXPECT_EQ(at(100, 100), spritetest::kClear) << "outside the outer view, " << innerX;
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the outer view leaves no scissor on";
    }
}

// An animated scroll moves the content over a short time, telling the delegate on the way,
// and stops where it was sent.
TEST_F(ScrollViewTest, AnimatedScrollGetsThereOverTimeAndTellsOnTheWay)
{
    SGScrollView* view = makeView(SGSize(300, 300));
    Listener listener;
    view->setDelegate(&listener);
    view->setContentOffset(SGPoint(-120, -60), true);
    EXPECT_EQ(view->getContentOffset().x, 0) << "nothing moves before the first frame";
    // Four frames are about 0.07 seconds, part of the way; the ten that follow bring it to about
    // 0.23, enough to arrive.
    frames(4);
    const SGPoint halfway = view->getContentOffset();
    EXPECT_LT(halfway.x, 0);
    EXPECT_GT(halfway.x, -120);
    // The target is (-120, -60), so on a straight path y is half of x at any moment.
    EXPECT_NEAR(halfway.y, halfway.x / 2, 0.5) << "along the straight line to the end";
    const std::size_t told = listener.events.size();
    EXPECT_GE(told, 3u) << "each frame of the way";
    frames(10);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -120);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -60);
    const std::size_t atEnd = listener.events.size();
    // More frames with an unchanged count show that the notifications end with the movement.
    frames(5);
    EXPECT_EQ(listener.events.size(), atEnd) << "it stops telling once there";
    view->setDelegate(nullptr);
}

// An animated zoom reaches its scale over time and keeps the point under the view's centre
// in place.
TEST_F(ScrollViewTest, AnimatedZoomKeepsTheCentreWhereItIs)
{
    SGScrollView* view = makeView(SGSize(300, 300));
    // The limits are widened first, since the default ones would hold the scale at 1.
    view->setMinScale(0.5f);
    view->setMaxScale(3);
    view->setContentOffset(SGPoint(-100, -100));
    SGNode* container = view->getContainer();
    const SGPoint centre = view->convertToWorldSpace(SGPoint(50, 50));
    // Remembers the content point under the view's centre. At offset -100 that is 50 + 100 = 150
    // on both axes; at scale 2 it stays put if the offset becomes 50 - 300 = -250, which is within
    // the limits of -500 and 0.
    const SGPoint under = container->convertToNodeSpace(centre);
    Listener listener;
    view->setDelegate(&listener);
    view->setZoomScale(2, true);
    frames(4);
    EXPECT_GT(view->getZoomScale(), 1);
    EXPECT_LT(view->getZoomScale(), 2);
    frames(10);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2);
    // Maps the same content point back through the container's new scale and position, so any
    // drift during the zoom shows up as a difference from the centre.
    const SGPoint after = container->convertToWorldSpace(under);
    EXPECT_NEAR(after.x, centre.x, 0.01);
    EXPECT_NEAR(after.y, centre.y, 0.01);
    EXPECT_NE(std::find(listener.events.begin(), listener.events.end(), "zoom"), listener.events.end());
    view->setDelegate(nullptr);
}

// A node is visible while its box meets the part of the content the view shows, at the
// current offset and zoom.
TEST_F(ScrollViewTest, NodesAreVisibleWhileTheirBoxMeetsTheViewedPart)
{
    SGScrollView* view = makeView(SGSize(400, 400));
    // Adds a 20 x 20 node through the view. It becomes part of the scrolled content, so its
    // position is in content points and moves with the offset.
    auto box = [&](float x, float y) {
        SGNode* n = SGNode::create();
        n->setContentSize(SGSize(20, 20));
        n->setPosition(SGPoint(x, y));
        view->addChild(n);
        return n;
    };
    SGNode* near = box(10, 10);
    SGNode* far = box(250, 250);
    SGNode* edge = box(95, 10);
    EXPECT_TRUE(view->isNodeVisible(near));
    EXPECT_TRUE(view->isNodeVisible(edge)) << "partly inside";
    EXPECT_FALSE(view->isNodeVisible(far));
    // An offset of -200 shows the content from 200 to 300: the node at 250 comes in and the one at
    // 10 goes out.
    view->setContentOffset(SGPoint(-200, -200));
    EXPECT_FALSE(view->isNodeVisible(near));
    EXPECT_TRUE(view->isNodeVisible(far));
    // Zoomed out to a half, from the origin, the view shows 200 x 200 of the content.
    view->setContentOffset(SGPoint(0, 0));
    // The lower limit is set before the scale that relies on it. The offset is set again after the
    // zoom because zooming can move the content, and the expectations count from the origin.
    view->setMinScale(0.5f);
    view->setZoomScale(0.5f);
    view->setContentOffset(SGPoint(0, 0));
    // At half scale 100 view points show 100 / 0.5 = 200 content points, so a box at 150 is in and
    // the one at 250 is still out.
    EXPECT_TRUE(view->isNodeVisible(near));
    EXPECT_TRUE(view->isNodeVisible(box(150, 150)));
    EXPECT_FALSE(view->isNodeVisible(far));
}

/*
 * Tests the GL view's mapping between window pixels and design points, first by its arithmetic
 * alone and then through a live GL context. A frame size and a design resolution with a policy
 * give scales and a viewport; touches pass through these backwards on their way to the delegate,
 * and viewport and scissor rectangles pass through them forwards. The view is shared, so each
 * fixture deletes it after every test. The frame size has to be set before the design resolution,
 * because setting it resets the design size.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGSet.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/gl/SGGL.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDelegateProtocol.h"
#include "support/GLContext.h"

namespace {

using sg::SGEGLView;

// Keeps every phase as "<phase> id@x,y ..." with the touches' view points.
class RecordingTouchDelegate : public sg::EGLTouchDelegate
{
public:
    void touchesBegan(sg::SGSet* set, sg::SGEvent*) override { record("began", set); }
    void touchesMoved(sg::SGSet* set, sg::SGEvent*) override { record("moved", set); }
    void touchesEnded(sg::SGSet* set, sg::SGEvent*) override { record("ended", set); }
    void touchesCancelled(sg::SGSet* set, sg::SGEvent*) override { record("cancelled", set); }
    std::vector<std::string> log;
    // Not retained: after a touch has ended these pointers are good for comparing, not for
    // reading.
    std::vector<sg::SGTouch*> touches;

private:
    void record(const char* phase, sg::SGSet* set)
    {
        // A set is ordered by address; list the touches by id instead.
        std::vector<sg::SGTouch*> inSet;
        for (sg::SGObject* object : *set) {
            inSet.push_back(static_cast<sg::SGTouch*>(object));
        }
        std::sort(inSet.begin(), inSet.end(),
                  [](sg::SGTouch* a, sg::SGTouch* b) { return a->getID() < b->getID(); });
        std::string line = phase;
        for (sg::SGTouch* touch : inSet) {
            char text[64];
            // The %g format prints six significant digits and drops trailing zeros, so small float
            // errors vanish and 239.99999 appears as 240.
            snprintf(text, sizeof(text), " %d@%g,%g", touch->getID(), touch->getLocationInView().x,
                     touch->getLocationInView().y);
            line += text;
            touches.push_back(touch);
        }
        log.push_back(line);
    }
};

class GLViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = SGEGLView::sharedOpenGLView();
        view->setFrameSize(1024, 768);
        // The view calls back into this fixture member, which outlives it: TearDown deletes the
        // view before the fixture's members are destroyed.
        view->setTouchDelegate(&delegate);
    }
    void TearDown() override { delete view; }
    SGEGLView* view = nullptr;
    RecordingTouchDelegate delegate;
};

TEST_F(GLViewTest, ResolutionPolicies)
{
    struct Case
    {
        sg::ResolutionPolicy policy;
        float scaleX, scaleY;
        sg::SGRect viewport;
        sg::SGSize design, visible;
        sg::SGPoint origin;
    };
    // The width ratio, about 2.133. The height ratio is 768 / 320 = 2.4, and the policies differ
    // in which of the two they use.
    const float s = 1024.0f / 480.0f;
    // Show all takes the smaller scale: 320 * 2.133 = 682.67 high, leaving (768 - 682.67) / 2 =
    // 42.67 at each end. No border takes the larger: 480 * 2.4 = 1152 wide, so 64 is cut from each
    // side and 1024 / 2.4 = 426.67 points stay visible, starting at 26.67. Fixed height widens the
    // design to 1024 / 2.4 = 426.67, rounded up to 427, which makes the viewport 1024.8 wide and
    // its origin -0.4. Fixed width gives 768 / 2.133 = 360 points of height.
    const Case cases[] = {
        {sg::kResolutionExactFit, s, 2.4f, {0, 0, 1024, 768}, {480, 320}, {480, 320}, {0, 0}},
        {sg::kResolutionShowAll,
         s,
         s,
         {0, 42.6667f, 1024, 682.6667f},
         {480, 320},
         {480, 320},
         {0, 0}},
        {sg::kResolutionNoBorder,
         2.4f,
         2.4f,
         {-64, 0, 1152, 768},
         {480, 320},
         {426.6667f, 320},
         {26.6667f, 0}},
        {sg::kResolutionFixedHeight,
         2.4f,
         2.4f,
         {-0.4f, 0, 1024.8f, 768},
         {427, 320},
         {427, 320},
         {0, 0}},
        {sg::kResolutionFixedWidth, s, s, {0, 0, 1024, 768}, {480, 360}, {480, 360}, {0, 0}},
        {sg::kResolutionUnKnown, s, 2.4f, {0, 0, 1024, 768}, {480, 320}, {480, 320}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        // Set again for every case, so each starts from the same state and not from a design size
        // the previous policy changed, such as 427 by 320.
        view->setFrameSize(1024, 768);
        view->setDesignResolutionSize(480, 320, c.policy);
        EXPECT_NEAR(view->getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(view->getScaleY(), c.scaleY, 1e-4);
        const sg::SGRect& vp = view->getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(vp.size.width, c.viewport.size.width, 1e-3);
        EXPECT_NEAR(vp.size.height, c.viewport.size.height, 1e-3);
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, c.design.width);
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, c.design.height);
        EXPECT_NEAR(view->getVisibleSize().width, c.visible.width, 1e-3);
        EXPECT_NEAR(view->getVisibleSize().height, c.visible.height, 1e-3);
        EXPECT_NEAR(view->getVisibleOrigin().x, c.origin.x, 1e-3);
        EXPECT_NEAR(view->getVisibleOrigin().y, c.origin.y, 1e-3);
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
    }
}

TEST_F(GLViewTest, FrameSizeResetsTheDesignSizeButKeepsScalesAndViewport)
{
    view->setDesignResolutionSize(480, 320, sg::kResolutionShowAll);
    // A zero width makes the whole call void: the policy stays show all too.
    view->setDesignResolutionSize(0, 100, sg::kResolutionExactFit); // ignored
    EXPECT_EQ(view->getResolutionPolicy(), sg::kResolutionShowAll);
    view->setFrameSize(800, 600);
    EXPECT_TRUE(view->getDesignResolutionSize().equals(sg::SGSize(800, 600)));
    // Scale and bar still belong to the old 1024 by 768 frame; they are not worked out again until
    // a design resolution is set.
    EXPECT_NEAR(view->getScaleX(), 1024.0f / 480.0f, 1e-4);
    EXPECT_NEAR(view->getViewPortRect().origin.y, 42.6667f, 1e-3);
}

TEST_F(GLViewTest, OneButtonMakesOneTouchWhoseIdIsReused)
{
    // Show all: 1024x768 over 480x320 leaves 42.67-point bars top and bottom.
    view->setDesignResolutionSize(480, 320, sg::kResolutionShowAll);
    const float s = 1024.0f / 480.0f;
    int id = 77;
    // The middle of the frame: 512 / s is 240, and taking off the bar of 42.67 before dividing
    // gives 160.
    float x = 512, y = 42.6667f + 160 * s;
    view->handleTouchesBegin(1, &id, &x, &y);
    // Two design points to the right in frame units, hence 242 in the moved and ended lines.
    x += 2 * s;
    view->handleTouchesMove(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    ASSERT_EQ(delegate.log.size(), 3u);
    EXPECT_EQ(delegate.log[0], "began 0@240,160");
    EXPECT_EQ(delegate.log[1], "moved 0@242,160");
    EXPECT_EQ(delegate.log[2], "ended 0@242,160");
    EXPECT_EQ(delegate.touches[0], delegate.touches[2]) << "one touch from press to release";

    // Another outside id gets touch id 0 again, since the first touch has been released.
    id = 5;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_EQ(delegate.log[3].substr(0, 8), "began 0@");

    // Unknown ids: moves are dropped, an end still reports (an empty set).
    delegate.log.clear();
    id = 1234;
    view->handleTouchesMove(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"ended"}));
}

TEST_F(GLViewTest, AtMostFiveTouchesAndNoRepeatedBegin)
{
    // The design equals the frame, so both scales are 1 and the points in the log are the raw
    // coordinates.
    view->setDesignResolutionSize(1024, 768, sg::kResolutionExactFit);
    // Id 10 appears twice and its second entry, at x = 4, is skipped without using up a slot. Ids
    // 10 to 14 fill the five slots, so 15 finds none free.
    int ids[7] = {10, 11, 12, 10, 13, 14, 15};
    float xs[7] = {1, 2, 3, 4, 5, 6, 7};
    float ys[7] = {0, 0, 0, 0, 0, 0, 0};
    view->handleTouchesBegin(7, ids, xs, ys);
    ASSERT_EQ(delegate.log.size(), 1u);
    EXPECT_EQ(delegate.log[0], "began 0@1,0 1@2,0 2@3,0 3@5,0 4@6,0");
    int gone = 15;
    view->handleTouchesEnd(1, &gone, xs, ys); // never began: empty
    EXPECT_EQ(delegate.log.back(), "ended");
    int middle = 11;
    // Id 11 holds slot 1. The cancel brings its own position, xs[0] = 1, so the log shows 1@1,0
    // and not the 2 it began at.
    view->handleTouchesCancel(1, &middle, xs, ys);
    EXPECT_EQ(delegate.log.back(), "cancelled 1@1,0");
    int next = 20;
    view->handleTouchesBegin(1, &next, xs, ys);
    EXPECT_EQ(delegate.log.back(), "began 1@1,0") << "the lowest free slot";
    // Every touch still down is ended, with 20 standing where 11 was, so none is left active at
    // the end of the test.
    int all[5] = {10, 20, 12, 13, 14};
    view->handleTouchesEnd(5, all, xs, ys);
    sg::SGPoolManager::sharedPoolManager()->pop();
}

TEST_F(GLViewTest, ViewNameIsCutAndEmptyNamesIgnored)
{
    view->setViewName("pibo");
    // An empty or null name leaves the earlier one in place.
    view->setViewName("");
    view->setViewName(nullptr);
    EXPECT_STREQ(view->getViewName(), "pibo");
    const std::string longName(80, 'n');
    view->setViewName(longName.c_str());
    // At most 49 characters are kept, so the 80 given are cut without an error.
    EXPECT_EQ(std::string(view->getViewName()), std::string(49, 'n'));
}

class GLViewPortTest : public pibo::test::GLTest
{
protected:
    void TearDown() override
    {
        delete SGEGLView::sharedOpenGLView();
        // The zoom factor lives in the shared window shell and the scissor test in the GL context;
        // deleting the view resets neither.
        sg::SGWindowShell::sharedWindowShell()->setFrameZoomFactor(1.0f);
        glDisable(GL_SCISSOR_TEST);
    }
};

TEST_F(GLViewPortTest, ViewportAndScissorGoThroughTheViewAndTheZoomFactor)
{
    SGEGLView* view = SGEGLView::sharedOpenGLView();
    view->setFrameSize(1024, 768);
    view->setDesignResolutionSize(480, 320, sg::kResolutionShowAll);
    const float s = 1024.0f / 480.0f;

    view->setViewPortInPoints(10, 20, 100, 50);
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    // The casts drop the fraction as the stored viewport does: x is 21.33, so 21; y is 42.67 +
    // 42.67 = 85.33, so 85; the size 213.33 by 106.67 becomes 213 by 106.
    EXPECT_EQ(vp[0], static_cast<GLint>(10 * s));
    EXPECT_EQ(vp[1], static_cast<GLint>(42.6667f + 20 * s));
    EXPECT_EQ(vp[2], static_cast<GLint>(100 * s));
    EXPECT_EQ(vp[3], static_cast<GLint>(50 * s));

    sg::SGWindowShell::sharedWindowShell()->setFrameZoomFactor(0.5f);
    view->setViewPortInPoints(10, 20, 100, 50);
    glGetIntegerv(GL_VIEWPORT, vp);
    // The zoom halves the bar as well as the scaled point: 21.33 + 21.33 = 42.67, so 42.
    EXPECT_EQ(vp[1], static_cast<GLint>(42.6667f * 0.5f + 20 * s * 0.5f));
    EXPECT_EQ(vp[2], static_cast<GLint>(100 * s * 0.5f));

    sg::SGWindowShell::sharedWindowShell()->setFrameZoomFactor(1.0f);
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view->isScissorEnabled());
    view->setScissorInPoints(30, 60, 90, 120);
    const sg::SGRect back = view->getScissorRect();
    // GL keeps the scissor box in whole pixels, so the way back is not exact. One pixel is 1 /
    // 2.133 = 0.47 points, just within the tolerance of 0.5.
    EXPECT_NEAR(back.origin.x, 30, 0.5);
    EXPECT_NEAR(back.origin.y, 60, 0.5);
    EXPECT_NEAR(back.size.width, 90, 0.5);
    EXPECT_NEAR(back.size.height, 120, 0.5);
}

} // namespace

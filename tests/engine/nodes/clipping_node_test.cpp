/*
 * Draws sprites through clipping nodes into the test context and reads single pixels back to see
 * where the content survived. Each drawing test builds a stencil and content from tinted squares,
 * visits the node and samples points inside and outside the stencil; the content covers the whole
 * 128 x 128 window, so a clear pixel means it was clipped. The stencil buffer, the GL state and
 * the current clipping layer are shared between tests, so the fixture clears the buffer first and
 * several tests check that the layer is back at -1. The last test needs no drawing and follows the
 * stencil's life cycle.
 */
#include <string>
#include <vector>

#include "engine/nodes/SGClippingNode.h"
#include "engine/scene/SGDirector.h"
#include "engine/sprites/SGSprite.h"
#include "support/backend_test_support.h"
#include "support/sprite_test_support.h"

using sg::SGClippingNode;
using sg::SGPoint;
using sg::SGSprite;
using namespace spritetest;

namespace {

// A window of the test context's size without GL of its own: gives the director its size.
class TestWindow : public pibo::test::FakeBackend
{
public:
    TestWindow()
        : FakeBackend(sg::SGSize(pibo::test::GLContext::kWidth, pibo::test::GLContext::kHeight))
    {}
};

// Opaque white 2 x 2, or with its left column transparent; autoreleased.
sg::SGTexture2D* squareTexture(bool leftHalfClear)
{
    std::vector<std::uint8_t> pixels(2 * 2 * 4, 255);
    if (leftHalfClear) {
        // A row is 2 pixels of 4 bytes, so bytes 3 and 3 + 8 = 11 are the alphas of the left pixel
        // in both rows. The colour bytes stay white; just the alpha tells the halves apart.
        pixels[3] = 0;
        pixels[11] = 0;
    }
    auto* texture = new sg::SGTexture2D();
    texture->initWithData(pixels.data(), sg::kSGTexture2DPixelFormat_RGBA8888, 2, 2,
                          sg::SGSize(2, 2));
    texture->autorelease();
    return texture;
}

// A square of the given side centred at c.
SGSprite* square(const SGPoint& c, float side, const sg::sgColor3B& color = {255, 255, 255},
                 bool leftHalfClear = false)
{
    SGSprite* sprite = SGSprite::createWithTexture(squareTexture(leftHalfClear));
    sprite->setPosition(c);
    // The texture is 2 units wide, so a side of 32 needs a scale of 16.
    sprite->setScale(side / 2.0f);
    sprite->setColor(color);
    return sprite;
}

// Adds to the drawing fixture what clipping needs: a director view with a size, and a stencil
// buffer that starts at zero.
class ClippingNodeTest : public DrawTest
{
protected:
    void SetUp() override
    {
        // GL calls need a current context, so this comes first. If it fails, SetUp returns here
        // and the test body is not run.
        ASSERT_TRUE(pibo::test::GLContext::makeCurrent());
        // Set before the base class sets up, so that the director already has a window size by
        // then.
        sg::SGDirector::sharedDirector()->setOpenGLView(new TestWindow());
        DrawTest::SetUp();
        // Bits left by an earlier test would count as drawn stencil. This clear obeys the stencil
        // write mask, so a test that narrows the mask has to widen it again.
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    void TearDown() override
    {
        // The base class tears down first, while the director still has its view; the reverse of
        // SetUp.
        DrawTest::TearDown();
        sg::SGDirector::sharedDirector()->setOpenGLView(nullptr);
    }
    // A red square over the whole window.
    static SGSprite* content() { return square(SGPoint(64, 64), 128, {255, 0, 0}); }
};

} // namespace

TEST_F(ClippingNodeTest, ContentShowsOnlyInsideTheStencilOrOutsideWhenInverted)
{
    for (bool inverted : {false, true}) {
        const std::string what = inverted ? "inverted" : "normal";
        // The stencil covers 48..80 in both directions. (64, 64) is inside; (100, 64) is on the
        // same height but beyond its right edge.
        SGClippingNode* clip = SGClippingNode::create(square(SGPoint(64, 64), 32));
        ASSERT_GE(SGClippingNode::getStencilBits(), 1);
        clip->setInverted(inverted);
        clip->addChild(content());
        clear();
        clip->visit();
        EXPECT_EQ(at(64, 64), inverted ? kClear : kRed) << what;
        EXPECT_EQ(at(10, 10), inverted ? kRed : kClear) << what;
        EXPECT_EQ(at(100, 64), inverted ? kRed : kClear) << what;
        // The layer is static and counts for every clipping node, so a visit that left it raised
        // would shift the nodes drawn next.
        EXPECT_EQ(SGClippingNode::getCurrentLayer(), -1) << what;
    }
}

// The stencil is drawn in the clipping node's space.
TEST_F(ClippingNodeTest, TheStencilMovesWithTheNode)
{
    SGClippingNode* clip = SGClippingNode::create(square(SGPoint(0, 0), 32));
    clip->setPosition(SGPoint(32, 96));
    SGSprite* child = content();
    // Relative to the node at (32, 96) this puts the content back over the whole window: 32 + 32 =
    // 64 and 96 - 32 = 64. The clear pixel at (64, 64) is therefore due to the stencil, which now
    // covers x 16..48 and y 80..112.
    child->setPosition(SGPoint(32, -32));
    clip->addChild(child);
    clip->visit();
    EXPECT_EQ(at(32, 96), kRed);
    EXPECT_EQ(at(64, 64), kClear);
}

TEST_F(ClippingNodeTest, WithoutAVisibleStencilOnlyInvertedNodesDraw)
{
    for (bool invisible : {false, true}) {
        for (bool inverted : {false, true}) {
            const std::string what = std::string(invisible ? "invisible stencil" : "no stencil") +
                                     (inverted ? ", inverted" : "");
            // Created without a stencil. That and an invisible stencil give the same result:
            // nothing is marked, so a normal node shows nothing and an inverted one shows
            // everything.
            SGClippingNode* clip = SGClippingNode::create();
            if (invisible) {
                SGSprite* stencil = square(SGPoint(64, 64), 32);
                stencil->setVisible(false);
                clip->setStencil(stencil);
            }
            clip->setInverted(inverted);
            clip->addChild(content());
            clear();
            clip->visit();
            EXPECT_EQ(at(64, 64), inverted ? kRed : kClear) << what;
            EXPECT_EQ(at(10, 10), inverted ? kRed : kClear) << what;
        }
    }
}

// Each level adds its bit: content shows only where every enclosing stencil drew. Past the
// number of stencil bits a clipping node no longer clips by itself.
TEST_F(ClippingNodeTest, NestedNodesClipToTheIntersectionUpToTheStencilBits)
{
    // The outer stencil covers x 16..80 and the inner one 48..112, so they share 48..80. Of the
    // samples, 64 is in both, 24 just in the outer and 104 just in the inner.
    SGClippingNode* outer = SGClippingNode::create(square(SGPoint(48, 64), 64));
    SGClippingNode* inner = SGClippingNode::create(square(SGPoint(80, 64), 64));
    outer->addChild(inner);
    inner->addChild(content());
    outer->visit();
    EXPECT_EQ(at(64, 64), kRed);
    EXPECT_EQ(at(24, 64), kClear);
    EXPECT_EQ(at(104, 64), kClear);

    const int bits = SGClippingNode::getStencilBits();
    ASSERT_EQ(bits, 8);
    // With 8 bits, depth 8 still has a bit for the last level and depth 9 does not. At depth 9 the
    // small stencil, 56..72, has no effect and the content reaches (20, 20).
    for (int depth : {bits, bits + 1}) {
        // Every level but the last clips to the whole window; the last to a small square.
        SGClippingNode* root = nullptr;
        SGClippingNode* parent = nullptr;
        for (int i = 0; i < depth; ++i) {
            const bool last = i == depth - 1;
            SGClippingNode* clip =
                SGClippingNode::create(last ? square(SGPoint(64, 64), 16) : content());
            if (parent != nullptr) {
                parent->addChild(clip);
            } else {
                root = clip;
            }
            parent = clip;
        }
        // After the loop parent is the innermost node, so the content passes through every level.
        parent->addChild(content());
        clear();
        root->visit();
        const std::string what = std::to_string(depth) + " levels";
        EXPECT_EQ(at(64, 64), kRed) << what;
        EXPECT_EQ(at(20, 20), depth == bits ? kClear : kRed) << what;
        EXPECT_EQ(SGClippingNode::getCurrentLayer(), -1) << what;
    }
}

TEST_F(ClippingNodeTest, AlphaThresholdLetsOnlyOpaqueStencilPixelsCount)
{
    // The stencil covers 32..96 and its left half, up to 64, is transparent. At 0.5 those pixels
    // are dropped and (40, 64) stays clear; at 1.0 there is no alpha test, so the transparent half
    // counts as well. (10, 64) is outside either way.
    for (float threshold : {0.5f, 1.0f}) {
        SGClippingNode* clip = SGClippingNode::create(
            square(SGPoint(64, 64), 64, {255, 255, 255}, /*leftHalfClear=*/true));
        clip->setAlphaThreshold(threshold);
        clip->addChild(content());
        clear();
        clip->visit();
        const std::string what = "threshold " + std::to_string(threshold);
        EXPECT_EQ(at(80, 64), kRed) << what;
        EXPECT_EQ(at(40, 64), threshold < 1.0f ? kClear : kRed) << what;
        EXPECT_EQ(at(10, 64), kClear) << what;
    }
}

TEST_F(ClippingNodeTest, GLStateIsRestoredAfterDrawing)
{
    for (bool stencilOn : {false, true}) {
        if (stencilOn) {
            glEnable(GL_STENCIL_TEST);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
        // Values unlike the GL defaults, so that a node which merely reset the state to its
        // defaults would not pass.
        glStencilFunc(GL_LEQUAL, 3, 0x0F);
        glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
        glStencilMask(0xF0);
        glDepthMask(GL_TRUE);
        glDisable(GL_ALPHA_TEST);
        glAlphaFunc(GL_LESS, 0.25f);

        SGClippingNode* clip = SGClippingNode::create(square(SGPoint(64, 64), 32));
        // A threshold below 1 makes the node use the alpha test too, so its enable flag, function
        // and reference also have to be restored.
        clip->setAlphaThreshold(0.5f);
        clip->addChild(content());
        clip->visit();

        const std::string what = stencilOn ? "stencil test on" : "stencil test off";
        EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), stencilOn ? GL_TRUE : GL_FALSE) << what;
        GLint v = 0;
        glGetIntegerv(GL_STENCIL_FUNC, &v);
        EXPECT_EQ(v, GL_LEQUAL) << what;
        glGetIntegerv(GL_STENCIL_REF, &v);
        EXPECT_EQ(v, 3) << what;
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &v);
        EXPECT_EQ(v, 0x0F) << what;
        glGetIntegerv(GL_STENCIL_FAIL, &v);
        EXPECT_EQ(v, GL_INCR) << what;
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &v);
        EXPECT_EQ(v, GL_DECR) << what;
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &v);
        EXPECT_EQ(v, GL_INVERT) << what;
        glGetIntegerv(GL_STENCIL_WRITEMASK, &v);
        EXPECT_EQ(v, 0xF0) << what;
        GLboolean depth = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
        EXPECT_EQ(depth, GL_TRUE) << what;
        EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), GL_FALSE) << what;
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &v);
        EXPECT_EQ(v, GL_LESS) << what;
        GLfloat ref = 0;
        glGetFloatv(GL_ALPHA_TEST_REF, &ref);
        EXPECT_FLOAT_EQ(ref, 0.25f) << what;
    }
    // Back to the GL defaults, since the state outlives the test. With the mask left at 0xF0, the
    // clear in SetUp would not reach the low four stencil bits.
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0xFF);
    glAlphaFunc(GL_ALWAYS, 0.0f);
}

// The stencil shares the node's life cycle but is not one of its children.
TEST_F(ClippingNodeTest, TheStencilEntersAndLeavesWithTheNode)
{
    // Without a stencil the life-cycle calls have to work on the node alone.
    SGClippingNode* bare = SGClippingNode::create();
    bare->onEnter();
    bare->onEnterTransitionDidFinish();
    EXPECT_TRUE(bare->isRunning());
    bare->onExitTransitionDidStart();
    bare->onExit();
    EXPECT_FALSE(bare->isRunning());

    SGSprite* stencil = square(SGPoint(64, 64), 32);
    SGClippingNode* clip = SGClippingNode::create(stencil);
    // Not being a child, the stencil is entered and left by the node itself, and the child count
    // stays 0.
    EXPECT_EQ(clip->getChildrenCount(), 0u);
    clip->onEnter();
    EXPECT_TRUE(stencil->isRunning());
    clip->onExit();
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_EQ(clip->getAlphaThreshold(), 1.0f);
    EXPECT_FALSE(clip->isInverted());
}

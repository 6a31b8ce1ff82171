/*
 * Checks scene nodes through their public calls: the affine transform and its inverse, conversion
 * between spaces, draw order, the model-view stack, child bookkeeping, and the life cycle that
 * pauses and resumes actions and updates. Expected values come from numbers worked by hand, from a
 * reference computation such as std::stable_sort or a 4x4 matrix product, or from a second node
 * built afresh. Order is checked through a Log that the RecNode objects write to. Nodes made with
 * new are released by the test, and a test that enters a node also leaves it before letting it go.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGString.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/scene_test_support.h"
#include "support/assert_test_support.h"

using namespace sg;
using namespace scenetest;

namespace {

class NodeTest : public SceneTest
{};

// The offsets get ten times the tolerance of the four factors: they run to tens of units here and
// carry the rounding of a factor multiplied by the anchor distance.
void expectTransform(const SGAffineTransform& t, const SGAffineTransform& want)
{
    EXPECT_NEAR(t.a, want.a, 1e-5);
    EXPECT_NEAR(t.b, want.b, 1e-5);
    EXPECT_NEAR(t.c, want.c, 1e-5);
    EXPECT_NEAR(t.d, want.d, 1e-5);
    EXPECT_NEAR(t.tx, want.tx, 1e-4);
    EXPECT_NEAR(t.ty, want.ty, 1e-4);
}

struct TransformCase
{
    const char* name;
    bool ignoreAnchor;
    float rotation;
    float skewX;
    SGAffineTransform want;
};

} // namespace

// A point maps as x' = a*x + c*y + tx and y' = b*x + d*y + ty, and the offset is chosen so that
// the anchor (50, 25) lands on the position. Turned by 90 degrees the anchor becomes (25, -50), so
// the offset is (10 - 25, 20 + 50) = (-15, 70). Skewed by 45 degrees it becomes (75, 25), which
// gives (-65, -5).
TEST_F(NodeTest, NodeToParentTransformFoldsAnchorRotationAndSkew)
{
    // A 100 x 50 node anchored at its centre, placed at (10, 20).
    const TransformCase cases[] = {
        {"anchor folded into translation", false, 0, 0, {1, 0, 0, 1, -40, -5}},
        {"position places the corner", true, 0, 0, {1, 0, 0, 1, 10, 20}},
        {"clockwise about the anchor", false, 90, 0, {0, -1, 1, 0, -15, 70}},
        {"skew, then the anchor offset", false, 0, 45, {1, 0, 1, 1, -65, -5}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        SGNode* node = SGNode::create();
        node->setContentSize(SGSize(100, 50));
        node->setAnchorPoint(SGPoint(0.5f, 0.5f));
        node->setPosition(SGPoint(10, 20));
        // With the flag set the anchor is left out of the offset, so the second case keeps the
        // plain position (10, 20) instead of (-40, -5).
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        node->setRotation(c.rotation);
        node->setSkewX(c.skewX);
        expectTransform(node->nodeToParentTransform(), c.want);

        // The transform followed by its inverse must give the identity, which also catches an
        // inverse still belonging to an earlier state of the node.
        SGAffineTransform round =
            SGAffineTransformConcat(node->nodeToParentTransform(), node->parentToNodeTransform());
        expectTransform(round, SGAffineTransformIdentity);
    }
}

// Uses points instead of matrix entries, so the direction of rotation is visible. The bottom-right
// corner (100, 0) lies 50 right of and 25 below the anchor; a clockwise quarter turn puts it 25
// left and 50 below, at (10 - 25, 20 - 50) = (-15, -30).
TEST_F(NodeTest, RotatedNodeMapsAnchorToPositionAndCornerClockwise)
{
    SGNode* node = SGNode::create();
    node->setContentSize(SGSize(100, 50));
    node->setAnchorPoint(SGPoint(0.5f, 0.5f));
    node->setPosition(SGPoint(10, 20));
    node->setRotation(90);
    SGAffineTransform t = node->nodeToParentTransform();
    SGPoint anchor = SGPointApplyAffineTransform(SGPoint(50, 25), t);
    SGPoint corner = SGPointApplyAffineTransform(SGPoint(100, 0), t);
    EXPECT_NEAR(anchor.x, 10, 1e-4);
    EXPECT_NEAR(anchor.y, 20, 1e-4);
    EXPECT_NEAR(corner.x, -15, 1e-4);
    EXPECT_NEAR(corner.y, -30, 1e-4);
}

TEST_F(NodeTest, CachedTransformFollowsEverySetter)
{
    SGNode* node = SGNode::create();
    // This first read lets the node store a transform before any change, so each later expectation
    // fails if a setter leaves the stored one in use.
    node->nodeToParentTransform();
    node->setPositionX(3);
    EXPECT_FLOAT_EQ(node->nodeToParentTransform().tx, 3);
    node->setScale(2, 4);
    EXPECT_FLOAT_EQ(node->nodeToParentTransform().d, 4);
    // The inverse has to follow the same change: a y scale of 4 becomes 1/4 on the way back.
    EXPECT_FLOAT_EQ(node->parentToNodeTransform().d, 0.25f);
    node->setRotationX(30);
    node->setRotationY(40);
    // With unequal angles getRotation reports the x angle, 30, and not the y angle, 40.
    EXPECT_FLOAT_EQ(node->getRotation(), 30);
}

// The additional transform moves by (5, 7) on top of the position: first 10 + 5 = 15, then after
// the move 30 + 5 = 35 and 20 + 7 = 27. A node that joined it just once would fall back to 30 and
// 20.
TEST_F(NodeTest, AdditionalTransformJoinsEveryRecomputation)
{
    SGNode* node = SGNode::create();
    node->setPosition(SGPoint(10, 20));
    node->setAdditionalTransform(SGAffineTransformMake(1, 0, 0, 1, 5, 7));
    EXPECT_FLOAT_EQ(node->nodeToParentTransform().tx, 15);

    // A later change recomputes the transform; the extra translation must stay in it.
    node->setPosition(SGPoint(30, 20));
    SGAffineTransform t = node->nodeToParentTransform();
    EXPECT_FLOAT_EQ(t.tx, 35);
    EXPECT_FLOAT_EQ(t.ty, 27);
}

TEST_F(NodeTest, AnchorWithinEpsilonChangesNothing)
{
    SGNode* node = SGNode::create();
    node->setContentSize(SGSize(100, 100));
    node->setAnchorPoint(SGPoint(0.5f, 0.5f));
    // The next float above 0.5 differs by about 6e-8. The setter treats that as no change, so the
    // exact comparison below still finds 0.5.
    node->setAnchorPoint(SGPoint(std::nextafter(0.5f, 1.0f), 0.5f));
    EXPECT_EQ(node->getAnchorPoint().x, 0.5f);
    // The anchor in points depends on the content size as well, so a resize alone must refresh it:
    // 200 * 0.5 = 100.
    node->setContentSize(SGSize(200, 100));
    EXPECT_FLOAT_EQ(node->getAnchorPointInPoints().x, 100);
}

// The child ignores its anchor, so its point (1, 1) is (11, 11) in the parent. The parent doubles
// that and adds 100 to x, which gives (122, 22) in the world. The way back is compared with a
// tolerance because it goes through inverted matrices.
TEST_F(NodeTest, ConvertsBetweenNodeAndWorldSpace)
{
    SGNode* parent = SGNode::create();
    parent->setPosition(SGPoint(100, 0));
    parent->setScale(2);
    SGNode* child = SGNode::create();
    child->setPosition(SGPoint(10, 10));
    child->setContentSize(SGSize(4, 2));
    child->setAnchorPoint(SGPoint(0.5f, 0.5f));
    child->setIgnoreAnchorPointForPosition(true);
    parent->addChild(child);

    SGPoint world = child->convertToWorldSpace(SGPoint(1, 1));
    EXPECT_FLOAT_EQ(world.x, 122);
    EXPECT_FLOAT_EQ(world.y, 22);
    SGPoint back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);

    // Relative to the anchor point (2, 1).
    SGPoint ar = child->convertToNodeSpaceAR(world);
    EXPECT_NEAR(ar.x, -1, 1e-5);
    EXPECT_NEAR(ar.y, 0, 1e-5);
    // The reverse of the step above: (-1, 0) from the anchor (2, 1) is the node point (1, 1), so
    // it reaches the same world x.
    SGPoint worldAR = child->convertToWorldSpaceAR(SGPoint(-1, 0));
    EXPECT_FLOAT_EQ(worldAR.x, 122);

    // The box is in the parent's space: it has the child's own offset and size, without the
    // parent's scale of 2 or its shift of 100.
    SGRect box = child->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 10);
    EXPECT_FLOAT_EQ(box.size.width, 4);
}

// Children with a negative z are drawn before their parent and the others after it. Among equal z
// the order of adding decides, so first0 comes before second0.
TEST_F(NodeTest, VisitsChildrenByZOrderThenArrival)
{
    Log log;
    SGNode* parent = new RecNode(&log, "parent");
    const struct
    {
        const char* name;
        int z;
    } children[] = {{"first0", 0}, {"minus1", -1}, {"second0", 0}, {"plus1", 1}};
    for (const auto& c : children) {
        SGNode* child = new RecNode(&log, c.name);
        parent->addChild(child, c.z);
        // The child list holds its own reference, so giving up the one from new leaves the parent
        // as the owner.
        child->release();
    }
    parent->visit();
    EXPECT_EQ(log,
              (Log{"minus1.draw", "parent.draw", "first0.draw", "second0.draw", "plus1.draw"}));

    // Once drawn, siblings compare as equals: a reordered child goes behind its z peers.
    log.clear();
    // The visit has sorted the list in place as minus1, first0, second0, plus1, so index 1 is
    // first0. Its z stays 0, yet the call still moves it behind second0.
    parent->reorderChild(static_cast<SGNode*>(parent->getChildren()->objectAtIndex(1)), 0);
    parent->visit();
    EXPECT_EQ(log,
              (Log{"minus1.draw", "parent.draw", "second0.draw", "first0.draw", "plus1.draw"}));

    log.clear();
    // Hiding a node hides its whole subtree: neither its own draw nor those of its visible
    // children may be logged.
    parent->setVisible(false);
    parent->visit();
    EXPECT_TRUE(log.empty());
    parent->release();
}

// Compares the node's sort with std::stable_sort on the same children. Small and large lists and
// several starting orders are covered, so that a sort which picks its method by length or by
// existing order is checked on each path.
TEST_F(NodeTest, SortOrdersChildrenAsAStableSortDoes)
{
    // Keys (z order, order of arrival) with many equal pairs, so that stability shows.
    struct Key
    {
        int z;
        unsigned int arrival;
    };
    // The fixed seed gives the same keys on each run. The generator is shared by the lambdas
    // below, so adding, removing or reordering cases that draw from it changes the keys of the
    // cases after them.
    unsigned int seed = 7u;
    auto next = [&seed](unsigned int range) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are shifted out
        // before the remainder is taken.
        return (seed >> 8) % range;
    };
    // The z runs from -2 to 2 and the arrival from 0 to 3, which makes 20 possible keys. Among
    // 4000 children each key thus turns up about 200 times.
    auto random = [&](int n) {
        std::vector<Key> keys;
        for (int i = 0; i < n; ++i)
            keys.push_back({int(next(5)) - 2, next(4)});
        return keys;
    };
    // Neighbours share a key while z falls: n = 8 gives 4, 4, 3, 3, 2, 2, 1, 1. Simply reversing
    // the list would sort the z values but swap the equal pairs.
    auto descending = [](int n) {
        std::vector<Key> keys;
        for (int i = 0; i < n; ++i)
            keys.push_back({n / 2 - i / 2, 0});
        return keys;
    };
    // The z cycles through -1, 0, 1 while the arrival keeps rising, so no two keys are equal and
    // children of one z are spread over the whole list.
    auto mixed = [](int n) {
        std::vector<Key> keys;
        for (int i = 0; i < n; ++i)
            keys.push_back({i % 3 - 1, unsigned(i + 1)});
        return keys;
    };
    // Drawn children (arrival 0) in order, then a few new arrivals anywhere in z.
    auto nearlySorted = [&](int n) {
        // The integer division makes four equal blocks: for n = 12, three children each at z -2,
        // -1, 0 and 1. The five additions then bring the list to 17.
        std::vector<Key> keys;
        for (int i = 0; i < n; ++i)
            keys.push_back({i * 4 / n - 2, 0});
        for (int i = 0; i < 5; ++i)
            keys.push_back({int(next(5)) - 2, unsigned(100 + i)});
        return keys;
    };
    const struct
    {
        const char* name;
        std::vector<Key> keys;
    } cases[] = {
        {"two swapped", {{1, 0}, {0, 0}}},
        {"equal keys", {{0, 0}, {0, 0}, {0, 0}}},
        {"random small", random(9)},
        {"random large", random(4000)},
        {"descending small", descending(8)},
        {"descending large", descending(4000)},
        {"mixed z large", mixed(4000)},
        {"nearly sorted small", nearlySorted(12)},
        {"nearly sorted large", nearlySorted(4000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SGNode* parent = new SGNode();
        std::vector<SGObject*> want;
        for (const Key& key : c.keys) {
            SGNode* child = new SGNode();
            parent->addChild(child, key.z);
            // Set after addChild, so that the arrival from the key is the one the sort compares.
            child->setOrderOfArrival(key.arrival);
            want.push_back(child);
            child->release();
        }
        // The raw pointers in want stay valid after the release above because the parent still
        // holds its children.
        std::stable_sort(want.begin(), want.end(), [](SGObject* x, SGObject* y) {
            auto* a = static_cast<SGNode*>(x);
            auto* b = static_cast<SGNode*>(y);
            return a->getZOrder() < b->getZOrder() ||
                   (a->getZOrder() == b->getZOrder() &&
                    a->getOrderOfArrival() < b->getOrderOfArrival());
        });
        parent->sortAllChildren();
        std::vector<SGObject*> got(parent->getChildren()->begin(), parent->getChildren()->end());
        // Pointers are compared, not keys, since two equal children in swapped places would
        // otherwise go unnoticed.
        EXPECT_TRUE(got == want);
        parent->release();
    }
}

namespace {

// Keeps the model-view matrix that its draw sees.
class MatrixProbe : public SGNode
{
public:
    void draw() override { mxGLGetMatrix(MX_GL_MODELVIEW, &seen); }
    mxMat4 seen;
};

struct NodeState
{
    const char* name;
    float rotationX, rotationY, scaleX, scaleY, skewX, skewY;
    SGPoint anchor;
    bool ignoreAnchor;
    float vertexZ;
    bool camera;
};

// Sets everything in the state except the camera flag, which the caller has to handle itself. The
// size and position are the same for each case.
void apply(SGNode* node, const NodeState& s)
{
    node->setContentSize(SGSize(100, 50));
    node->setPosition(SGPoint(10, 20));
    node->setRotationX(s.rotationX);
    node->setRotationY(s.rotationY);
    node->setScaleX(s.scaleX);
    node->setScaleY(s.scaleY);
    node->setSkewX(s.skewX);
    node->setSkewY(s.skewY);
    node->setAnchorPoint(s.anchor);
    node->setIgnoreAnchorPointForPosition(s.ignoreAnchor);
    node->setVertexZ(s.vertexZ);
}

} // namespace

// Rebuilds the matrix the long way and expects exactly the same floats in draw. There is no
// tolerance, so a shortcut taken for flat nodes has to round just as the full product does.
TEST_F(NodeTest, VisitPutsTheFullTransformOnTheStackForFlatAndDeepNodes)
{
    const NodeState cases[] = {
        {"plain", 0, 0, 1, 1, 0, 0, SGPoint(0, 0), false, 0, false},
        {"turned about its centre", 30, 30, 1, 1, 0, 0, SGPoint(0.5f, 0.5f), false, 0, false},
        {"rotation x only", 45, 0, 1, 1, 0, 0, SGPoint(0.5f, 0.5f), false, 0, false},
        {"unequal rotations, scales", 10, 70, 2, 0.5f, 0, 0, SGPoint(0.25f, 1), false, 0, false},
        {"skewed", 0, 0, 1, 1, 20, -10, SGPoint(0.5f, 0.5f), false, 0, false},
        {"skewed, turned, mirrored", 15, 15, -1, 3, 5, 5, SGPoint(1, 0), false, 0, false},
        {"anchor ignored", 90, 90, 1, 1, 0, 0, SGPoint(0.5f, 0.5f), true, 0, false},
        {"vertex z", 30, 30, 1, 1, 0, 0, SGPoint(0.5f, 0.5f), false, 12.5f, false},
        {"camera", 30, 30, 1.5f, 1.5f, 0, 0, SGPoint(0.5f, 0.5f), false, 0, true},
    };
    // The director's 3D view, moved a little: no element of the top is trivial.
    mxMat4 view, shift, top;
    const mxVec3 eye = {240, 160, 276.7f}, centre = {240, 160, 0}, up = {0, 1, 0};
    mxMat4LookAt(&view, &eye, &centre, &up);
    mxMat4RotationY(&shift, 0.3f);
    mxMat4Multiply(&top, &view, &shift);
    for (const NodeState& c : cases) {
        SCOPED_TRACE(c.name);
        MatrixProbe* node = new MatrixProbe();
        apply(node, c);
        if (c.camera)
            node->getCamera()->setEyeXYZ(0, 0, 50);

        // The general path: the transform as a 4x4 matrix with the vertex z, multiplied on.
        SGAffineTransform t = node->nodeToParentTransform();
        mxMat4 own, want;
        CGAffineToGL(&t, own.mat);
        // In this column-major layout element 14 is the z translation, which the affine transform
        // has no place for.
        own.mat[14] = c.vertexZ;
        mxMat4Multiply(&want, &top, &own);
        if (c.camera) {
            mxMat4 there, lookAt, back;
            // The camera turns about the anchor: the anchor is moved to the origin, the look-at is
            // applied, and the anchor is moved back. For the camera case that is a shift by (50,
            // 25).
            const SGPoint a = node->getAnchorPointInPoints();
            mxMat4Translation(&there, a.x, a.y, 0);
            const mxVec3 cameraEye = {0, 0, 50}, cameraCentre = {0, 0, 0};
            mxMat4LookAt(&lookAt, &cameraEye, &cameraCentre, &up);
            mxMat4Translation(&back, -a.x, -a.y, 0);
            // Multiplied on one factor at a time from the left. Float products depend on their
            // grouping, so joining the three camera matrices first could differ in the last bits
            // and fail the exact comparison.
            mxMat4Multiply(&want, &want, &there);
            mxMat4Multiply(&want, &want, &lookAt);
            mxMat4Multiply(&want, &want, &back);
        }

        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadMatrix(&top);
        node->visit();
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(node->seen.mat[i], want.mat[i]) << "element " << i;
        // The matrix stack outlives the test, so the loaded view is replaced before the next case
        // or test uses it.
        mxGLLoadIdentity();
        node->release();
    }
}

TEST_F(NodeTest, TransformAfterChangesEqualsAFreshNodesTransform)
{
    // Each step changes the first node; a new node with the same properties must come out
    // the same to the last bit, whatever the first one kept from earlier steps.
    struct Step
    {
        const char* name;
        std::function<void(SGNode*)> change;
    };
    // The changes add up, so their order matters. The third step, for example, leaves x at 30 from
    // the first and sets y to 60, and the fourth makes both 60. Together they move between equal
    // and unequal angles and come back to an angle used before.
    const Step steps[] = {
        {"turn", [](SGNode* n) { n->setRotation(30); }},
        {"move only", [](SGNode* n) { n->setPosition(SGPoint(5, 7)); }},
        {"rotation y only", [](SGNode* n) { n->setRotationY(60); }},
        {"rotations equal again", [](SGNode* n) { n->setRotationX(60); }},
        {"no rotation", [](SGNode* n) { n->setRotation(0); }},
        {"first angle again", [](SGNode* n) { n->setRotation(30); }},
        {"skew", [](SGNode* n) { n->setSkewX(10); }},
        {"scale", [](SGNode* n) { n->setScale(2); }},
        {"rotation x only", [](SGNode* n) { n->setRotationX(-30); }},
        {"swap the angles",
         [](SGNode* n) {
             n->setRotationX(30);
             n->setRotationY(-30);
         }},
    };
    SGNode* node = new SGNode();
    node->setContentSize(SGSize(40, 20));
    node->setAnchorPoint(SGPoint(0.5f, 0.5f));
    // Gives the node a stored transform before the first step, so that even this step starts from
    // a used node.
    node->nodeToParentTransform();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(node);
        const SGAffineTransform got = node->nodeToParentTransform();

        SGNode* fresh = new SGNode();
        // The fresh node gets its properties before its first transform is asked for. A new step
        // that changes some other property needs a matching copy here, or the two nodes would
        // differ for that reason alone.
        fresh->setContentSize(node->getContentSize());
        fresh->setAnchorPoint(node->getAnchorPoint());
        fresh->setPosition(node->getPosition());
        fresh->setRotationX(node->getRotationX());
        fresh->setRotationY(node->getRotationY());
        fresh->setScaleX(node->getScaleX());
        fresh->setScaleY(node->getScaleY());
        fresh->setSkewX(node->getSkewX());
        fresh->setSkewY(node->getSkewY());
        const SGAffineTransform want = fresh->nodeToParentTransform();
        EXPECT_EQ(got.a, want.a);
        EXPECT_EQ(got.b, want.b);
        EXPECT_EQ(got.c, want.c);
        EXPECT_EQ(got.d, want.d);
        EXPECT_EQ(got.tx, want.tx);
        EXPECT_EQ(got.ty, want.ty);
        fresh->release();
    }
    node->release();
}

// A visit has to pop what it pushes: starting from the identity, the top must be the identity
// again afterwards, although the parent has an offset and a depth.
TEST_F(NodeTest, VisitLeavesTheModelViewStackBalanced)
{
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLLoadIdentity();
    SGNode* parent = SGNode::create();
    parent->setPosition(SGPoint(5, 6));
    parent->setVertexZ(3);
    SGNode* child = SGNode::create();
    parent->addChild(child);

    parent->visit();
    mxMat4 top;
    mxGLGetMatrix(MX_GL_MODELVIEW, &top);
    EXPECT_TRUE(mxMat4IsIdentity(&top));

    // Inside the visit the parent's translation and depth are on the stack.
    mxGLPushMatrix();
    parent->transform();
    mxGLGetMatrix(MX_GL_MODELVIEW, &top);
    EXPECT_FLOAT_EQ(top.mat[12], 5);
    EXPECT_FLOAT_EQ(top.mat[13], 6);
    EXPECT_FLOAT_EQ(top.mat[14], 3);
    mxGLPopMatrix();
}

// Both children carry tag 7, so a lookup finds the one added first and a removal by tag takes away
// just that one. The second child then answers to the tag.
TEST_F(NodeTest, FindsAndRemovesChildren)
{
    SGNode* parent = SGNode::create();
    SGNode* a = SGNode::create();
    SGNode* b = SGNode::create();
    SGNode* stranger = SGNode::create();
    parent->addChild(a, 0, 7);
    parent->addChild(b, 0, 7);
    EXPECT_EQ(parent->getChildByTag(7), a);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(a->getParent(), parent);

    // A node that is not a child and a tag that nobody has must both leave the list as it is.
    parent->removeChild(stranger);
    parent->removeChildByTag(8);
    EXPECT_EQ(parent->getChildrenCount(), 2u);

    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(parent->getChildByTag(7), b);

    b->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // A node that has never had a child must report zero too.
    EXPECT_EQ(SGNode::create()->getChildrenCount(), 0u);
}

// Entering goes from parent to child, and the second phase starts after the first has reached all
// nodes. The idle child logs nothing when added, since its parent is not running yet.
TEST_F(NodeTest, ChildrenEnterWithARunningParentOnly)
{
    Log log;
    SGNode* root = new RecNode(&log, "root");
    SGNode* idle = new RecNode(&log, "idle");
    root->addChild(idle);
    EXPECT_TRUE(log.empty());

    root->onEnter();
    root->onEnterTransitionDidFinish();
    EXPECT_EQ(log, (Log{"root.enter", "idle.enter", "root.enterDone", "idle.enterDone"}));
    EXPECT_TRUE(idle->isRunning());

    // Added to a running node: entered before addChild returns.
    log.clear();
    SGNode* late = new RecNode(&log, "late");
    root->addChild(late);
    EXPECT_EQ(log, (Log{"late.enter", "late.enterDone"}));

    log.clear();
    // With false the child leaves the stage without a cleanup entry. The removeAllChildren call
    // below passes nothing and does clean up, after the exit.
    root->removeChild(late, false);
    EXPECT_EQ(log, (Log{"late.exitStart", "late.exit"}));
    EXPECT_FALSE(late->isRunning());

    log.clear();
    root->removeAllChildren();
    EXPECT_EQ(log, (Log{"idle.exitStart", "idle.exit", "idle.cleanup"}));

    root->onExit();
    // The test kept its own reference to each node, which is why late could still be questioned
    // after its removal.
    root->release();
    idle->release();
    late->release();
}

// Follows one action, one update and one timer through waiting, running, paused and cleaned up.
// The step count of the action shows the pauses: 0, 2, 2, 3, 3.
TEST_F(NodeTest, ActionsAndUpdatesWaitUntilTheNodeRuns)
{
    Log log;
    RecNode* node = new RecNode(&log, "node");
    CountingAction* action = new CountingAction();
    node->runAction(action);
    node->scheduleUpdate();
    node->schedule(static_cast<SEL_SGSchedule>(&RecNode::tick));
    step(0.1f, 3);
    EXPECT_EQ(action->m_steps, 0);
    EXPECT_TRUE(log.empty());
    // A paused action still counts as running here, so the number says what is attached and not
    // what advances.
    EXPECT_EQ(node->numberOfRunningActions(), 1u);

    node->onEnter();
    // Drops the entry written by entering, so that the log holds just the updates and the tick.
    log.clear();
    step(0.1f, 2);
    EXPECT_EQ(action->m_steps, 2);
    // The timer's first pass only starts its clock.
    EXPECT_EQ(log, (Log{"node.update", "node.update", "node.tick"}));

    // Exit pauses everything; entering again resumes where it was.
    node->onExit();
    step(0.1f, 2);
    EXPECT_EQ(action->m_steps, 2);
    node->onEnter();
    step(0.1f);
    EXPECT_EQ(action->m_steps, 3);

    // Cleanup stops it all.
    node->cleanup();
    log.clear();
    step(0.1f, 2);
    EXPECT_EQ(action->m_steps, 3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    node->onExit();
    action->release();
    node->release();
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsActionsPaused)
{
    SGNode* root = SGNode::create();
    root->onEnter();
    SGNode* child = SGNode::create();
    root->addChild(child);
    CountingAction* action = new CountingAction();
    action->setTag(4);
    child->runAction(action);
    step();
    EXPECT_EQ(action->m_steps, 1);

    // Keeps the child alive between its removal and the second addChild.
    child->retain();
    root->removeChild(child, false);
    step();
    EXPECT_EQ(action->m_steps, 1);
    // The action is paused but still attached, so adding the child again resumes the same object
    // and its count goes from 1 to 2.
    EXPECT_EQ(child->getActionByTag(4), action);

    root->addChild(child);
    step();
    EXPECT_EQ(action->m_steps, 2);
    child->stopActionByTag(4);
    EXPECT_EQ(child->getActionByTag(4), nullptr);

    child->release();
    root->onExit();
    root->cleanup();
    action->release();
}

TEST_F(NodeTest, DescribesItselfByTag)
{
    SGNode* node = SGNode::create();
    node->setTag(12);
    EXPECT_STREQ(node->description()->getCString(), "<SGNode | Tag = 12>");
}

// A refused add must leave both parents untouched: the child stays with the first one, and the
// second one stays empty, also after the attempt to add null.
TEST_F(NodeTest, AChildWithAParentOrNoChildIsRefused)
{
    SGNode* first = SGNode::create();
    SGNode* second = SGNode::create();
    SGNode* child = SGNode::create();
    first->addChild(child);
    if (pibo::test::refused([&] { second->addChild(child); }, "has a parent already")) {
        EXPECT_EQ(child->getParent(), first);
        EXPECT_EQ(first->getChildrenCount(), 1u);
        EXPECT_EQ(second->getChildrenCount(), 0u);
    }
    if (pibo::test::refused([&] { second->addChild(nullptr, 0); }, "null child")) {
        EXPECT_EQ(second->getChildrenCount(), 0u);
    }
}

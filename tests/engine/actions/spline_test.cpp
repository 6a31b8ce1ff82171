/*
 * Checks the cardinal spline function, the point array that holds a path, and the actions that
 * move a node along it. The two helpers turn plain vectors into point arrays and back, so that
 * contents can be compared in order. The move tests mostly start an action and update it by hand
 * with fractions of the whole path; the last one runs through the manager.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/SGActionCatmullRom.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGNode.h"

using namespace sg;

namespace {

class SplineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SGPoolManager::sharedPoolManager()->push();
        node = SGNode::create();
    }
    void TearDown() override { SGPoolManager::sharedPoolManager()->pop(); }

    SGNode* node = nullptr;
};

// The array belongs to the current pool, so a test that uses it after the pop would hold a dead
// pointer.
SGPointArray* pointsOf(const std::vector<SGPoint>& points)
{
    SGPointArray* array = SGPointArray::create(points.size());
    for (const SGPoint& p : points) {
        array->addControlPoint(p);
    }
    return array;
}

// Takes a snapshot by value, which later edits of the array do not change.
std::vector<SGPoint> contentsOf(const SGPointArray* array)
{
    std::vector<SGPoint> out;
    for (unsigned int i = 0; i < array->count(); ++i) {
        out.push_back(array->getControlPointAtIndex(static_cast<int>(i)));
    }
    return out;
}

void expectPoint(const SGPoint& actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, 1e-3f);
    EXPECT_NEAR(actual.y, y, 1e-3f);
}

// Compares exactly, without a tolerance: points that are only stored, moved or copied must come
// back unchanged.
bool samePoints(const std::vector<SGPoint>& a, const std::vector<SGPoint>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST_F(SplineTest, SplineFunctionRunsFromTheSecondToTheThirdPoint)
{
    const SGPoint p0(-10, 5), p1(0, 0), p2(40, 20), p3(90, -30);
    // Tension shapes the path between the inner points but must not move its ends, even when it is
    // negative.
    for (float tension : {0.0f, 0.5f, 1.0f, -0.3f}) {
        SCOPED_TRACE(tension);
        expectPoint(sgCardinalSplineAt(p0, p1, p2, p3, tension, 0.0f), 0, 0);
        expectPoint(sgCardinalSplineAt(p0, p1, p2, p3, tension, 1.0f), 40, 20);
    }
    // Tension 1 ignores the outer points: a plain cubic ease between p1 and p2.
    expectPoint(sgCardinalSplineAt(p0, p1, p2, p3, 1.0f, 0.5f), 20, 10);
    // Tension 0.5 at the midpoint: (-p0 + 17 p1 + 17 p2 - p3) / 32.
    expectPoint(sgCardinalSplineAt(p0, p1, p2, p3, 0.5f, 0.5f), (10 + 680 - 90) / 32.0f,
                (-5 + 340 + 30) / 32.0f);
}

TEST_F(SplineTest, PointArrayEditsOwnCopies)
{
    SGPointArray* array = pointsOf({{0.5f, 1.5f}, {2, 3}, {4.25f, 5}});
    EXPECT_EQ(array->count(), 3u);
    // Reading clamps the index to the nearest end: -1 gives the first point and 6 the last of
    // three.
    expectPoint(array->getControlPointAtIndex(-1), 0.5f, 1.5f);
    expectPoint(array->getControlPointAtIndex(6), 4.25f, 5);

    // Taken before reverseInline, while the array is still in its first order, so both must end up
    // with the same reversed points.
    SGPointArray* reversed = array->reverse();
    array->reverseInline();
    const std::vector<SGPoint> expected = {{4.25f, 5}, {2, 3}, {0.5f, 1.5f}};
    EXPECT_TRUE(samePoints(contentsOf(array), expected));
    EXPECT_TRUE(samePoints(contentsOf(reversed), expected));

    array->insertControlPoint(SGPoint(9, 9), 0);
    array->replaceControlPoint(SGPoint(8, 8), 1);
    array->replaceControlPoint(SGPoint(7, 7), 4); // past the end: unchanged
    array->removeControlPointAtIndex(3);
    // The insertion makes four points, (9, 9), (4.25, 5), (2, 3) and (0.5, 1.5). Index 1 is then
    // replaced, index 4 does not exist, and removing index 3 drops (0.5, 1.5).
    EXPECT_TRUE(samePoints(contentsOf(array), {{9, 9}, {8, 8}, {2, 3}}));
    // The reversed copy and a plain copy do not share points with the array.
    EXPECT_TRUE(samePoints(contentsOf(reversed), expected));
    auto* copy = static_cast<SGPointArray*>(array->copy());
    array->replaceControlPoint(SGPoint(1, 1), 0);
    EXPECT_TRUE(samePoints(contentsOf(copy), {{9, 9}, {8, 8}, {2, 3}}));
    copy->release();
}

TEST_F(SplineTest, CatmullRomPassesThroughItsPointsSegmentBySegment)
{
    SGPointArray* points = pointsOf({{0, 0}, {100, 0}, {100, 100}});
    // Three points make two segments of equal time whatever their lengths, so t = 0.5 falls
    // exactly on the middle point.
    SGCatmullRomTo* move = SGCatmullRomTo::create(2.0f, points);
    move->startWithTarget(node);

    // t = 0.25 is the middle of the first segment, whose first point is used twice.
    move->update(0.25f);
    const SGPoint expected = sgCardinalSplineAt(SGPoint(0, 0), SGPoint(0, 0), SGPoint(100, 0),
                                                SGPoint(100, 100), 0.5f, 0.5f);
    expectPoint(node->getPosition(), expected.x, expected.y);
    move->update(0.5f);
    expectPoint(node->getPosition(), 100, 0);
    move->update(1.0f);
    expectPoint(node->getPosition(), 100, 100);

    // The reverse runs the same points backwards.
    SGActionInterval* back = move->reverse();
    back->startWithTarget(node);
    back->update(0.5f);
    expectPoint(node->getPosition(), 100, 0);
    back->update(1.0f);
    expectPoint(node->getPosition(), 0, 0);
}

TEST_F(SplineTest, RelativeSplineAndItsReverseReturnHome)
{
    SGPointArray* points = pointsOf({{0, 0}, {10, 0}, {10, 10}});
    SGCatmullRomBy* move = SGCatmullRomBy::create(1.0f, points);
    node->setPosition(SGPoint(100, 100));
    move->startWithTarget(node);
    move->update(0.5f);
    // The points are offsets from where the node starts: (100, 100) + (10, 0) at half time.
    expectPoint(node->getPosition(), 110, 100);
    move->update(1.0f);
    expectPoint(node->getPosition(), 110, 110);

    SGActionInterval* back = move->reverse();
    back->startWithTarget(node);
    back->update(0.5f);
    expectPoint(node->getPosition(), 110, 100);
    back->update(1.0f);
    // The reverse starts at (110, 110) and has to undo the whole offset of (10, 10), passing the
    // same middle point on the way.
    expectPoint(node->getPosition(), 100, 100);
    // The reverse leaves the forward points alone.
    EXPECT_TRUE(samePoints(contentsOf(points), {{0, 0}, {10, 0}, {10, 10}}));

    // A copy is again a relative Catmull-Rom move sharing the points, moving from its own start.
    SGObject* copy = move->copy();
    auto* copied = dynamic_cast<SGCatmullRomBy*>(copy);
    ASSERT_NE(copied, nullptr);
    // The same pointer, not equal contents: an edit of this array would reach both moves.
    EXPECT_EQ(copied->getPoints(), points);
    SGNode* other = SGNode::create();
    other->setPosition(SGPoint(-5, -5));
    copied->startWithTarget(other);
    copied->update(1.0f);
    expectPoint(other->getPosition(), 5, 5);
    copy->release();
}

TEST_F(SplineTest, OutsideMovesShiftTheRestOfThePath)
{
    SGActionManager* manager = new SGActionManager();
    manager->addAction(
        SGCardinalSplineTo::create(1.0f, pointsOf({{0, 0}, {50, 50}, {100, 0}}), 0.0f), node,
        false);
    // Uses up the first update, which counts no time, so the four steps of 0.25 that follow add up
    // to the full second.
    manager->update(0.0f);
    manager->update(0.25f);
    node->setPosition(node->getPosition() + SGPoint(5, 0)); // once, from elsewhere
    for (int i = 0; i < 3; ++i) {
        manager->update(0.25f);
    }
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    // The path ends at (100, 0), and the push of 5 is carried along instead of being overwritten
    // by the next update.
    expectPoint(node->getPosition(), 105, 0);
    manager->release();
}

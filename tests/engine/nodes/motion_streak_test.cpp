/*
 * Moves the head of a motion streak step by step and checks the points, vertices, texture
 * coordinates and colours it keeps, and finally the pixels it draws. A position set on the streak
 * is just remembered; the following update ages the stored points, drops those that have run out
 * and then takes the head in if it is far enough away and there is room. A point owns two
 * neighbouring vertices, one on either side of the line, and its remaining life, from 1 down to 0,
 * becomes their alpha. Most moves use a time step of 0, which adds points without ageing the
 * others.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/nodes/SGMotionStreak.h"
#include "engine/scene/SGDirector.h"
#include "support/sprite_test_support.h"
#include "support/texture_test_support.h"

using sg::SGMotionStreak;
using sg::SGPoint;
using namespace spritetest;

namespace {

class MotionStreakTest : public DrawTest
{
protected:
    // The streak is red with a white texture, so colour bytes and drawn pixels can be compared
    // directly. The fade is the time in seconds a point lives.
    SGMotionStreak* makeStreak(float fade, float minSeg = 1.0f, float stroke = 10.0f)
    {
        return SGMotionStreak::create(fade, minSeg, stroke, {255, 0, 0},
                                      pibo::test::whiteTexture());
    }
    static std::uint8_t alphaOf(SGMotionStreak* streak, unsigned int vertex)
    {
        // Four bytes a vertex, alpha last. With two vertices a point, vertex 2 is the first one of
        // the second point.
        return streak->getColorPointer()[vertex * 4 + 3];
    }
    // Moves the head and lets the streak take it in.
    static void moveTo(SGMotionStreak* streak, const SGPoint& p, float dt = 0.0f)
    {
        // The order matters: update reads the position set last, so an update made first would
        // take in the old head.
        streak->setPosition(p);
        streak->update(dt);
    }
};

} // namespace

TEST_F(MotionStreakTest, CapacityAndMinimumSegmentComeFromTheSettings)
{
    // The capacity is 60 points for a second of fade plus 2: 2 x 60 + 2 = 122 and 0.5 x 60 + 2 =
    // 32. The minimum segment is stored squared; a negative one is replaced by a value taken from
    // the stroke, here 2 for a stroke of 10, stored as 4.
    const struct
    {
        float fade, minSeg, stroke;
        unsigned int maxPoints;
        float minSegSquared;
    } cases[] = {{2.0f, 3.0f, 10.0f, 122, 9.0f},
                 {0.5f, 1.0f, 10.0f, 32, 1.0f},
                 {1.0f, -1.0f, 10.0f, 62, 4.0f}};
    for (const auto& c : cases) {
        SGMotionStreak* streak = makeStreak(c.fade, c.minSeg, c.stroke);
        EXPECT_EQ(streak->getMaxPoints(), c.maxPoints) << c.fade;
        EXPECT_EQ(streak->getMinSeg(), c.minSegSquared) << c.fade;
        EXPECT_TRUE(streak->isFastMode());
        EXPECT_TRUE(streak->getPosition().equals(SGPoint(0, 0)));
    }
}

TEST_F(MotionStreakTest, NothingHappensBeforeTheFirstPosition)
{
    SGMotionStreak* streak = makeStreak(1.0f);
    // Until a position has been set there is no head to take in, so time passing adds no point,
    // and a visit makes no draw call.
    streak->update(0.1f);
    EXPECT_EQ(streak->getPointCount(), 0u);
    const unsigned int before = sg::g_drawCount;
    streak->visit();
    EXPECT_EQ(sg::g_drawCount, before);

    streak->setPosition(SGPoint(30, 40));
    // The position given goes to the head of the streak; the node itself still reports (0, 0).
    EXPECT_TRUE(streak->getPosition().equals(SGPoint(0, 0)));
    EXPECT_EQ(streak->getPointCount(), 0u);
    streak->update(0.1f);
    ASSERT_EQ(streak->getPointCount(), 1u);
    EXPECT_TRUE(streak->getPointPositions()[0].equals(SGPoint(30, 40)));
}

// A head that stays put is taken once; that point fades, drops off and the head comes back.
TEST_F(MotionStreakTest, AStillHeadAddsOnePointThatFadesAndIsReplaced)
{
    SGMotionStreak* streak = makeStreak(1.0f);
    // The 0.1 does not age the new point, as ageing comes before adding. Its life is still 1 here,
    // and the next step of 0.5 leaves 0.5, alpha 127.5 cut to 127.
    moveTo(streak, SGPoint(10, 10), 0.1f);
    ASSERT_EQ(streak->getPointCount(), 1u);
    streak->update(0.5f);
    EXPECT_EQ(streak->getPointCount(), 1u);
    EXPECT_EQ(alphaOf(streak, 0), 127);
    EXPECT_EQ(alphaOf(streak, 1), 127);
    streak->update(0.4f);
    EXPECT_EQ(streak->getPointCount(), 1u);
    EXPECT_NEAR(streak->getPointLives()[0], 0.1f, 1e-5f);
    // Life 0.1 - 0.2 is below zero, so the point goes. The same update then finds no point near
    // the head and adds it again with full life, which is why the count never shows 0.
    streak->update(0.2f);
    ASSERT_EQ(streak->getPointCount(), 1u);
    EXPECT_EQ(streak->getPointLives()[0], 1.0f);
    EXPECT_EQ(alphaOf(streak, 0), 255);
}

// Points closer than the minimum segment to the last one or the one before are skipped.
TEST_F(MotionStreakTest, ShortMovesAreSkipped)
{
    SGMotionStreak* streak = makeStreak(1.0f, 2.0f);
    moveTo(streak, SGPoint(0, 0));
    moveTo(streak, SGPoint(1.9f, 0));
    EXPECT_EQ(streak->getPointCount(), 1u);
    // The squared distance is 4, equal to the minimum, and that is enough; 1.9 gave 3.61 and was
    // skipped.
    moveTo(streak, SGPoint(2, 0));
    EXPECT_EQ(streak->getPointCount(), 2u);
    // 4.24 (squared) from the last point but below 2 x 4 from the one before: not taken.
    moveTo(streak, SGPoint(1, 1.8f));
    EXPECT_EQ(streak->getPointCount(), 2u);
    // 16 from the last point and 20 from the one before, above the limits of 4 and 8.
    moveTo(streak, SGPoint(2, 4));
    EXPECT_EQ(streak->getPointCount(), 3u);
}

TEST_F(MotionStreakTest, TheRibbonFollowsTheHeadWithTexturesAlongItsLength)
{
    SGMotionStreak* streak = makeStreak(1.0f);
    for (int i = 0; i < 4; ++i) {
        moveTo(streak, SGPoint(20.0f + 20.0f * float(i), 50.0f));
    }
    ASSERT_EQ(streak->getPointCount(), 4u);
    for (unsigned int i = 0; i < 4; ++i) {
        const sg::sgVertex2F& a = streak->getVertices()[2 * i];
        const sg::sgVertex2F& b = streak->getVertices()[2 * i + 1];
        const std::string what = "point " + std::to_string(i);
        EXPECT_NEAR(a.x, 20.0f + 20.0f * float(i), 1e-4f) << what;
        EXPECT_NEAR(b.x, a.x, 1e-4f) << what;
        // Half the stroke on either side of the line.
        EXPECT_NEAR(std::abs(a.y - 50.0f), 5.0f, 1e-4f) << what;
        EXPECT_NEAR(a.y + b.y, 100.0f, 1e-4f) << what;
        EXPECT_EQ(streak->getTexCoords()[2 * i].u, 0.0f) << what;
        EXPECT_EQ(streak->getTexCoords()[2 * i + 1].u, 1.0f) << what;
        // v is the index divided by the number of points, so four points give 0, 0.25, 0.5 and
        // 0.75 and the head stays below 1.
        EXPECT_FLOAT_EQ(streak->getTexCoords()[2 * i].v, 0.25f * float(i)) << what;
    }
}

// Older points run out first and the survivors move down with their vertices and colours.
TEST_F(MotionStreakTest, FadedPointsDropOffTheTail)
{
    SGMotionStreak* streak = makeStreak(1.0f);
    moveTo(streak, SGPoint(10, 50));
    moveTo(streak, SGPoint(30, 50), 0.3f);
    moveTo(streak, SGPoint(50, 50), 0.3f);
    ASSERT_EQ(streak->getPointCount(), 3u);
    // A copy, because the update moves the vertices within the buffer. Index 4 is the first vertex
    // of the third point, which becomes index 2 once the first point is gone.
    const sg::sgVertex2F third = streak->getVertices()[4];
    streak->update(0.5f);
    // Lives were 0.4, 0.7, 1.0: the first is gone.
    ASSERT_EQ(streak->getPointCount(), 2u);
    EXPECT_TRUE(streak->getPointPositions()[0].equals(SGPoint(30, 50)));
    EXPECT_TRUE(streak->getPointPositions()[1].equals(SGPoint(50, 50)));
    EXPECT_EQ(streak->getVertices()[2].x, third.x);
    EXPECT_EQ(streak->getVertices()[2].y, third.y);
    // Computed from the stored life rather than written as a number: it is about 0.2 x 255 = 51,
    // where a rounding error could tip the cut value to 50.
    EXPECT_EQ(alphaOf(streak, 0), std::uint8_t(streak->getPointLives()[0] * 255.0f));
    EXPECT_EQ(alphaOf(streak, 2), 127);
    EXPECT_EQ(streak->getColorPointer()[0], 255);
}

TEST_F(MotionStreakTest, AFullStreakWaitsForItsOldestPoint)
{
    SGMotionStreak* streak = makeStreak(0.05f);
    const unsigned int capacity = streak->getMaxPoints();
    ASSERT_EQ(capacity, 5u);
    // One move more than fits. A step ages the points by 0.001 / 0.05 = 0.02, so the first still
    // has 0.9 left at the end and frees no place; the sixth head at (50, 0) is not stored and (40,
    // 0) stays last.
    for (unsigned int i = 0; i <= capacity; ++i) {
        moveTo(streak, SGPoint(10.0f * float(i), 0), 0.001f);
    }
    EXPECT_EQ(streak->getPointCount(), capacity);
    EXPECT_TRUE(streak->getPointPositions()[capacity - 1].equals(SGPoint(40, 0)));
    streak->reset();
    EXPECT_EQ(streak->getPointCount(), 0u);
}

TEST_F(MotionStreakTest, TintKeepsAlphasAndNewPointsTakeTheNodeColour)
{
    SGMotionStreak* streak = makeStreak(1.0f);
    streak->setOpacity(50);
    // The opacity set above is not kept, as the alphas come from the lives of the points.
    EXPECT_EQ(streak->getOpacity(), 0);
    moveTo(streak, SGPoint(0, 0));
    moveTo(streak, SGPoint(10, 0), 0.5f);
    streak->tintWithColor({1, 2, 3});
    // Read once and used again after another point has been added, so the buffer has to stay where
    // it is. Bytes 12..15 are vertex 3, in the second point, and 16..19 vertex 4, in the third.
    const std::uint8_t* c = streak->getColorPointer();
    EXPECT_EQ((RGBA{c[0], c[1], c[2], c[3]}), (RGBA{1, 2, 3, 127}));
    EXPECT_EQ((RGBA{c[12], c[13], c[14], c[15]}), (RGBA{1, 2, 3, 255}));
    moveTo(streak, SGPoint(20, 0));
    EXPECT_EQ((RGBA{c[16], c[17], c[18], c[19]}), (RGBA{1, 2, 3, 255}));
}

TEST_F(MotionStreakTest, DrawsTheRibbonInItsColour)
{
    SGMotionStreak* streak = makeStreak(1.0f);
    moveTo(streak, SGPoint(10, 64));
    const unsigned int before = sg::g_drawCount;
    // A single point has no length, so nothing is drawn; it takes a second one to make a ribbon.
    streak->visit();
    EXPECT_EQ(sg::g_drawCount, before);

    moveTo(streak, SGPoint(60, 64));
    moveTo(streak, SGPoint(110, 64));
    // The ribbon runs from x 10 to 110 and, with a stroke of 10, from y 59 to 69, drawn in one
    // call. The clear samples are above it, below it and past the head, where it ends without a
    // cap.
    streak->visit();
    EXPECT_EQ(sg::g_drawCount, before + 1);
    EXPECT_EQ(at(35, 64), kRed);
    EXPECT_EQ(at(85, 64), kRed);
    EXPECT_EQ(at(60, 80), kClear);
    EXPECT_EQ(at(60, 48), kClear);
    EXPECT_EQ(at(120, 64), kClear);
}

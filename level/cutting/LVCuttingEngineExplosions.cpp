// Explosions (cuts along random lines through a point) and radial pushes and pulls.
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "level/base/LVSettings.h"
#include "level/cutting/LVCuttingEngineMgr.h"
#include "level/physics/LVBox2D.h"
#include "level/physics/LVUnits.h"

// Scales a random integer to the range from minimum to maximum. The factor is 1 / 2^31: where rand
// reaches 2147483647, a draw of 1073741824 gives 0.5, so a range of 10 to 20 returns 15. The
// largest draws round up to 2^31 as floats, so maximum itself can come out.
float LVCuttingEngineMgr::randomFloat(float minimum, float maximum)
{
    static bool seeded = false;
    // Seeds once per process, since the clock counts in seconds and reseeding on each call would
    // repeat the same value within a second. It also restarts the sequence for any other user of
    // std::rand.
    if (!seeded) {
        seeded = true;
        std::srand(static_cast<unsigned int>(std::time(nullptr)));
    }
    return static_cast<float>(std::rand() & 0x7fffffff) * 4.656613e-10f * (maximum - minimum) +
           minimum;
}

// Stores two points per line, the opposite ends of a diameter, so each line is 2 * radius long.
// With centre (100, 50), radius 20 and angle 0 they are (120, 50) and (80, 50). A count of 0 or
// less leaves the list empty.
void LVCuttingEngineMgr::makeExplosionLines(int count, const sg::SGPoint& centre, float radius)
{
    m_explosionLines.clear();
    for (int i = 0; i < count; ++i) {
        // The angle goes to the sine and cosine as it is: radians up to 360.
        const float angle = randomFloat(0.0f, 360.0f);
        const float dx = cosf(angle) * radius;
        const float dy = sinf(angle) * radius;
        m_explosionLines.emplace_back(centre.x + dx, centre.y + dy);
        m_explosionLines.emplace_back(centre.x - dx, centre.y - dy);
    }
}

void LVCuttingEngineMgr::explodeBodies(const sg::SGPoint& centre, int count, b2World* world,
                                       float radius)
{
    makeExplosionLines(count, centre, radius);
    // The loop works on a copy, so the references passed to the cuts stay valid even if the member
    // list changes meanwhile.
    const std::vector<sg::SGPoint> lines = m_explosionLines;
    // Writing k + 1 < size avoids the unsigned wrap that size() - 1 would give on an empty list.
    for (size_t k = 0; k + 1 < lines.size(); k += 2) {
        cutBodiesOnLine(lines[k], lines[k + 1], world);
    }
}

void LVCuttingEngineMgr::explodeBodiesWithTag(int tag, const sg::SGPoint& centre, int count,
                                              b2World* world, float radius)
{
    makeExplosionLines(count, centre, radius);
    const std::vector<sg::SGPoint> lines = m_explosionLines;
    for (size_t k = 0; k + 1 < lines.size(); k += 2) {
        cutBodiesWithTagOnLine(tag, lines[k], lines[k + 1], world);
    }
}

void LVCuttingEngineMgr::applyExplosion(const sg::SGPoint& centre, b2World* world, float radius,
                                        float force)
{
    applyRadialForce(centre, world, false, radius, force);
}

void LVCuttingEngineMgr::applyImplosion(const sg::SGPoint& centre, b2World* world, float radius,
                                        float force)
{
    applyRadialForce(centre, world, true, radius, force);
}

// Pushes or pulls dynamic bodies near the centre, with a strength that falls linearly from force
// at the centre to 0 at the radius. With r = 2 m, force 10 and a body 0.5 m away, the magnitude is
// (2 - 0.5) / 2 * 10 = 7.5.
void LVCuttingEngineMgr::applyRadialForce(const sg::SGPoint& centre, b2World* world, bool pull,
                                          float radius, float force)
{
    // Written as a negated comparison so that a NaN radius is rejected too.
    if (!world || !(radius > 0.0f)) {
        return; // no box to query, and the fall-off would divide by zero
    }
    const b2Vec2 low = LVPointsToMeters(sg::SGPoint(centre.x - radius, centre.y - radius));
    const b2Vec2 high = LVPointsToMeters(sg::SGPoint(centre.x + radius, centre.y + radius));
    b2AABB box;
    // Taking the minimum and maximum per axis keeps the box valid even if the conversion to metres
    // flips an axis.
    box.lowerBound = b2Min(low, high);
    box.upperBound = b2Max(low, high);
    BodiesInAABBCallback callback;
    if (!LVBox2D::queryAABB(world, &callback, box)) {
        return;
    }

    const b2Vec2 c = LVPointsToMeters(centre);
    // The radius comes in points while body positions are in metres, so it is converted before the
    // two are compared.
    const float r = radius / LVSettings::sharedInstance()->meterRatio();
    for (const auto& found : callback.foundBodies) {
        b2Body* body = found.first;
        const b2Vec2 position = body->GetPosition();
        float d = (position - c).Length();
        if (d > r) {
            // Bodies reaching into the box from outside still get a little.
            d = static_cast<float>(static_cast<double>(r) - 0.01);
        }
        // Swapping the operands turns the direction round. A body exactly at the centre has no
        // direction: atan2f(0, 0) is 0, so it gets the full force along positive x.
        const float angle = pull ? atan2f(c.y - position.y, c.x - position.x)
                                 : atan2f(position.y - c.y, position.x - c.x);
        const float magnitude = ((r - d) / r) * force;
        if (body->GetType() == b2_dynamicBody) {
            LVBox2D::applyForce(body, b2Vec2(cosf(angle) * magnitude, sinf(angle) * magnitude),
                                position);
        }
    }
}

// The list holds the lines of the latest cutting explosion; applyExplosion and applyImplosion do
// not change it.
void LVCuttingEngineMgr::drawExplosionLines()
{
    // Nothing is drawn: callers that want to show the lines read explosionLines().
}

/*
 * Bends a node's lattice grid over time, one class for each shape of movement. An update walks
 * over the vertices, reads each base position, computes a displacement and writes the result to
 * the same grid position, so displacements do not add up from frame to frame. The grid itself is
 * installed or kept by the inherited start, which must run before the first update. Effects with
 * an amplitude multiply it by a separate rate, which is what the amplitude wrappers change while
 * the effect runs. Centres and radii are in vertex coordinates, not in grid cells.
 */
#include "engine/actions/SGActionGrid3D.h"

#include <cmath>
#include <cstdlib>

#include "engine/actions/SGActionCopy.h"

namespace sg {

namespace {

const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;

float length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

} // namespace

// --- waves along z ---

SGWaves3D* SGWaves3D::create(float duration, const SGSize& gridSize, unsigned int waves,
                             float amplitude)
{
    return sgCreateAction<SGWaves3D>(duration, gridSize, waves, amplitude);
}

bool SGWaves3D::initWithDuration(float duration, const SGSize& gridSize, unsigned int waves,
                                 float amplitude)
{
    SGGridAction::initWithDuration(duration, gridSize);
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

// Repeats the init call with this action's parameters. A parameter added to initWithDuration must
// be added here as well, or copies would lose it.
SGObject* SGWaves3D::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGWaves3D, SGActionInterval>(this, zone, [this](SGWaves3D* c) {
        c->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude);
    });
}

// Moves vertices along z only. The time term runs through m_nWaves full cycles, so with 2 waves it
// reaches pi at time 0.25 and 4 pi at time 1. The position term delays neighbours: vertices whose
// x + y differ by 100 are 1 radian apart, which makes the wave run diagonally.
void SGWaves3D::update(float time)
{
    // The bound is size + 1 because the far border has vertices too: a width of 4 gives columns 0
    // to 4.
    for (int i = 0; i < m_sGridSize.width + 1; ++i) {
        for (int j = 0; j < m_sGridSize.height + 1; ++j) {
            const SGPoint pos{float(i), float(j)};
            sgVertex3F v = originalVertex(pos);
            v.z += std::sin(kPi * time * float(m_nWaves) * 2 + (v.y + v.x) * 0.01f) * m_fAmplitude *
                   m_fAmplitudeRate;
            setVertex(pos, v);
        }
    }
}

// --- flips ---

SGFlipX3D* SGFlipX3D::create(float duration)
{
    auto* action = new SGFlipX3D();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

// Fixes the grid at one cell, since flip() moves just the four corner vertices.
bool SGFlipX3D::initWithDuration(float duration)
{
    return SGGridAction::initWithDuration(duration, SGSize(1, 1));
}

// A rejected size returns before anything is stored, so the action keeps its earlier duration and
// grid size.
bool SGFlipX3D::initWithSize(const SGSize& gridSize, float duration)
{
    if (gridSize.width != 1 || gridSize.height != 1)
        return false;
    return SGGridAction::initWithDuration(duration, gridSize);
}

SGObject* SGFlipX3D::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGFlipX3D, SGActionInterval>(
        this, zone, [this](SGFlipX3D* c) { c->initWithSize(m_sGridSize, m_fDuration); });
}

void SGFlipX3D::update(float time)
{
    flip(time, false);
}

// Swaps two opposite sides of the quad by sliding them past each other along one axis while z
// parts them. With the sides at 0 and 100, time 0.5 gives m = 0.707 and d = 29.3, so they stand at
// 29.3 and 70.7 with z offsets of +25 and -25. At time 1, d is about 100 and the sides have
// changed places. The arithmetic takes the lower side to start at coordinate 0.
void SGFlipX3D::flip(float time, bool alongY)
{
    const float angle = kPi * time;
    const float mz = std::sin(angle);
    // Half the angle is used so that m falls steadily from 1 to 0 over the whole run, while mz
    // rises and returns to 0, leaving the quad flat at both ends.
    const float m = std::cos(angle * 0.5f);

    const sgVertex3F tr = originalVertex(SGPoint(1, 1));
    const sgVertex3F bl = originalVertex(SGPoint(0, 0));
    const float high = alongY ? tr.y : tr.x;
    const float low = alongY ? bl.y : bl.x;
    // The side that moves towards the viewer is the one at 0 unless the lattice is mirrored.
    const bool forward = high > low;
    // The larger of the two coordinates, which serves as the length of the quad along the flip
    // axis.
    const float edge = forward ? high : low;
    const float d = edge - edge * m;
    const float dz = std::fabs(std::floor(edge * mz * 0.25f));
    // Grid index of the side with the smaller coordinate: 0 normally, 1 when the lattice is
    // mirrored.
    const float nearSide = forward ? 0.0f : 1.0f;

    for (int side = 0; side < 2; ++side) {
        const float at = side == 0 ? nearSide : 1.0f - nearSide;
        for (int across = 0; across < 2; ++across) {
            const SGPoint p = alongY ? SGPoint(float(across), at) : SGPoint(at, float(across));
            sgVertex3F v = originalVertex(p);
            // A reference into v, so the writes below change the x or y that setVertex then
            // stores.
            float& coordinate = alongY ? v.y : v.x;
            if (side == 0) {
                coordinate = d;
                v.z += dz;
            } else {
                coordinate -= d;
                v.z -= dz;
            }
            setVertex(p, v);
        }
    }
}

SGFlipY3D* SGFlipY3D::create(float duration)
{
    auto* action = new SGFlipY3D();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

// Needs its own override although the parameters match those of the x flip, so that the copy is a
// y flip.
SGObject* SGFlipY3D::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGFlipY3D, SGActionInterval>(
        this, zone, [this](SGFlipY3D* c) { c->initWithSize(m_sGridSize, m_fDuration); });
}

void SGFlipY3D::update(float time)
{
    flip(time, true);
}

// --- lens ---

SGLens3D* SGLens3D::create(float duration, const SGSize& gridSize, const SGPoint& position,
                           float radius)
{
    return sgCreateAction<SGLens3D>(duration, gridSize, position, radius);
}

bool SGLens3D::initWithDuration(float duration, const SGSize& gridSize, const SGPoint& position,
                                float radius)
{
    SGGridAction::initWithDuration(duration, gridSize);
    m_position = position;
    m_fRadius = radius;
    m_fLensEffect = 0.7f;
    m_bConcave = false;
    m_bDirty = true;
    return true;
}

SGObject* SGLens3D::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGLens3D, SGActionInterval>(this, zone, [this](SGLens3D* c) {
        c->initWithDuration(m_fDuration, m_sGridSize, m_position, m_fRadius);
    });
}

// An unchanged point leaves the flag alone and so avoids recomputing the whole lattice.
void SGLens3D::setPosition(const SGPoint& position)
{
    if (!position.equals(m_position)) {
        m_position = position;
        m_bDirty = true;
    }
}

// Raises or lowers the vertices within the radius along z. The grid keeps its vertices between
// frames, so nothing is done until the flag is set again; init sets it, which makes the first
// update compute the shape.
void SGLens3D::update(float)
{
    if (!m_bDirty)
        return;
    for (int i = 0; i < m_sGridSize.width + 1; ++i) {
        for (int j = 0; j < m_sGridSize.height + 1; ++j) {
            const SGPoint pos{float(i), float(j)};
            sgVertex3F v = originalVertex(pos);
            float vx = m_position.x - v.x;
            float vy = m_position.y - v.y;
            const float r = length(vx, vy);
            // As r is never negative, passing this test also means the radius is positive and can
            // be divided by. A radius of 0 moves nothing.
            if (m_fRadius > r) {
                float p = (m_fRadius - r) / m_fRadius;
                // The logarithm of 0 is minus infinity, so a share of 0 is replaced by a small
                // positive one.
                if (p == 0.0f)
                    p = 0.001f;
                // The log and exp pair raises p to the power of the lens effect. With radius 100,
                // distance 50 and effect 0.7, p is 0.5, newR is about 61.6 and the z offset about
                // 43.1.
                const float l = std::log(p) * m_fLensEffect;
                const float newR = std::exp(l) * m_fRadius;
                // A vertex exactly on the point has no direction to normalise; it is skipped to
                // avoid dividing by 0 and keeps its base z.
                if (length(vx, vy) > 0) {
                    const float n = length(vx, vy);
                    vx /= n;
                    vy /= n;
                    const float offset = length(vx * newR, vy * newR) * m_fLensEffect;
                    v.z += m_bConcave ? -offset : offset;
                }
            }
            // Vertices outside the radius are written as well, which flattens the places a moved
            // lens has left.
            setVertex(pos, v);
        }
    }
    m_bDirty = false;
}

// --- ripple ---

SGRipple3D* SGRipple3D::create(float duration, const SGSize& gridSize, const SGPoint& position,
                               float radius, unsigned int waves, float amplitude)
{
    return sgCreateAction<SGRipple3D>(duration, gridSize, position, radius, waves, amplitude);
}

bool SGRipple3D::initWithDuration(float duration, const SGSize& gridSize, const SGPoint& position,
                                  float radius, unsigned int waves, float amplitude)
{
    SGGridAction::initWithDuration(duration, gridSize);
    m_position = position;
    m_fRadius = radius;
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

SGObject* SGRipple3D::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGRipple3D, SGActionInterval>(this, zone, [this](SGRipple3D* c) {
        c->initWithDuration(m_fDuration, m_sGridSize, m_position, m_fRadius, m_nWaves,
                            m_fAmplitude);
    });
}

// Moves vertices inside the radius along z, in rings that travel outwards as time grows. Unlike
// the lens it recomputes every frame, so a new position takes effect at the next update without a
// flag.
void SGRipple3D::update(float time)
{
    for (int i = 0; i < m_sGridSize.width + 1; ++i) {
        for (int j = 0; j < m_sGridSize.height + 1; ++j) {
            const SGPoint pos{float(i), float(j)};
            sgVertex3F v = originalVertex(pos);
            const float d = length(m_position.x - v.x, m_position.y - v.y);
            if (m_fRadius > d) {
                const float r = m_fRadius - d;
                // The squared share lets the wave die out at the rim, where it meets the flat part
                // without a step. With radius 100, the factor is 1 at the centre, 0.25 at distance
                // 50 and 0.01 at distance 90.
                const float fade = std::pow(r / m_fRadius, 2.0f);
                v.z += std::sin(time * kPi * float(m_nWaves) * 2 + r * 0.1f) * m_fAmplitude *
                       m_fAmplitudeRate * fade;
            }
            setVertex(pos, v);
        }
    }
}

// --- shaky ---

SGShaky3D* SGShaky3D::create(float duration, const SGSize& gridSize, int range, bool shakeZ)
{
    return sgCreateAction<SGShaky3D>(duration, gridSize, range, shakeZ);
}

bool SGShaky3D::initWithDuration(float duration, const SGSize& gridSize, int range, bool shakeZ)
{
    SGGridAction::initWithDuration(duration, gridSize);
    m_nRandrange = range;
    m_bShakeZ = shakeZ;
    return true;
}

SGObject* SGShaky3D::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGShaky3D, SGActionInterval>(this, zone, [this](SGShaky3D* c) {
        c->initWithDuration(m_fDuration, m_sGridSize, m_nRandrange, m_bShakeZ);
    });
}

// Ignores time and draws fresh offsets per vertex and axis from the shared std::rand sequence, so
// the pattern depends on its seed and on other callers.
void SGShaky3D::update(float)
{
    for (int i = 0; i < m_sGridSize.width + 1; ++i) {
        for (int j = 0; j < m_sGridSize.height + 1; ++j) {
            const SGPoint pos{float(i), float(j)};
            sgVertex3F v = originalVertex(pos);
            // The remainder by 2 x range is undefined for a range of 0: no offset then.
            if (m_nRandrange != 0) {
                // A range of 5 gives 0 to 9 before the subtraction and -5 to 4 after it, so the
                // positive end is never reached.
                v.x += float(std::rand() % (m_nRandrange * 2) - m_nRandrange);
                v.y += float(std::rand() % (m_nRandrange * 2) - m_nRandrange);
                if (m_bShakeZ)
                    v.z += float(std::rand() % (m_nRandrange * 2) - m_nRandrange);
            }
            setVertex(pos, v);
        }
    }
}

// --- liquid ---

SGLiquid* SGLiquid::create(float duration, const SGSize& gridSize, unsigned int waves,
                           float amplitude)
{
    return sgCreateAction<SGLiquid>(duration, gridSize, waves, amplitude);
}

bool SGLiquid::initWithDuration(float duration, const SGSize& gridSize, unsigned int waves,
                                float amplitude)
{
    SGGridAction::initWithDuration(duration, gridSize);
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

SGObject* SGLiquid::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGLiquid, SGActionInterval>(this, zone, [this](SGLiquid* c) {
        c->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude);
    });
}

// Shifts x by a sine of the vertex's own x and y by a sine of its own y, which squeezes and
// stretches the picture in its plane.
void SGLiquid::update(float time)
{
    // Starting at 1 and stopping before the size leaves out the border. A 4 x 3 grid has 3 x 2
    // moving vertices, and a grid one cell wide or high has none.
    for (int i = 1; i < m_sGridSize.width; ++i) {
        for (int j = 1; j < m_sGridSize.height; ++j) {
            const SGPoint pos{float(i), float(j)};
            sgVertex3F v = originalVertex(pos);
            const float phase = time * kPi * float(m_nWaves) * 2;
            const float amp = m_fAmplitude * m_fAmplitudeRate;
            v.x += std::sin(phase + v.x * 0.01f) * amp;
            v.y += std::sin(phase + v.y * 0.01f) * amp;
            setVertex(pos, v);
        }
    }
}

// --- planar waves ---

SGWaves* SGWaves::create(float duration, const SGSize& gridSize, unsigned int waves,
                         float amplitude, bool horizontal, bool vertical)
{
    return sgCreateAction<SGWaves>(duration, gridSize, waves, amplitude, horizontal, vertical);
}

bool SGWaves::initWithDuration(float duration, const SGSize& gridSize, unsigned int waves,
                               float amplitude, bool horizontal, bool vertical)
{
    SGGridAction::initWithDuration(duration, gridSize);
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    m_bHorizontal = horizontal;
    m_bVertical = vertical;
    return true;
}

SGObject* SGWaves::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGWaves, SGActionInterval>(this, zone, [this](SGWaves* c) {
        // The two flags are both bool, so the compiler would not notice them swapped; the order is
        // horizontal, then vertical.
        c->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude, m_bHorizontal,
                            m_bVertical);
    });
}

// Sways x by height, y by width, or both, without touching z. With both flags off the base lattice
// is written back unchanged.
void SGWaves::update(float time)
{
    const float phase = time * kPi * float(m_nWaves) * 2;
    const float amp = m_fAmplitude * m_fAmplitudeRate;
    for (int i = 0; i < m_sGridSize.width + 1; ++i) {
        for (int j = 0; j < m_sGridSize.height + 1; ++j) {
            const SGPoint pos{float(i), float(j)};
            sgVertex3F v = originalVertex(pos);
            if (m_bVertical)
                v.x += std::sin(phase + v.y * 0.01f) * amp;
            // Reads v.x after the vertical step has shifted it, so with both flags on the order of
            // the two steps affects the shape.
            if (m_bHorizontal)
                v.y += std::sin(phase + v.x * 0.01f) * amp;
            setVertex(pos, v);
        }
    }
}

// --- twirl ---

SGTwirl* SGTwirl::create(float duration, const SGSize& gridSize, const SGPoint& position,
                         unsigned int twirls, float amplitude)
{
    return sgCreateAction<SGTwirl>(duration, gridSize, position, twirls, amplitude);
}

bool SGTwirl::initWithDuration(float duration, const SGSize& gridSize, const SGPoint& position,
                               unsigned int twirls, float amplitude)
{
    SGGridAction::initWithDuration(duration, gridSize);
    m_position = position;
    m_nTwirls = twirls;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

SGObject* SGTwirl::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGTwirl, SGActionInterval>(this, zone, [this](SGTwirl* c) {
        c->initWithDuration(m_fDuration, m_sGridSize, m_position, m_nTwirls, m_fAmplitude);
    });
}

// Turns each vertex about m_position by an angle that swings back and forth and grows with the
// distance from the middle of the grid.
void SGTwirl::update(float time)
{
    const SGPoint c = m_position;
    for (int i = 0; i < m_sGridSize.width + 1; ++i) {
        for (int j = 0; j < m_sGridSize.height + 1; ++j) {
            const SGPoint pos{float(i), float(j)};
            sgVertex3F v = originalVertex(pos);
            // This distance is counted in cells from the grid's middle, not from m_position, which
            // serves only as the centre of rotation.
            const float r =
                length(float(i) - m_sGridSize.width / 2.0f, float(j) - m_sGridSize.height / 2.0f);
            const float amp = m_fAmplitude * 0.1f * m_fAmplitudeRate;
            // The quarter-turn offset makes the cosine 0 at time 0, so the effect starts from the
            // flat picture, and whole twirls bring it back there at time 1. With r = 5, amplitude
            // 2, rate 1 and one twirl, time 0.25 gives 5 x -1 x 0.2 = -1 radian.
            const float a = r * std::cos(kHalfPi + time * kPi * float(m_nTwirls) * 2) * amp;
            const float dx = v.x - c.x;
            const float dy = v.y - c.y;
            // A plain rotation of the offset (dx, dy), so the distance from the centre is kept.
            // Both offsets were taken beforehand, as v.x is overwritten before v.y is computed.
            v.x = c.x + std::cos(a) * dx + std::sin(a) * dy;
            v.y = c.y + std::cos(a) * dy - std::sin(a) * dx;
            setVertex(pos, v);
        }
    }
}

// --- page turn ---

SGPageTurn3D* SGPageTurn3D::create(float duration, const SGSize& gridSize)
{
    return sgCreateAction<SGPageTurn3D>(duration, gridSize);
}

SGObject* SGPageTurn3D::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGPageTurn3D, SGActionInterval>(
        this, zone, [this](SGPageTurn3D* c) { c->initWithDuration(m_fDuration, m_sGridSize); });
}

// Wraps the page around a cone whose tip lies at (0, ay) and whose half angle is theta. At time 0
// theta is a quarter turn and the formulas give back the flat x and y; as theta shrinks to 0 the
// cone narrows and the page rolls up. Time must not be negative because of the square root.
void SGPageTurn3D::update(float time)
{
    // The tip stays at -100 for the first quarter of the time and then speeds downwards, reaching
    // -100 - 500 x 0.5625 = -381.25 at time 1.
    const float tt = std::fmax(time - 0.25f, 0.0f);
    const float ay = -100 - 500 * tt * tt;
    const float theta = kHalfPi - kHalfPi * std::sqrt(time);
    const float sinTheta = std::sin(theta);
    const float cosTheta = std::cos(theta);

    for (int i = 0; i < m_sGridSize.width + 1; ++i) {
        for (int j = 0; j < m_sGridSize.height + 1; ++j) {
            const SGPoint pos{float(i), float(j)};
            sgVertex3F p = originalVertex(pos);
            // Distance from the tip, which rolling preserves. As ay is at most -100, R is at least
            // 100 for a vertex with y of 0 or more, so the division by R below is defined.
            const float R = std::sqrt(p.x * p.x + (p.y - ay) * (p.y - ay));
            if (sinTheta == 0.0f) {
                // The cone has closed: the page lies on its left edge. This is the limit of
                // the formulas below, which would divide by 0 here.
                p.x = 0;
                p.y = R + ay;
                p.z = 0.5f;
                setVertex(pos, p);
                continue;
            }
            const float r = R * sinTheta;
            const float alpha = std::asin(p.x / R);
            // Angle around the cone. For the vertex (100, 0) at time 0.25, theta is pi / 4, R is
            // 141.4, r is 100 and beta is 1.11, which moves it to about x 89.6, y 2.1 and z 5.6.
            const float beta = alpha / sinTheta;
            const float cosBeta = std::cos(beta);
            // Past half a turn the sine is negative and would carry the page over its left edge,
            // so x is held at 0. The comparison is made in double because the float nearest to pi
            // lies slightly above it.
            if (double(beta) <= 3.141592653589793)
                p.x = r * std::sin(beta);
            else
                p.x = 0;
            p.y = R + ay - r * (1 - cosBeta) * sinTheta;
            p.z = r * (1 - cosBeta) * cosTheta / 7;
            // Keeps the whole page at a height of at least 0.5, including the parts that have not
            // begun to curl.
            if (p.z < 0.5f)
                p.z = 0.5f;
            setVertex(pos, p);
        }
    }
}

} // namespace sg

/*
 * Implements tile-based grid effects: on each update an action reads a tile's undistorted quad
 * with originalTile, computes a new one from the time and writes it with setTile. Since the work
 * begins from the original quad, distortions do not build up from one update to the next. The
 * shuffle and turn-off actions first need startWithTarget, which builds a random tile order; the
 * split actions need it to record the window size. Tile orders are numbered column by column, so a
 * number v means column v / rows and row v % rows. Random effects share the C library generator,
 * so a seeded start also affects later draws elsewhere.
 */
#include "engine/actions/SGActionTiledGrid.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/actions/SGActionCopy.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNode.h"

namespace sg {

namespace {

const float kPi = 3.1415927f;
// Seed value that makes shuffledOrder skip srand and carry on from the generator's current state.
const unsigned int kNoSeed = 0xFFFFFFFFu;

// A value in -range .. range - 1. A range of 0 gives no offset and draws nothing, where the
// remainder by 0 would be undefined.
float randomOffset(int range)
{
    if (range == 0)
        return 0;
    // With a range of 3 the remainder is 0 .. 5, so the result is -3 .. 2; the positive limit
    // itself is not reached.
    return float(std::rand() % (range * 2) - range);
}

// Moves each corner by its own random amount, so the tile is bent and comes apart from its
// neighbours instead of sliding as a whole. The draws are taken in a fixed order, x, then y, then
// z, and changing that order changes the picture produced from a given generator state.
void shakeQuad(sgQuad3& q, int range, bool shakeZ)
{
    if (range == 0)
        return;
    q.bl.x += randomOffset(range);
    q.br.x += randomOffset(range);
    q.tl.x += randomOffset(range);
    q.tr.x += randomOffset(range);
    q.bl.y += randomOffset(range);
    q.br.y += randomOffset(range);
    q.tl.y += randomOffset(range);
    q.tr.y += randomOffset(range);
    if (shakeZ) {
        q.bl.z += randomOffset(range);
        q.br.z += randomOffset(range);
        q.tl.z += randomOffset(range);
        q.tr.z += randomOffset(range);
    }
}

// The seeded order 0 .. count - 1 of the shuffle and the turn-off; null when count is 0 or
// memory runs out.
unsigned int* shuffledOrder(unsigned int seed, unsigned int count)
{
    // The seed is applied before the empty check, so a count of 0 still resets the shared
    // generator. The returned block comes from malloc and belongs to the caller, who must release
    // it with free.
    if (seed != kNoSeed)
        std::srand(seed);
    if (count == 0)
        return nullptr;
    auto* order = static_cast<unsigned int*>(std::malloc(sizeof(unsigned int) * count));
    if (!order)
        return nullptr;
    for (unsigned int k = 0; k < count; ++k)
        order[k] = k;
    SGShuffleTiles::shuffle(order, count);
    return order;
}

} // namespace

// --- shaky tiles ---

SGShakyTiles3D* SGShakyTiles3D::create(float duration, const SGSize& gridSize, int range,
                                       bool shakeZ)
{
    return sgCreateAction<SGShakyTiles3D>(duration, gridSize, range, shakeZ);
}

bool SGShakyTiles3D::initWithDuration(float duration, const SGSize& gridSize, int range,
                                      bool shakeZ)
{
    SGGridAction::initWithDuration(duration, gridSize);
    m_nRandrange = range;
    m_bShakeZ = shakeZ;
    return true;
}

SGObject* SGShakyTiles3D::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGShakyTiles3D, SGActionInterval>(
        this, zone, [this](SGShakyTiles3D* c) {
            c->initWithDuration(m_fDuration, m_sGridSize, m_nRandrange, m_bShakeZ);
        });
}

// The time is ignored: fresh offsets are drawn on every call, so the speed of the shaking follows
// the rate of updates, not the duration.
void SGShakyTiles3D::update(float)
{
    for (int i = 0; i < m_sGridSize.width; ++i) {
        for (int j = 0; j < m_sGridSize.height; ++j) {
            const SGPoint pos{float(i), float(j)};
            sgQuad3 q = originalTile(pos);
            shakeQuad(q, m_nRandrange, m_bShakeZ);
            setTile(pos, q);
        }
    }
}

// --- shattered tiles ---

SGShatteredTiles3D* SGShatteredTiles3D::create(float duration, const SGSize& gridSize, int range,
                                               bool shatterZ)
{
    return sgCreateAction<SGShatteredTiles3D>(duration, gridSize, range, shatterZ);
}

bool SGShatteredTiles3D::initWithDuration(float duration, const SGSize& gridSize, int range,
                                          bool shatterZ)
{
    SGGridAction::initWithDuration(duration, gridSize);
    // Clearing the flag here lets the next update displace the tiles. A copy passes through this
    // method too, so it draws its own offsets even when the action it came from has already done
    // so.
    m_bOnce = false;
    m_nRandrange = range;
    m_bShatterZ = shatterZ;
    return true;
}

SGObject* SGShatteredTiles3D::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGShatteredTiles3D, SGActionInterval>(
        this, zone, [this](SGShatteredTiles3D* c) {
            c->initWithDuration(m_fDuration, m_sGridSize, m_nRandrange, m_bShatterZ);
        });
}

void SGShatteredTiles3D::update(float)
{
    // The offsets are drawn once and then left in the grid. Without this return the tiles would
    // jitter on each update, as in the shaky action.
    if (m_bOnce)
        return;
    for (int i = 0; i < m_sGridSize.width; ++i) {
        for (int j = 0; j < m_sGridSize.height; ++j) {
            const SGPoint pos{float(i), float(j)};
            sgQuad3 q = originalTile(pos);
            shakeQuad(q, m_nRandrange, m_bShatterZ);
            setTile(pos, q);
        }
    }
    m_bOnce = true;
}

// --- shuffle ---

SGShuffleTiles::~SGShuffleTiles()
{
    // Both blocks come from malloc, hence free and not delete. They are null if the action never
    // started or its allocation failed, and free accepts null.
    std::free(m_pTilesOrder);
    std::free(m_pTiles);
}

SGShuffleTiles* SGShuffleTiles::create(float duration, const SGSize& gridSize, unsigned int seed)
{
    return sgCreateAction<SGShuffleTiles>(duration, gridSize, seed);
}

bool SGShuffleTiles::initWithDuration(float duration, const SGSize& gridSize, unsigned int seed)
{
    SGGridAction::initWithDuration(duration, gridSize);
    m_nSeed = seed;
    return true;
}

// Only the settings are handed over. The two buffers belong to one object and are freed by its
// destructor, so passing the pointers on would free them twice; a copy builds its own when it
// starts.
SGObject* SGShuffleTiles::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGShuffleTiles, SGActionInterval>(
        this, zone,
        [this](SGShuffleTiles* c) { c->initWithDuration(m_fDuration, m_sGridSize, m_nSeed); });
}

// Fisher-Yates shuffle in place: each slot from the last down swaps with a random slot at or below
// it, so the array remains a permutation. A count of 0 gives k = -1 and skips the loop. The number
// and order of the draws decide which arrangement a seed yields.
void SGShuffleTiles::shuffle(unsigned int* array, unsigned int count)
{
    for (int k = int(count) - 1; k >= 0; --k) {
        const unsigned int m = unsigned(std::rand()) % unsigned(k + 1);
        const unsigned int v = array[k];
        array[k] = array[m];
        array[m] = v;
    }
}

// Distance in whole tiles from pos to the place the order assigns to it; m_pTilesOrder must
// already be filled. In a grid 4 wide and 3 high, tile (2, 1) has index 2 * 3 + 1 = 7. If the
// order holds 5 there, the destination is column 5 / 3 = 1, row 5 % 3 = 2, and the delta is (-1,
// 1).
SGSize SGShuffleTiles::getDelta(const SGSize& pos)
{
    const auto rows = static_cast<unsigned int>(m_sGridSize.height);
    const unsigned int idx = static_cast<unsigned int>(pos.width * m_sGridSize.height + pos.height);
    const unsigned int v = m_pTilesOrder[idx];
    const float destX = rows ? float(v / rows) : 0;
    const float destY = rows ? float(v % rows) : 0;
    return SGSize(destX - pos.width, destY - pos.height);
}

// Here t->position is an offset in tiles from the tile's own place, not a grid coordinate. The
// caller must have checked that the target has a grid.
void SGShuffleTiles::placeTile(const SGPoint& pos, sgTile* t)
{
    sgQuad3 q = originalTile(pos);
    const SGPoint& step = m_pTarget->getGrid()->getStep();
    // The cast cuts the offset to a whole number towards zero: -0.5 tiles with a step of 25 gives
    // -12.5, which becomes -12. All four corners get the same offset, so the tile keeps its shape.
    const float ox = float(int(t->position.x * step.x));
    const float oy = float(int(t->position.y * step.y));
    q.bl.x += ox;
    q.br.x += ox;
    q.tl.x += ox;
    q.tr.x += ox;
    q.bl.y += oy;
    q.br.y += oy;
    q.tl.y += oy;
    q.tr.y += oy;
    setTile(pos, q);
}

void SGShuffleTiles::startWithTarget(SGNode* target)
{
    SGTiledGrid3DAction::startWithTarget(target);
    // An action can be started again, so the buffers of an earlier run are released first. Setting
    // both to null matters because the checks below use m_pTiles to tell whether the allocation
    // succeeded, and it is not attempted when the order is null.
    std::free(m_pTilesOrder);
    std::free(m_pTiles);
    m_pTilesOrder = nullptr;
    m_pTiles = nullptr;
    m_nTilesCount = static_cast<unsigned int>(m_sGridSize.width * m_sGridSize.height);
    m_pTilesOrder = shuffledOrder(m_nSeed, m_nTilesCount);
    if (m_pTilesOrder)
        m_pTiles = static_cast<sgTile*>(std::malloc(sizeof(sgTile) * m_nTilesCount));
    // Reached when the grid is empty or either allocation fails. The order is dropped as well, so
    // the two buffers exist together or not at all, and update takes a null m_pTiles as having
    // nothing to move.
    if (!m_pTiles) {
        std::free(m_pTilesOrder);
        m_pTilesOrder = nullptr;
        m_nTilesCount = 0;
        return;
    }
    // The pointer walks the array column by column, the same layout getDelta uses for its index.
    // Update repeats this nesting, and swapping the loops in just one place would give tiles the
    // wrong deltas.
    sgTile* t = m_pTiles;
    for (int i = 0; i < m_sGridSize.width; ++i) {
        for (int j = 0; j < m_sGridSize.height; ++j, ++t) {
            t->position = SGPoint(float(i), float(j));
            t->delta = getDelta(SGSize(float(i), float(j)));
        }
    }
}

void SGShuffleTiles::update(float time)
{
    // The grid can be absent while the action is still being updated, and placeTile reads its step
    // without checking.
    if (!m_pTiles || !m_pTarget->getGrid())
        return;
    sgTile* t = m_pTiles;
    for (int i = 0; i < m_sGridSize.width; ++i) {
        for (int j = 0; j < m_sGridSize.height; ++j, ++t) {
            // Linear travel: at time 0 the offset is zero and the tiles sit at home, at time 1
            // each has moved by its full delta. Because the order is a permutation, no two tiles
            // end in the same place.
            t->position = SGPoint(t->delta.width * time, t->delta.height * time);
            placeTile(SGPoint(float(i), float(j)), t);
        }
    }
}

// --- fades ---

SGFadeOutTRTiles* SGFadeOutTRTiles::create(float duration, const SGSize& gridSize)
{
    return sgCreateAction<SGFadeOutTRTiles>(duration, gridSize);
}

SGObject* SGFadeOutTRTiles::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGFadeOutTRTiles, SGActionInterval>(
        this, zone, [this](SGFadeOutTRTiles* c) { c->initWithDuration(m_fDuration, m_sGridSize); });
}

// Gives the share of its size a tile keeps, with 1 or more meaning whole. The sixth power makes
// the edge of the fade steep. On a 10 by 10 grid at time 0.5 the divisor is 10: tile (4, 4) gives
// 0.8 to the sixth, about 0.26, while tile (6, 6) gives more than 1 and is untouched.
float SGFadeOutTRTiles::testFunc(const SGSize& pos, float time)
{
    const SGPoint n(m_sGridSize.width * time, m_sGridSize.height * time);
    // At time 0 there is nothing to divide by, and 1 leaves all tiles whole.
    if (n.x + n.y == 0.0f)
        return 1.0f;
    return std::pow((pos.width + pos.height) / (n.x + n.y), 6.0f);
}

void SGFadeOutTRTiles::turnOnTile(const SGPoint& pos)
{
    setTile(pos, originalTile(pos));
}

void SGFadeOutTRTiles::turnOffTile(const SGPoint& pos)
{
    // A quad with all corners at one point has no area, so nothing of the tile is drawn.
    setTile(pos, sgQuad3{});
}

void SGFadeOutTRTiles::transformTile(const SGPoint& pos, float distance)
{
    if (!m_pTarget->getGrid())
        return;
    sgQuad3 q = originalTile(pos);
    const SGPoint& step = m_pTarget->getGrid()->getStep();
    // Half of the lost size is taken from each side, so the tile shrinks about its centre. With a
    // step of 20 and a distance of 0.25 each side moves in by 7.5, leaving 5, a quarter of the
    // step.
    const float sx = step.x * 0.5f * (1.0f - distance);
    const float sy = step.y * 0.5f * (1.0f - distance);
    q.bl.x += sx;
    q.bl.y += sy;
    q.br.x -= sx;
    q.br.y += sy;
    q.tl.x += sx;
    q.tl.y -= sy;
    q.tr.x -= sx;
    q.tr.y -= sy;
    setTile(pos, q);
}

void SGFadeOutTRTiles::update(float time)
{
    for (int i = 0; i < m_sGridSize.width; ++i) {
        for (int j = 0; j < m_sGridSize.height; ++j) {
            const SGPoint pos{float(i), float(j)};
            const float d = testFunc(SGSize(float(i), float(j)), time);
            // The exact zero is tested first and collapses the tile outright. Values of 1 and
            // above must not reach transformTile, where 1 - distance would turn negative and
            // enlarge the tile.
            if (d == 0)
                turnOffTile(pos);
            else if (d < 1)
                transformTile(pos, d);
            else
                turnOnTile(pos);
        }
    }
}

SGFadeOutBLTiles* SGFadeOutBLTiles::create(float duration, const SGSize& gridSize)
{
    return sgCreateAction<SGFadeOutBLTiles>(duration, gridSize);
}

SGObject* SGFadeOutBLTiles::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGFadeOutBLTiles, SGActionInterval>(
        this, zone, [this](SGFadeOutBLTiles* c) { c->initWithDuration(m_fDuration, m_sGridSize); });
}

// The threshold shrinks as time passes, so the tiles farthest from (0, 0) go first. On a 10 by 10
// grid at time 0.5 it is 10: tile (6, 6) gives (10 / 12) to the sixth, about 0.33, and tile (4, 4)
// is still whole.
float SGFadeOutBLTiles::testFunc(const SGSize& pos, float time)
{
    const SGPoint n(m_sGridSize.width * (1 - time), m_sGridSize.height * (1 - time));
    // The tile at (0, 0) would divide by zero; it is reported as whole at any time.
    if (pos.width + pos.height == 0)
        return 1.0f;
    return std::pow((n.x + n.y) / (pos.width + pos.height), 6.0f);
}

SGFadeOutUpTiles* SGFadeOutUpTiles::create(float duration, const SGSize& gridSize)
{
    return sgCreateAction<SGFadeOutUpTiles>(duration, gridSize);
}

SGObject* SGFadeOutUpTiles::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGFadeOutUpTiles, SGActionInterval>(
        this, zone, [this](SGFadeOutUpTiles* c) { c->initWithDuration(m_fDuration, m_sGridSize); });
}

// Only the row counts, so a whole row fades together, starting from row 0. With 10 rows at time
// 0.5 the divisor is 5, and row 4 keeps 0.8 to the sixth, about 0.26.
float SGFadeOutUpTiles::testFunc(const SGSize& pos, float time)
{
    const SGPoint n(m_sGridSize.width * time, m_sGridSize.height * time);
    if (n.y == 0)
        return 1.0f;
    return std::pow(pos.height / n.y, 6.0f);
}

// Moves only the y coordinates, so the tile closes towards its horizontal middle line at full
// width, like a blind.
void SGFadeOutUpTiles::transformTile(const SGPoint& pos, float distance)
{
    if (!m_pTarget->getGrid())
        return;
    sgQuad3 q = originalTile(pos);
    const SGPoint& step = m_pTarget->getGrid()->getStep();
    const float sy = step.y * 0.5f * (1.0f - distance);
    q.bl.y += sy;
    q.br.y += sy;
    q.tl.y -= sy;
    q.tr.y -= sy;
    setTile(pos, q);
}

SGFadeOutDownTiles* SGFadeOutDownTiles::create(float duration, const SGSize& gridSize)
{
    return sgCreateAction<SGFadeOutDownTiles>(duration, gridSize);
}

SGObject* SGFadeOutDownTiles::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGFadeOutDownTiles, SGActionInterval>(
        this, zone,
        [this](SGFadeOutDownTiles* c) { c->initWithDuration(m_fDuration, m_sGridSize); });
}

// Rows with the highest index fade first. With 10 rows at time 0.5, row 8 gives (5 / 8) to the
// sixth, about 0.06, while row 4 is whole; row 0 gets 1 to avoid the division by zero.
float SGFadeOutDownTiles::testFunc(const SGSize& pos, float time)
{
    const SGPoint n(m_sGridSize.width * (1 - time), m_sGridSize.height * (1 - time));
    if (pos.height == 0)
        return 1.0f;
    return std::pow(n.y / pos.height, 6.0f);
}

// --- turn off ---

SGTurnOffTiles::~SGTurnOffTiles()
{
    std::free(m_pTilesOrder);
}

SGTurnOffTiles* SGTurnOffTiles::create(float duration, const SGSize& gridSize)
{
    // Zero is an ordinary seed here, not a request for randomness: srand(0) runs at each start, so
    // the tiles go out in the same order every time for a given grid size.
    return sgCreateAction<SGTurnOffTiles>(duration, gridSize, 0u);
}

SGTurnOffTiles* SGTurnOffTiles::create(float duration, const SGSize& gridSize, unsigned int seed)
{
    return sgCreateAction<SGTurnOffTiles>(duration, gridSize, seed);
}

bool SGTurnOffTiles::initWithDuration(float duration, const SGSize& gridSize, unsigned int seed)
{
    SGGridAction::initWithDuration(duration, gridSize);
    m_nSeed = seed;
    return true;
}

SGObject* SGTurnOffTiles::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGTurnOffTiles, SGActionInterval>(
        this, zone,
        [this](SGTurnOffTiles* c) { c->initWithDuration(m_fDuration, m_sGridSize, m_nSeed); });
}

void SGTurnOffTiles::turnOnTile(const SGPoint& pos)
{
    setTile(pos, originalTile(pos));
}

void SGTurnOffTiles::turnOffTile(const SGPoint& pos)
{
    setTile(pos, sgQuad3{});
}

void SGTurnOffTiles::startWithTarget(SGNode* target)
{
    SGTiledGrid3DAction::startWithTarget(target);
    std::free(m_pTilesOrder);
    m_nTilesCount = static_cast<unsigned int>(m_sGridSize.width * m_sGridSize.height);
    m_pTilesOrder = shuffledOrder(m_nSeed, m_nTilesCount);
    // With the count at 0 the loop in update does not run, so the null order is never read.
    if (!m_pTilesOrder)
        m_nTilesCount = 0;
}

void SGTurnOffTiles::update(float time)
{
    const auto rows = static_cast<unsigned int>(m_sGridSize.height);
    if (rows == 0)
        return;
    // The first l entries of the order are off and the rest on: 12 tiles at time 0.5 give l = 6.
    // Each update rewrites both groups, so tiles come back if the time runs backwards.
    const auto l = static_cast<unsigned int>(time * float(m_nTilesCount));
    for (unsigned int k = 0; k < m_nTilesCount; ++k) {
        const unsigned int v = m_pTilesOrder[k];
        const SGPoint pos(float(v / rows), float(v % rows));
        if (k < l)
            turnOffTile(pos);
        else
            turnOnTile(pos);
    }
}

// --- waves and jumps ---

SGWavesTiles3D* SGWavesTiles3D::create(float duration, const SGSize& gridSize, unsigned int waves,
                                       float amplitude)
{
    return sgCreateAction<SGWavesTiles3D>(duration, gridSize, waves, amplitude);
}

bool SGWavesTiles3D::initWithDuration(float duration, const SGSize& gridSize, unsigned int waves,
                                      float amplitude)
{
    SGGridAction::initWithDuration(duration, gridSize);
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    // The rate starts again at full strength here, and a copy therefore does not take over a rate
    // changed during a run.
    m_fAmplitudeRate = 1.0f;
    return true;
}

SGObject* SGWavesTiles3D::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGWavesTiles3D, SGActionInterval>(
        this, zone, [this](SGWavesTiles3D* c) {
            c->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude);
        });
}

void SGWavesTiles3D::update(float time)
{
    for (int i = 0; i < m_sGridSize.width; ++i) {
        for (int j = 0; j < m_sGridSize.height; ++j) {
            const SGPoint pos{float(i), float(j)};
            sgQuad3 q = originalTile(pos);
            // The time term passes through m_nWaves full cycles, and the tile's position shifts
            // the phase so that the wave travels diagonally. At time 0 a tile whose corner
            // coordinates add up to 157 has a phase of 1.57 and stands near full amplitude. One
            // height for all four corners keeps the tile flat.
            const float z = std::sin(time * kPi * float(m_nWaves) * 2 + (q.bl.y + q.bl.x) * 0.01f) *
                            m_fAmplitude * m_fAmplitudeRate;
            q.bl.z = q.br.z = q.tl.z = q.tr.z = z;
            setTile(pos, q);
        }
    }
}

SGJumpTiles3D* SGJumpTiles3D::create(float duration, const SGSize& gridSize, unsigned int jumps,
                                     float amplitude)
{
    return sgCreateAction<SGJumpTiles3D>(duration, gridSize, jumps, amplitude);
}

bool SGJumpTiles3D::initWithDuration(float duration, const SGSize& gridSize, unsigned int jumps,
                                     float amplitude)
{
    SGGridAction::initWithDuration(duration, gridSize);
    m_nJumps = jumps;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

SGObject* SGJumpTiles3D::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGJumpTiles3D, SGActionInterval>(
        this, zone, [this](SGJumpTiles3D* c) {
            c->initWithDuration(m_fDuration, m_sGridSize, m_nJumps, m_fAmplitude);
        });
}

void SGJumpTiles3D::update(float time)
{
    const float sinz = std::sin(kPi * time * float(m_nJumps) * 2) * m_fAmplitude * m_fAmplitudeRate;
    // Adding 1 inside the bracket shifts the sine by half a turn, giving the opposite of sinz.
    // With one jump, an amplitude of 40, a rate of 1 and time 0.25, sinz is 40 and sinz2 is -40.
    const float sinz2 =
        std::sin(kPi * (time * float(m_nJumps) * 2 + 1)) * m_fAmplitude * m_fAmplitudeRate;
    for (int i = 0; i < m_sGridSize.width; ++i) {
        for (int j = 0; j < m_sGridSize.height; ++j) {
            const SGPoint pos{float(i), float(j)};
            sgQuad3 q = originalTile(pos);
            // Tiles alternate like a chessboard, so side-by-side neighbours move in opposite
            // directions.
            const float dz = ((i + j) % 2 == 0) ? sinz : sinz2;
            q.bl.z += dz;
            q.br.z += dz;
            q.tl.z += dz;
            q.tr.z += dz;
            setTile(pos, q);
        }
    }
}

// --- splits ---

SGSplitRows* SGSplitRows::create(float duration, unsigned int rows)
{
    return sgCreateAction<SGSplitRows>(duration, rows);
}

bool SGSplitRows::initWithDuration(float duration, unsigned int rows)
{
    m_nRows = rows;
    // One column makes each tile a full-width strip, which update can slide as a unit.
    return SGGridAction::initWithDuration(duration, SGSize(1, float(rows)));
}

SGObject* SGSplitRows::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGSplitRows, SGActionInterval>(
        this, zone, [this](SGSplitRows* c) { c->initWithDuration(m_fDuration, m_nRows); });
}

void SGSplitRows::startWithTarget(SGNode* target)
{
    SGTiledGrid3DAction::startWithTarget(target);
    // Taken once per start, so a change of window size during a run does not alter the distance
    // travelled.
    m_winSize = SGDirector::sharedDirector()->getWinSizeInPixels();
}

void SGSplitRows::update(float time)
{
    for (int j = 0; j < m_sGridSize.height; ++j) {
        const SGPoint pos(0, float(j));
        sgQuad3 q = originalTile(pos);
        const float direction = (j % 2 == 0) ? -1.0f : 1.0f;
        // Even rows go left and odd rows right, by a full window width at time 1. With a width of
        // 960 at time 0.25, row 0 is at -240 and row 1 at 240.
        const float dx = direction * m_winSize.width * time;
        q.bl.x += dx;
        q.br.x += dx;
        q.tl.x += dx;
        q.tr.x += dx;
        setTile(pos, q);
    }
}

SGSplitCols* SGSplitCols::create(float duration, unsigned int cols)
{
    return sgCreateAction<SGSplitCols>(duration, cols);
}

bool SGSplitCols::initWithDuration(float duration, unsigned int cols)
{
    m_nCols = cols;
    return SGGridAction::initWithDuration(duration, SGSize(float(cols), 1));
}

SGObject* SGSplitCols::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGSplitCols, SGActionInterval>(
        this, zone, [this](SGSplitCols* c) { c->initWithDuration(m_fDuration, m_nCols); });
}

void SGSplitCols::startWithTarget(SGNode* target)
{
    SGTiledGrid3DAction::startWithTarget(target);
    m_winSize = SGDirector::sharedDirector()->getWinSizeInPixels();
}

void SGSplitCols::update(float time)
{
    for (int i = 0; i < m_sGridSize.width; ++i) {
        const SGPoint pos(float(i), 0);
        sgQuad3 q = originalTile(pos);
        const float direction = (i % 2 == 0) ? -1.0f : 1.0f;
        // Even columns move towards negative y and odd ones towards positive y, covering the
        // window height at time 1; a height of 640 at time 0.5 gives -320 and 320.
        const float dy = direction * m_winSize.height * time;
        q.bl.y += dy;
        q.br.y += dy;
        q.tl.y += dy;
        q.tr.y += dy;
        setTile(pos, q);
    }
}

} // namespace sg

/*
 * Runs grid effects on a node and scales their strength over time. Starting a grid action either
 * keeps the grid already on the target or installs the one its virtual getGrid makes, and from
 * then on the vertex and tile accessors read and write whatever grid the target holds at that
 * moment. The amplitude wrappers drive an inner action, setting its amplitude rate before passing
 * each update on. The two instants change only the state of the target's grid, its active flag or
 * its reuse count, and the next grid action reads that state when it starts.
 */
#include "engine/actions/SGActionGrid.h"

#include <cmath>

#include "engine/actions/SGActionCopy.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/base/SGLog.h"
#include "engine/scene/SGNode.h"

namespace sg {

namespace {

// Hands the creator's reference to the autorelease pool, so callers of create must retain the
// object to keep it longer.
template <class T> T* autoreleased(T* object)
{
    object->autorelease();
    return object;
}

// Both upper bounds are included because W cells have W + 1 vertices across. On a 4 x 3 grid (4,
// 3) is the last vertex, while the last tile accepted by insideTiles is (3, 2).
bool insideLattice(const SGSize& size, const SGPoint& pos)
{
    return pos.x >= 0 && pos.y >= 0 && pos.x <= size.width && pos.y <= size.height;
}

bool insideTiles(const SGSize& size, const SGPoint& pos)
{
    return pos.x >= 0 && pos.y >= 0 && pos.x < size.width && pos.y < size.height;
}

} // namespace

// --- grid action ---

SGGridAction* SGGridAction::create(float duration, const SGSize& gridSize)
{
    return sgCreateAction<SGGridAction>(duration, gridSize);
}

bool SGGridAction::initWithDuration(float duration, const SGSize& gridSize)
{
    SGActionInterval::initWithDuration(duration);
    m_sGridSize = gridSize;
    return true;
}

// Passes the init parameters on to the copy. A subclass with parameters of its own has to override
// this and pass them too.
SGObject* SGGridAction::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGGridAction, SGActionInterval>(
        this, zone, [this](SGGridAction* c) { c->initWithDuration(m_fDuration, m_sGridSize); });
}

// Decides between the grid in place and a new one. A positive reuse count on the target's grid
// settles it first; otherwise getGrid supplies the replacement, and the old grid is switched off
// before it is swapped out.
void SGGridAction::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    SGGridBase* targetGrid = target->getGrid();
    if (targetGrid && targetGrid->getReuseGrid() > 0) {
        const SGSize& size = targetGrid->getGridSize();
        if (targetGrid->isActive() && size.width == m_sGridSize.width &&
            size.height == m_sGridSize.height) {
            targetGrid->reuse();
        }
        // With a reuse count pending no new grid is installed, even if the present one is inactive
        // or of another size; only a matching active grid gets the reuse() call.
        return;
    }
    SGGridBase* newGrid = getGrid();
    if (!newGrid) {
        // The node keeps whatever grid it had; the updates then find no grid of theirs.
        SGLog("grid action: no grid could be made for the target");
        return;
    }
    if (targetGrid && targetGrid->isActive())
        targetGrid->setActive(false);
    target->setGrid(newGrid);
    target->getGrid()->setActive(true);
}

SGActionInterval* SGGridAction::reverse()
{
    return SGReverseTime::create(this);
}

SGGridBase* SGGridAction::getGrid()
{
    return nullptr;
}

// --- lattice actions ---

SGGrid3DAction* SGGrid3DAction::create(float duration, const SGSize& gridSize)
{
    return sgCreateAction<SGGrid3DAction>(duration, gridSize);
}

SGObject* SGGrid3DAction::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGGrid3DAction, SGActionInterval>(
        this, zone, [this](SGGrid3DAction* c) { c->initWithDuration(m_fDuration, m_sGridSize); });
}

SGGridBase* SGGrid3DAction::getGrid()
{
    return SGGrid3D::create(m_sGridSize);
}

// Looks the grid up again on each call, because another action may have replaced it since the
// start. The bounds come from that grid and not from m_sGridSize, since a kept grid can differ in
// size. Null covers a missing target, a missing grid, a grid of another type and a position
// outside.
SGGrid3D* SGGrid3DAction::lattice(const SGPoint& pos)
{
    SGGrid3D* grid = m_pTarget ? dynamic_cast<SGGrid3D*>(m_pTarget->getGrid()) : nullptr;
    if (!grid || !insideLattice(grid->getGridSize(), pos))
        return nullptr;
    return grid;
}

sgVertex3F SGGrid3DAction::vertex(const SGPoint& pos)
{
    SGGrid3D* grid = lattice(pos);
    return grid ? grid->vertex(pos) : sgVertex3F{0, 0, 0};
}

sgVertex3F SGGrid3DAction::originalVertex(const SGPoint& pos)
{
    SGGrid3D* grid = lattice(pos);
    return grid ? grid->originalVertex(pos) : sgVertex3F{0, 0, 0};
}

void SGGrid3DAction::setVertex(const SGPoint& pos, const sgVertex3F& vertex)
{
    if (SGGrid3D* grid = lattice(pos))
        grid->setVertex(pos, vertex);
}

// --- tiled actions ---

SGTiledGrid3DAction* SGTiledGrid3DAction::create(float duration, const SGSize& gridSize)
{
    return sgCreateAction<SGTiledGrid3DAction>(duration, gridSize);
}

SGObject* SGTiledGrid3DAction::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGTiledGrid3DAction, SGActionInterval>(
        this, zone,
        [this](SGTiledGrid3DAction* c) { c->initWithDuration(m_fDuration, m_sGridSize); });
}

SGGridBase* SGTiledGrid3DAction::getGrid()
{
    return SGTiledGrid3D::create(m_sGridSize);
}

// Works like lattice(), but with the tighter tile bounds, where a position equal to the width or
// height is already outside.
SGTiledGrid3D* SGTiledGrid3DAction::tiles(const SGPoint& pos)
{
    SGTiledGrid3D* grid = m_pTarget ? dynamic_cast<SGTiledGrid3D*>(m_pTarget->getGrid()) : nullptr;
    if (!grid || !insideTiles(grid->getGridSize(), pos))
        return nullptr;
    return grid;
}

sgQuad3 SGTiledGrid3DAction::tile(const SGPoint& pos)
{
    SGTiledGrid3D* grid = tiles(pos);
    return grid ? grid->tile(pos) : sgQuad3{};
}

sgQuad3 SGTiledGrid3DAction::originalTile(const SGPoint& pos)
{
    SGTiledGrid3D* grid = tiles(pos);
    return grid ? grid->originalTile(pos) : sgQuad3{};
}

void SGTiledGrid3DAction::setTile(const SGPoint& pos, const sgQuad3& coords)
{
    if (SGTiledGrid3D* grid = tiles(pos))
        grid->setTile(pos, coords);
}

// --- amplitude wrappers ---

SGAccelDeccelAmplitude::~SGAccelDeccelAmplitude()
{
    SG_SAFE_RELEASE(m_pOther);
}

SGAccelDeccelAmplitude* SGAccelDeccelAmplitude::create(SGActionInterval* action, float duration)
{
    auto* wrapper = new SGAccelDeccelAmplitude();
    wrapper->initWithAction(action, duration);
    return autoreleased(wrapper);
}

bool SGAccelDeccelAmplitude::initWithAction(SGActionInterval* action, float duration)
{
    SGActionInterval::initWithDuration(duration);
    m_fRate = 1.0f;
    // Retaining before releasing keeps the action alive when the same one is set again and this
    // wrapper holds its last reference.
    SG_SAFE_RETAIN(action);
    SG_SAFE_RELEASE(m_pOther);
    m_pOther = action;
    return true;
}

void SGAccelDeccelAmplitude::startWithTarget(SGNode* target)
{
    SGActionInterval::startWithTarget(target);
    if (m_pOther)
        m_pOther->startWithTarget(target);
}

float SGAccelDeccelAmplitude::strength(float time)
{
    float f = time * 2;
    if (f > 1)
        f = 1 - (f - 1);
    return std::pow(f, m_fRate);
}

void SGAccelDeccelAmplitude::update(float time)
{
    if (!m_pOther)
        return;
    // The rate must be set first, as the inner update multiplies by it in the same frame. The
    // inner action gets the wrapper's time unchanged.
    m_pOther->setAmplitudeRate(strength(time));
    m_pOther->update(time);
}

// Wraps the reversed inner action in a new wrapper of the same duration. Without an inner action
// the result is an empty wrapper, whose start and update pass nothing on.
SGActionInterval* SGAccelDeccelAmplitude::reverse()
{
    return create(m_pOther ? m_pOther->reverse() : nullptr, m_fDuration);
}

SGAccelAmplitude* SGAccelAmplitude::create(SGActionInterval* action, float duration)
{
    auto* wrapper = new SGAccelAmplitude();
    wrapper->initWithAction(action, duration);
    return autoreleased(wrapper);
}

// Rises from 0 to 1; at rate 2, time 0.5 gives 0.25.
float SGAccelAmplitude::strength(float time)
{
    return std::pow(time, m_fRate);
}

SGActionInterval* SGAccelAmplitude::reverse()
{
    return create(m_pOther ? m_pOther->reverse() : nullptr, m_fDuration);
}

SGDeccelAmplitude* SGDeccelAmplitude::create(SGActionInterval* action, float duration)
{
    auto* wrapper = new SGDeccelAmplitude();
    wrapper->initWithAction(action, duration);
    return autoreleased(wrapper);
}

// Falls from 1 to 0; at rate 2, time 0.5 gives 0.25 and time 0.75 gives 0.0625.
float SGDeccelAmplitude::strength(float time)
{
    return std::pow(1 - time, m_fRate);
}

SGActionInterval* SGDeccelAmplitude::reverse()
{
    return create(m_pOther ? m_pOther->reverse() : nullptr, m_fDuration);
}

// --- grid instants ---

SGStopGrid* SGStopGrid::create()
{
    return autoreleased(new SGStopGrid());
}

SGObject* SGStopGrid::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGStopGrid, SGActionInstant>(this, zone, [](SGStopGrid*) {});
}

void SGStopGrid::startWithTarget(SGNode* target)
{
    SGActionInstant::startWithTarget(target);
    SGGridBase* grid = target->getGrid();
    if (grid && grid->isActive())
        grid->setActive(false);
}

SGReuseGrid* SGReuseGrid::create(int times)
{
    auto* action = new SGReuseGrid();
    action->initWithTimes(times);
    return autoreleased(action);
}

bool SGReuseGrid::initWithTimes(int times)
{
    m_nTimes = times;
    return true;
}

SGObject* SGReuseGrid::copyWithZone(SGZone* zone)
{
    return sgCopyActionWithZone<SGReuseGrid, SGActionInstant>(
        this, zone, [this](SGReuseGrid* c) { c->initWithTimes(m_nTimes); });
}

// Adds to the pending count instead of replacing it, so 1 pending and 2 more make 3. An inactive
// grid is left alone, so this has to run while the earlier effect's grid is still active and
// before the next grid action starts.
void SGReuseGrid::startWithTarget(SGNode* target)
{
    SGActionInstant::startWithTarget(target);
    SGGridBase* grid = target->getGrid();
    if (grid && grid->isActive())
        grid->setReuseGrid(grid->getReuseGrid() + m_nTimes);
}

} // namespace sg

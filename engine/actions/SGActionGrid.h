#pragma once

// Actions that deform how a node is drawn through its grid: the base that installs or reuses
// the node's grid when started, the lattice and tiled bases with their vertex and tile
// accessors, the amplitude wrappers and the two instant actions that stop or reuse a grid.
#include "engine/actions/SGAction.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGTypes.h"
#include "engine/grids/SGGrid.h"

namespace sg {

class SGGridAction : public SGActionInterval
{
public:
    static SGGridAction* create(float duration, const SGSize& gridSize);
    using SGActionInterval::initWithDuration;
    virtual bool initWithDuration(float duration, const SGSize& gridSize);

    SGObject* copyWithZone(SGZone* zone) override;
    // Reuses the target's grid while its reuse count lasts, else installs a new one.
    void startWithTarget(SGNode* target) override;
    // This very action run backwards.
    SGActionInterval* reverse() override;

    // A new autoreleased grid for the start to install; the bare action has none.
    virtual SGGridBase* getGrid();

    const SGSize& getGridSize() const { return m_sGridSize; }

protected:
    SGSize m_sGridSize;
};

// Effects on one shared lattice of (W + 1) x (H + 1) vertices.
class SGGrid3DAction : public SGGridAction
{
public:
    static SGGrid3DAction* create(float duration, const SGSize& gridSize);
    SGObject* copyWithZone(SGZone* zone) override;
    SGGridBase* getGrid() override;

    // On the target's current grid; a position outside it, or a grid of the other kind,
    // reads a zero vertex and writes nothing.
    sgVertex3F vertex(const SGPoint& pos);
    sgVertex3F originalVertex(const SGPoint& pos);
    void setVertex(const SGPoint& pos, const sgVertex3F& vertex);

protected:
    SGGrid3D* lattice(const SGPoint& pos);
};

// Effects on one independent quad per cell.
class SGTiledGrid3DAction : public SGGridAction
{
public:
    static SGTiledGrid3DAction* create(float duration, const SGSize& gridSize);
    SGObject* copyWithZone(SGZone* zone) override;
    SGGridBase* getGrid() override;

    // As the lattice accessors: outside the grid a zero quad is read and nothing written.
    sgQuad3 tile(const SGPoint& pos);
    sgQuad3 originalTile(const SGPoint& pos);
    void setTile(const SGPoint& pos, const sgQuad3& coords);

protected:
    SGTiledGrid3D* tiles(const SGPoint& pos);
};

// Scales an inner effect's amplitude over time: up and down again, up, or down.
class SGAccelDeccelAmplitude : public SGActionInterval
{
public:
    ~SGAccelDeccelAmplitude() override;

    static SGAccelDeccelAmplitude* create(SGActionInterval* action, float duration);
    bool initWithAction(SGActionInterval* action, float duration);

    void startWithTarget(SGNode* target) override;
    void update(float time) override;
    SGActionInterval* reverse() override;

    float getRate() const { return m_fRate; }
    void setRate(float rate) { m_fRate = rate; }

protected:
    // The strength handed to the inner action at time t.
    virtual float strength(float time);

    float m_fRate = 1.0f;
    SGActionInterval* m_pOther = nullptr;
};

class SGAccelAmplitude : public SGAccelDeccelAmplitude
{
public:
    static SGAccelAmplitude* create(SGActionInterval* action, float duration);
    SGActionInterval* reverse() override;

protected:
    float strength(float time) override;
};

class SGDeccelAmplitude : public SGAccelDeccelAmplitude
{
public:
    static SGDeccelAmplitude* create(SGActionInterval* action, float duration);
    SGActionInterval* reverse() override;

protected:
    float strength(float time) override;
};

// Switches the target's active grid off; the grid stays attached.
class SGStopGrid : public SGActionInstant
{
public:
    static SGStopGrid* create();
    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
};

// Lets the next grid actions continue on the target's active grid.
class SGReuseGrid : public SGActionInstant
{
public:
    static SGReuseGrid* create(int times);
    bool initWithTimes(int times);
    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;

protected:
    int m_nTimes = 0;
};

} // namespace sg

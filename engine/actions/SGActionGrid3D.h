#pragma once

// Effects on a node's lattice grid: waves along z, flips of a single quad, a lens bulge, a
// ripple, a random shake, a liquid wobble, planar waves and a twirl. Every update rebuilds the
// lattice from its base vertices.
#include "engine/actions/SGActionGrid.h"

namespace sg {

class SGWaves3D : public SGGrid3DAction
{
public:
    static SGWaves3D* create(float duration, const SGSize& gridSize, unsigned int waves,
                             float amplitude);
    using SGGridAction::initWithDuration;
    bool initWithDuration(float duration, const SGSize& gridSize, unsigned int waves,
                          float amplitude);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }

protected:
    unsigned int m_nWaves = 0;
    float m_fAmplitude = 0;
    float m_fAmplitudeRate = 1.0f;
};

// Turns a 1 x 1 lattice about its vertical middle.
class SGFlipX3D : public SGGrid3DAction
{
public:
    static SGFlipX3D* create(float duration);
    using SGGridAction::initWithDuration;
    virtual bool initWithDuration(float duration);
    // False for any grid size but 1 x 1.
    virtual bool initWithSize(const SGSize& gridSize, float duration);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;

protected:
    // Turns the lattice about its middle across x (alongY false) or across y.
    void flip(float time, bool alongY);
};

// Turns a 1 x 1 lattice about its horizontal middle.
class SGFlipY3D : public SGFlipX3D
{
public:
    static SGFlipY3D* create(float duration);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
};

// A bulge of a radius around a point; recomputed only when the point moves.
class SGLens3D : public SGGrid3DAction
{
public:
    static SGLens3D* create(float duration, const SGSize& gridSize, const SGPoint& position,
                            float radius);
    using SGGridAction::initWithDuration;
    bool initWithDuration(float duration, const SGSize& gridSize, const SGPoint& position,
                          float radius);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;

    const SGPoint& getPosition() const { return m_position; }
    void setPosition(const SGPoint& position);
    float getLensEffect() const { return m_fLensEffect; }
    void setLensEffect(float effect) { m_fLensEffect = effect; }
    void setConcave(bool concave) { m_bConcave = concave; }

protected:
    SGPoint m_position;
    float m_fRadius = 0;
    float m_fLensEffect = 0.7f;
    bool m_bConcave = false;
    bool m_bDirty = true;
};

class SGRipple3D : public SGGrid3DAction
{
public:
    static SGRipple3D* create(float duration, const SGSize& gridSize, const SGPoint& position,
                              float radius, unsigned int waves, float amplitude);
    using SGGridAction::initWithDuration;
    bool initWithDuration(float duration, const SGSize& gridSize, const SGPoint& position,
                          float radius, unsigned int waves, float amplitude);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    const SGPoint& getPosition() const { return m_position; }
    void setPosition(const SGPoint& position) { m_position = position; }
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }

protected:
    SGPoint m_position;
    float m_fRadius = 0;
    unsigned int m_nWaves = 0;
    float m_fAmplitude = 0;
    float m_fAmplitudeRate = 1.0f;
};

class SGShaky3D : public SGGrid3DAction
{
public:
    static SGShaky3D* create(float duration, const SGSize& gridSize, int range, bool shakeZ);
    using SGGridAction::initWithDuration;
    bool initWithDuration(float duration, const SGSize& gridSize, int range, bool shakeZ);
    SGObject* copyWithZone(SGZone* zone) override;
    // New offsets every update; a range of 0 moves nothing.
    void update(float time) override;

protected:
    int m_nRandrange = 0;
    bool m_bShakeZ = false;
};

// Wobbles the inner vertices; the border stays in place.
class SGLiquid : public SGGrid3DAction
{
public:
    static SGLiquid* create(float duration, const SGSize& gridSize, unsigned int waves,
                            float amplitude);
    using SGGridAction::initWithDuration;
    bool initWithDuration(float duration, const SGSize& gridSize, unsigned int waves,
                          float amplitude);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }

protected:
    unsigned int m_nWaves = 0;
    float m_fAmplitude = 0;
    float m_fAmplitudeRate = 1.0f;
};

class SGWaves : public SGGrid3DAction
{
public:
    static SGWaves* create(float duration, const SGSize& gridSize, unsigned int waves,
                           float amplitude, bool horizontal, bool vertical);
    using SGGridAction::initWithDuration;
    bool initWithDuration(float duration, const SGSize& gridSize, unsigned int waves,
                          float amplitude, bool horizontal, bool vertical);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }

protected:
    unsigned int m_nWaves = 0;
    float m_fAmplitude = 0;
    float m_fAmplitudeRate = 1.0f;
    bool m_bVertical = false;
    bool m_bHorizontal = false;
};

class SGTwirl : public SGGrid3DAction
{
public:
    static SGTwirl* create(float duration, const SGSize& gridSize, const SGPoint& position,
                           unsigned int twirls, float amplitude);
    using SGGridAction::initWithDuration;
    bool initWithDuration(float duration, const SGSize& gridSize, const SGPoint& position,
                          unsigned int twirls, float amplitude);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
    const SGPoint& getPosition() const { return m_position; }
    void setPosition(const SGPoint& position) { m_position = position; }
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }

protected:
    SGPoint m_position;
    unsigned int m_nTwirls = 0;
    float m_fAmplitude = 0;
    float m_fAmplitudeRate = 1.0f;
};

// Curls the lattice like a page turned about its left edge. At t = 1 the page lies collapsed
// on that edge with every vertex finite.
class SGPageTurn3D : public SGGrid3DAction
{
public:
    static SGPageTurn3D* create(float duration, const SGSize& gridSize);
    SGObject* copyWithZone(SGZone* zone) override;
    void update(float time) override;
};

} // namespace sg

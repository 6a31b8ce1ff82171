#pragma once

#include <vector>

#include "engine/actions/SGAction.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGPointArray.h"

namespace sg {

// Moves the node through control points (positions) on a cardinal spline with a tension.
// Stackable like the moves: a change made to the node by someone else stays in effect.
// Copies share the point array.
class SGCardinalSplineTo : public SGActionInterval
{
public:
    ~SGCardinalSplineTo() override;

    static SGCardinalSplineTo* create(float duration, SGPointArray* points, float tension);
    bool initWithDuration(float duration, SGPointArray* points, float tension);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    void update(float time) override;
    SGActionInterval* reverse() override;
    virtual void updatePosition(const SGPoint& newPosition);

    SGPointArray* getPoints() const { return m_pPoints; }

protected:
    SGPointArray* m_pPoints = nullptr;
    // The share of the time given to one segment.
    float m_fDeltaT = 0.0f;
    float m_fTension = 0.0f;
    SGPoint m_previousPosition;
    SGPoint m_accumulatedDiff;
};

// The same with control points relative to where the node starts.
class SGCardinalSplineBy : public SGCardinalSplineTo
{
public:
    static SGCardinalSplineBy* create(float duration, SGPointArray* points, float tension);

    SGObject* copyWithZone(SGZone* zone) override;
    void startWithTarget(SGNode* target) override;
    // Retraces the same curve backwards from where the forward move ends.
    SGActionInterval* reverse() override;
    void updatePosition(const SGPoint& newPosition) override;

protected:
    SGPoint m_startPosition;
};

// Cardinal splines with tension 0.5.
class SGCatmullRomTo : public SGCardinalSplineTo
{
public:
    static SGCatmullRomTo* create(float duration, SGPointArray* points);
    bool initWithDuration(float duration, SGPointArray* points);

    SGObject* copyWithZone(SGZone* zone) override;
};

class SGCatmullRomBy : public SGCardinalSplineBy
{
public:
    static SGCatmullRomBy* create(float duration, SGPointArray* points);
    bool initWithDuration(float duration, SGPointArray* points);

    SGObject* copyWithZone(SGZone* zone) override;
};

} // namespace sg

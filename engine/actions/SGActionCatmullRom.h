#pragma once

#include <vector>

#include "engine/actions/SGAction.h"
#include "engine/base/SGGeometry.h"

namespace sg {

// Control points of a spline; every point is a copy owned by the array.
class SGPointArray : public SGObject
{
public:
    ~SGPointArray() override;

    static SGPointArray* create(unsigned int capacity);
    // The capacity is not used.
    bool initWithCapacity(unsigned int capacity);

    void addControlPoint(const SGPoint& controlPoint);
    // Before the point at index; an index past the end appends.
    void insertControlPoint(const SGPoint& controlPoint, unsigned int index);
    // An index at or past the end leaves the array unchanged.
    void replaceControlPoint(const SGPoint& controlPoint, unsigned int index);
    // An index at or past the end leaves the array unchanged.
    void removeControlPointAtIndex(unsigned int index);
    // The index is clamped into the array; (0, 0) for an empty array.
    SGPoint getControlPointAtIndex(int index) const;
    unsigned int count() const;

    // A new autoreleased array with the points in reverse order.
    SGPointArray* reverse() const;
    void reverseInline();

    const std::vector<SGPoint*>* getControlPoints() const { return m_pControlPoints; }
    // Frees the current points and takes ownership of the given ones.
    void setControlPoints(std::vector<SGPoint*>* controlPoints);

    SGObject* copyWithZone(SGZone* zone) override;

private:
    void freePoints();

    std::vector<SGPoint*>* m_pControlPoints = nullptr;
};

// The point at t (0 to 1) on the cardinal spline segment from p1 to p2.
SGPoint sgCardinalSplineAt(const SGPoint& p0, const SGPoint& p1, const SGPoint& p2,
                           const SGPoint& p3, float tension, float t);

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

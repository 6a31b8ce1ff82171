#pragma once

#include <vector>

#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"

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

} // namespace sg

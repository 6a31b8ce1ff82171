/*
 * Keeps a spline's control points as separately allocated copies behind one owned vector, and
 * computes positions on a cardinal spline segment. The vector exists only after initWithCapacity
 * or setControlPoints, and the methods that read or edit points dereference it unchecked, so one
 * of those two must run first, as create ensures. reverse and copyWithZone clone the points into a
 * fresh vector and pass it to a new array through setControlPoints.
 */
#include "engine/base/SGPointArray.h"

#include <algorithm>
#include <cstddef>

namespace sg {

SGPointArray::~SGPointArray()
{
    freePoints();
}

void SGPointArray::freePoints()
{
    if (m_pControlPoints) {
        for (SGPoint* point : *m_pControlPoints) {
            delete point;
        }
        delete m_pControlPoints;
        // The null lets a later call skip the vector already freed.
        m_pControlPoints = nullptr;
    }
}

SGPointArray* SGPointArray::create(unsigned int capacity)
{
    SGPointArray* array = new SGPointArray();
    array->initWithCapacity(capacity);
    array->autorelease();
    return array;
}

bool SGPointArray::initWithCapacity(unsigned int /*capacity*/)
{
    freePoints();
    m_pControlPoints = new std::vector<SGPoint*>();
    return true;
}

void SGPointArray::addControlPoint(const SGPoint& controlPoint)
{
    m_pControlPoints->push_back(new SGPoint(controlPoint));
}

void SGPointArray::insertControlPoint(const SGPoint& controlPoint, unsigned int index)
{
    // Clamping keeps the iterator in range: with 3 points, index 7 becomes 3, which is end().
    const auto at = std::min<std::size_t>(index, m_pControlPoints->size());
    m_pControlPoints->insert(m_pControlPoints->begin() + at, new SGPoint(controlPoint));
}

void SGPointArray::replaceControlPoint(const SGPoint& controlPoint, unsigned int index)
{
    if (index < m_pControlPoints->size()) {
        *(*m_pControlPoints)[index] = controlPoint;
    }
}

void SGPointArray::removeControlPointAtIndex(unsigned int index)
{
    if (index < m_pControlPoints->size()) {
        // The vector holds plain pointers, so erase alone would leak the point.
        delete (*m_pControlPoints)[index];
        m_pControlPoints->erase(m_pControlPoints->begin() + index);
    }
}

SGPoint SGPointArray::getControlPointAtIndex(int index) const
{
    if (m_pControlPoints->empty()) {
        return SGPointZero;
    }
    const int last = static_cast<int>(m_pControlPoints->size()) - 1;
    // With 4 points, index -1 reads point 0 and index 9 reads point 3.
    return *(*m_pControlPoints)[std::clamp(index, 0, last)];
}

unsigned int SGPointArray::count() const
{
    return static_cast<unsigned int>(m_pControlPoints->size());
}

SGPointArray* SGPointArray::reverse() const
{
    auto* points = new std::vector<SGPoint*>();
    points->reserve(m_pControlPoints->size());
    for (auto it = m_pControlPoints->rbegin(); it != m_pControlPoints->rend(); ++it) {
        points->push_back(new SGPoint(**it));
    }
    SGPointArray* reversed = SGPointArray::create(0);
    reversed->setControlPoints(points);
    return reversed;
}

void SGPointArray::reverseInline()
{
    // Only the pointers change places; each point keeps its address.
    std::reverse(m_pControlPoints->begin(), m_pControlPoints->end());
}

void SGPointArray::setControlPoints(std::vector<SGPoint*>* controlPoints)
{
    // Without this check, passing the array's own vector would free it and then store the dangling
    // pointer.
    if (controlPoints == m_pControlPoints) {
        return;
    }
    freePoints();
    m_pControlPoints = controlPoints;
}

SGObject* SGPointArray::copyWithZone(SGZone* /*zone*/)
{
    auto* points = new std::vector<SGPoint*>();
    points->reserve(m_pControlPoints->size());
    for (const SGPoint* point : *m_pControlPoints) {
        points->push_back(new SGPoint(*point));
    }
    // Not autoreleased: the count of 1 belongs to the caller.
    SGPointArray* copy = new SGPointArray();
    copy->initWithCapacity(0);
    copy->setControlPoints(points);
    return copy;
}

SGPoint sgCardinalSplineAt(const SGPoint& p0, const SGPoint& p1, const SGPoint& p2,
                           const SGPoint& p3, float tension, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Scales the pull of the neighbouring points: tension 0 gives 0.5, tension 1 gives 0.
    const float s = (1 - tension) / 2;

    // The four weights sum to 1. At t = 0 only b2 is 1, giving p1; at t = 1 only b3 is, giving p2.
    // With tension 0 and t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625.
    const float b1 = s * ((-t3 + (2 * t2)) - t);
    const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    const float b4 = s * (t3 - t2);

    const float x = p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4;
    const float y = p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4;
    return SGPoint(x, y);
}

} // namespace sg

#pragma once

#include "engine/base/SGObject.h"

namespace sg {

// A boxed double.
class SGDouble : public SGObject
{
public:
    explicit SGDouble(double v) : m_dValue(v) {}

    double getValue() const { return m_dValue; }

    // A new box holding the same value, so containers holding boxes copy deeply.
    SGObject* copyWithZone(SGZone* zone) override;
    void acceptVisitor(SGDataVisitor& visitor) override;

private:
    double m_dValue;
};

} // namespace sg

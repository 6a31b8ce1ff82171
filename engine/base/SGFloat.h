#pragma once

#include "engine/base/SGObject.h"

namespace sg {

// A boxed float.
class SGFloat : public SGObject
{
public:
    explicit SGFloat(float v) : m_fValue(v) {}

    float getValue() const { return m_fValue; }

    // A new box holding the same value, so containers holding boxes copy deeply.
    SGObject* copyWithZone(SGZone* zone) override;
    void acceptVisitor(SGDataVisitor& visitor) override;

private:
    float m_fValue;
};

} // namespace sg

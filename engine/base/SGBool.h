#pragma once

#include "engine/base/SGObject.h"

namespace sg {

// A boxed boolean.
class SGBool : public SGObject
{
public:
    explicit SGBool(bool v) : m_bValue(v) {}
    static SGBool* create(bool v);

    bool getValue() const { return m_bValue; }

    // A new box holding the same value, so containers holding boxes copy deeply.
    SGObject* copyWithZone(SGZone* zone) override;
    void acceptVisitor(SGDataVisitor& visitor) override;

private:
    bool m_bValue;
};

} // namespace sg

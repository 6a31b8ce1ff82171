#pragma once

#include <cstdint>

#include "engine/base/SGObject.h"

namespace sg {

// A boxed integer. Wide enough for the pointer-sized keys of integer-keyed dictionaries.
class SGInteger : public SGObject
{
public:
    explicit SGInteger(intptr_t v) : m_nValue(v) {}
    // A new autoreleased box; never null.
    static SGInteger* create(int v);

    intptr_t getValue() const { return m_nValue; }

    // A new box holding the same value, so containers holding boxes copy deeply.
    SGObject* copyWithZone(SGZone* zone) override;
    void acceptVisitor(SGDataVisitor& visitor) override;

private:
    intptr_t m_nValue;
};

} // namespace sg

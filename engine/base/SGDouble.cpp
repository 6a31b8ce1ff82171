/*
 * Copies a boxed double into a fresh box and dispatches visitors to its overload.
 */
#include "engine/base/SGDouble.h"

#include "engine/base/SGDataVisitor.h"

namespace sg {

SGObject* SGDouble::copyWithZone(SGZone*)
{
    return new SGDouble(m_dValue);
}

void SGDouble::acceptVisitor(SGDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace sg

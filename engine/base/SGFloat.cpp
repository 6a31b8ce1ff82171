/*
 * Copies a boxed float into a fresh box and dispatches visitors to its overload.
 */
#include "engine/base/SGFloat.h"

#include "engine/base/SGDataVisitor.h"

namespace sg {

SGObject* SGFloat::copyWithZone(SGZone*)
{
    return new SGFloat(m_fValue);
}

void SGFloat::acceptVisitor(SGDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace sg

/*
 * Boxes an integer as a reference-counted object; create leaves the box to the autorelease pool,
 * copyWithZone to its caller.
 */
#include "engine/base/SGInteger.h"

#include "engine/base/SGDataVisitor.h"

namespace sg {

SGInteger* SGInteger::create(int v)
{
    SGInteger* box = new SGInteger(v);
    box->autorelease();
    return box;
}

SGObject* SGInteger::copyWithZone(SGZone*)
{
    return new SGInteger(m_nValue);
}

void SGInteger::acceptVisitor(SGDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace sg

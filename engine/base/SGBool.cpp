/*
 * Boxes a boolean, autoreleased from create() but owned by the caller from copyWithZone, and picks
 * the visitor's boolean overload.
 */
#include "engine/base/SGBool.h"

#include "engine/base/SGDataVisitor.h"

namespace sg {

SGBool* SGBool::create(bool v)
{
    SGBool* box = new SGBool(v);
    box->autorelease();
    return box;
}

SGObject* SGBool::copyWithZone(SGZone*)
{
    return new SGBool(m_bValue);
}

void SGBool::acceptVisitor(SGDataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace sg

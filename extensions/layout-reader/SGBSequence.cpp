/*
 * Gives a new property its own keyframe array on construction, so getKeyframes() has a list from
 * the start.
 */
#include "extensions/layout-reader/SGBSequence.h"

#include "engine/base/SGArray.h"

namespace sg {
namespace extension {

SGBSequenceProperty::SGBSequenceProperty()
{
    init();
}

SGBSequenceProperty::~SGBSequenceProperty() = default;

bool SGBSequenceProperty::init()
{
    m_pKeyframes.adopt(new SGArray());
    return true;
}

} // namespace extension
} // namespace sg

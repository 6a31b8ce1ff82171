/*
 * Places the children of a node at their own fractions of its absolute position. addChild() pairs
 * a child with a ratio and an offset in a record kept in m_pParallaxArray, and visit() walks these
 * records to set positions before the normal drawing pass. This happens when the absolute position
 * differs from m_tLastPosition. The records hold unretained child pointers, so a record has to
 * leave the array before its child leaves the node.
 */
#include "engine/nodes/SGParallaxNode.h"

namespace sg {

SGPointObject* SGPointObject::pointWithSGPoint(const SGPoint& ratio, const SGPoint& offset)
{
    auto* record = new SGPointObject();
    record->initWithSGPoint(ratio, offset);
    record->autorelease();
    return record;
}

bool SGPointObject::initWithSGPoint(const SGPoint& ratio, const SGPoint& offset)
{
    m_tRatio = ratio;
    m_tOffset = offset;
    m_pChild = nullptr;
    return true;
}

SGParallaxNode::SGParallaxNode()
    : m_pParallaxArray(sgArrayNew(5)), m_tLastPosition(-100.0f, -100.0f)
{}

SGParallaxNode::~SGParallaxNode()
{
    if (m_pParallaxArray)
        sgArrayFree(m_pParallaxArray);
}

SGParallaxNode* SGParallaxNode::create()
{
    auto* node = new SGParallaxNode();
    node->autorelease();
    return node;
}

void SGParallaxNode::setParallaxArray(sgArray* array)
{
    // Setting the same array again has to stop here, or it would be freed below and then kept.
    if (array == m_pParallaxArray)
        return;
    if (m_pParallaxArray)
        sgArrayFree(m_pParallaxArray);
    m_pParallaxArray = array;
}

void SGParallaxNode::addChild(SGNode* child, unsigned int z, const SGPoint& parallaxRatio,
                              const SGPoint& positionOffset)
{
    if (!child)
        return;
    // setParallaxArray() can leave a null array, so storage is created again on demand.
    if (!m_pParallaxArray)
        m_pParallaxArray = sgArrayNew(5);
    SGPointObject* record = SGPointObject::pointWithSGPoint(parallaxRatio, positionOffset);
    record->setChild(child);
    sgArrayAppendObjectWithResize(m_pParallaxArray, record);

    const SGPoint& pos = getPosition();
    child->setPosition(SGPoint(pos.x * parallaxRatio.x + positionOffset.x,
                               pos.y * parallaxRatio.y + positionOffset.y));
    SGNode::addChild(child, static_cast<int>(z), child->getTag());
}

void SGParallaxNode::addChild(SGNode*, unsigned int, int) {}

void SGParallaxNode::removeChild(SGNode* child, bool cleanup)
{
    if (m_pParallaxArray && child) {
        for (unsigned int i = 0; i < m_pParallaxArray->num; ++i) {
            auto* record = static_cast<SGPointObject*>(m_pParallaxArray->arr[i]);
            // The record is dropped before the base call, which may destroy the child it points
            // to. The search ends at the first match.
            if (record->getChild() && record->getChild()->isEqual(child)) {
                sgArrayRemoveObjectAtIndex(m_pParallaxArray, i);
                break;
            }
        }
    }
    SGNode::removeChild(child, cleanup);
}

void SGParallaxNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pParallaxArray)
        sgArrayRemoveAllObjects(m_pParallaxArray);
    SGNode::removeAllChildrenWithCleanup(cleanup);
}

SGPoint SGParallaxNode::absolutePosition()
{
    SGPoint result = getPosition();
    // Adds up plain positions along the parent chain; scale and rotation of the ancestors play no
    // part.
    for (SGNode* node = getParent(); node; node = node->getParent())
        result = result + node->getPosition();
    return result;
}

void SGParallaxNode::visit()
{
    SGPoint pos = absolutePosition();
    if (!pos.equals(m_tLastPosition) && m_pParallaxArray) {
        for (unsigned int i = 0; i < m_pParallaxArray->num; ++i) {
            auto* record = static_cast<SGPointObject*>(m_pParallaxArray->arr[i]);
            const SGPoint& ratio = record->getRatio();
            const SGPoint& offset = record->getOffset();
            // The absolute position is subtracted because the transforms of the node and its
            // ancestors add it again. With pos.x 100, ratio 0.5 and offset 10, the child gets 50 -
            // 100 + 10 = -40 and shows at 60.
            record->getChild()->setPosition(
                SGPoint(ratio.x * pos.x - pos.x + offset.x, ratio.y * pos.y - pos.y + offset.y));
        }
        m_tLastPosition = pos;
    }
    SGNode::visit();
}

} // namespace sg

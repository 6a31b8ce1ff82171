#pragma once

#include "engine/base/SGArrayStorage.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"
#include "engine/scene/SGNode.h"

namespace sg {

// How one child of a parallax node follows the node's movement.
class SGPointObject : public SGObject
{
public:
    static SGPointObject* pointWithSGPoint(const SGPoint& ratio, const SGPoint& offset);
    bool initWithSGPoint(const SGPoint& ratio, const SGPoint& offset);

    virtual const SGPoint& getRatio() const { return m_tRatio; }
    virtual void setRatio(const SGPoint& ratio) { m_tRatio = ratio; }
    virtual const SGPoint& getOffset() const { return m_tOffset; }
    virtual void setOffset(const SGPoint& offset) { m_tOffset = offset; }
    virtual SGNode* getChild() const { return m_pChild; }
    virtual void setChild(SGNode* child) { m_pChild = child; }

private:
    SGPoint m_tRatio;
    SGPoint m_tOffset;
    SGNode* m_pChild = nullptr; // not retained: the parallax node holds it as a child
};

// A node whose children move at their own ratios of its absolute movement.
class SGParallaxNode : public SGNode
{
public:
    SGParallaxNode();
    ~SGParallaxNode() override;

    static SGParallaxNode* create();

    using SGNode::addChild;
    using SGNode::removeChild;
    void removeChild(SGNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit() override;

    virtual sgArray* getParallaxArray() const { return m_pParallaxArray; }
    // Takes ownership of the array; the previous one is freed.
    virtual void setParallaxArray(sgArray* array);
    virtual void addChild(SGNode* child, unsigned int z, const SGPoint& parallaxRatio,
                          const SGPoint& positionOffset);
    // Children need a ratio here: this form adds nothing.
    virtual void addChild(SGNode* child, unsigned int zOrder, int tag);

    SGPoint absolutePosition();

protected:
    sgArray* m_pParallaxArray;
    SGPoint m_tLastPosition;
};

} // namespace sg

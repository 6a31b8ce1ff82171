#pragma once

// Draws its content and children only where another node, the stencil, draws (or, inverted,
// only where it does not). Each nesting level uses one bit of the GL stencil buffer, so
// clipping nodes nest up to the number of stencil bits; deeper ones draw unclipped by
// themselves. An alpha threshold below 1 lets only stencil pixels above it count.
#include "engine/scene/SGNode.h"

namespace sg {

class SGClippingNode : public SGNode
{
public:
    SGClippingNode();
    ~SGClippingNode() override;

    // Autoreleased.
    static SGClippingNode* create();
    static SGClippingNode* create(SGNode* stencil);

    bool init() override;
    // Reads the context's stencil bits the first time any clipping node is initialised, so a
    // GL context must be current then.
    virtual bool init(SGNode* stencil);

    // The stencil is not a child; it shares the node's life cycle and is drawn in its space.
    SGNode* getStencil() const { return m_pStencil; }
    void setStencil(SGNode* stencil);
    float getAlphaThreshold() const { return m_fAlphaThreshold; }
    void setAlphaThreshold(float alphaThreshold) { m_fAlphaThreshold = alphaThreshold; }
    bool isInverted() const { return m_bInverted; }
    void setInverted(bool inverted) { m_bInverted = inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void visit() override;

    // The context's stencil bits; -1 until the first initialisation.
    static int getStencilBits();
    // The bit of the innermost clipping node being drawn; -1 outside any.
    static int getCurrentLayer();

protected:
    SGNode* m_pStencil = nullptr;
    float m_fAlphaThreshold = 0.0f;
    bool m_bInverted = false;
};

} // namespace sg

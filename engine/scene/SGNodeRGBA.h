#pragma once

#include <cstdint>

#include "engine/base/SGTypes.h"
#include "engine/scene/SGNode.h"

namespace sg {

class SGArray;

// The colour-and-opacity protocol of coloured nodes. Each keeps a real value, as set, and a
// displayed value: the real one modulated by the parent's displayed value when cascading.
class SGRGBAProtocol
{
public:
    virtual void setColor(const sgColor3B& color) = 0;
    virtual const sgColor3B& getColor() = 0;
    virtual const sgColor3B& getDisplayedColor() = 0;
    virtual std::uint8_t getDisplayedOpacity() = 0;
    virtual std::uint8_t getOpacity() = 0;
    virtual void setOpacity(std::uint8_t opacity) = 0;
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() = 0;
    virtual bool isCascadeColorEnabled() = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    virtual void updateDisplayedColor(const sgColor3B& parentColor) = 0;
    virtual bool isCascadeOpacityEnabled() = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity) = 0;

protected:
    ~SGRGBAProtocol() = default;
};

// The cascade steps every coloured class shares. The parent's value is its displayed one when
// it has the protocol and cascades, else full; a child's displayed value is its real one
// scaled by that, truncated; cascading values reach the coloured children in order, up to the
// first empty entry.
std::uint8_t sgParentCascadeOpacity(SGNode* parent);
sgColor3B sgParentCascadeColor(SGNode* parent);
std::uint8_t sgCascadeModulate(std::uint8_t real, std::uint8_t parent);
sgColor3B sgCascadeModulate(const sgColor3B& real, const sgColor3B& parent);
void sgCascadeOpacityToChildren(SGArray* children, std::uint8_t opacity);
void sgCascadeColorToChildren(SGArray* children, const sgColor3B& color);

// The colour and opacity state of a coloured node class (SGNodeRGBA, SGLayerRGBA), written
// once for any node base. Cascading is off by default; when on, changes reach every child
// that implements the protocol.
template <class NodeBase> class SGRGBAState : public NodeBase, public SGRGBAProtocol
{
public:
    std::uint8_t getOpacity() override { return m_cRealOpacity; }
    std::uint8_t getDisplayedOpacity() override { return m_cDisplayedOpacity; }
    void setOpacity(std::uint8_t opacity) override
    {
        m_cDisplayedOpacity = m_cRealOpacity = opacity;
        sgMarkFrameChanged();
        if (m_bCascadeOpacityEnabled)
            updateDisplayedOpacity(sgParentCascadeOpacity(this->m_pParent));
    }
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override
    {
        m_cDisplayedOpacity = sgCascadeModulate(m_cRealOpacity, parentOpacity);
        if (m_bCascadeOpacityEnabled)
            sgCascadeOpacityToChildren(this->m_pChildren, m_cDisplayedOpacity);
    }
    bool isCascadeOpacityEnabled() override { return m_bCascadeOpacityEnabled; }
    // Takes effect at the next set or update.
    void setCascadeOpacityEnabled(bool enabled) override { m_bCascadeOpacityEnabled = enabled; }

    const sgColor3B& getColor() override { return m_tRealColor; }
    const sgColor3B& getDisplayedColor() override { return m_tDisplayedColor; }
    void setColor(const sgColor3B& color) override
    {
        m_tDisplayedColor = m_tRealColor = color;
        sgMarkFrameChanged();
        if (m_bCascadeColorEnabled)
            updateDisplayedColor(sgParentCascadeColor(this->m_pParent));
    }
    void updateDisplayedColor(const sgColor3B& parentColor) override
    {
        m_tDisplayedColor = sgCascadeModulate(m_tRealColor, parentColor);
        if (m_bCascadeColorEnabled)
            sgCascadeColorToChildren(this->m_pChildren, m_tDisplayedColor);
    }
    bool isCascadeColorEnabled() override { return m_bCascadeColorEnabled; }
    void setCascadeColorEnabled(bool enabled) override { m_bCascadeColorEnabled = enabled; }

    // Nodes that premultiply their colour by the opacity override these.
    void setOpacityModifyRGB(bool value) override { (void)value; }
    bool isOpacityModifyRGB() override { return false; }

protected:
    // Opaque white, no cascading.
    void resetColorAndOpacity()
    {
        m_cDisplayedOpacity = m_cRealOpacity = 255;
        m_tDisplayedColor = m_tRealColor = sgWHITE;
        m_bCascadeOpacityEnabled = m_bCascadeColorEnabled = false;
    }

    std::uint8_t m_cDisplayedOpacity = 255;
    std::uint8_t m_cRealOpacity = 255;
    sgColor3B m_tDisplayedColor = sgWHITE;
    sgColor3B m_tRealColor = sgWHITE;
    bool m_bCascadeColorEnabled = false;
    bool m_bCascadeOpacityEnabled = false;
};

// A node with a colour and an opacity; the base of the engine's coloured nodes.
class SGNodeRGBA : public SGRGBAState<SGNode>
{
public:
    SGNodeRGBA();
    ~SGNodeRGBA() override;

    // Opaque white, no cascading; autoreleased.
    static SGNodeRGBA* create();
    bool init() override;
};

} // namespace sg

#include "engine/scene/SGNodeRGBA.h"

#include "engine/base/SGArray.h"

namespace sg {

namespace {

inline std::uint8_t modulate(std::uint8_t real, std::uint8_t parent)
{
    return static_cast<std::uint8_t>(real * parent / 255.0);
}

// Hands a cascading value to every coloured child. Plain children stop the
// cascade: it does not pass through them.
template <typename Update> void cascadeToChildren(SGArray* children, Update update)
{
    if (!children)
        return;
    for (unsigned int i = 0; i < children->count(); ++i) {
        SGObject* child = children->objectAtIndex(i);
        if (!child)
            break;
        if (SGRGBAProtocol* item = dynamic_cast<SGRGBAProtocol*>(child))
            update(item);
    }
}

} // namespace

SGNodeRGBA::SGNodeRGBA() = default;

SGNodeRGBA::~SGNodeRGBA() = default;

SGNodeRGBA* SGNodeRGBA::create()
{
    SGNodeRGBA* node = new SGNodeRGBA();
    node->autorelease();
    return node;
}

bool SGNodeRGBA::init()
{
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = sgWHITE;
    m_bCascadeOpacityEnabled = m_bCascadeColorEnabled = false;
    return true;
}

void SGNodeRGBA::setOpacity(std::uint8_t opacity)
{
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    if (!m_bCascadeOpacityEnabled)
        return;
    std::uint8_t parentOpacity = 255;
    SGRGBAProtocol* parent = dynamic_cast<SGRGBAProtocol*>(m_pParent);
    if (parent && parent->isCascadeOpacityEnabled())
        parentOpacity = parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void SGNodeRGBA::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    m_cDisplayedOpacity = modulate(m_cRealOpacity, parentOpacity);
    if (m_bCascadeOpacityEnabled)
        cascadeToChildren(m_pChildren, [this](SGRGBAProtocol* item) {
            item->updateDisplayedOpacity(m_cDisplayedOpacity);
        });
}

void SGNodeRGBA::setColor(const sgColor3B& color)
{
    m_tDisplayedColor = m_tRealColor = color;
    if (!m_bCascadeColorEnabled)
        return;
    sgColor3B parentColor = sgWHITE;
    SGRGBAProtocol* parent = dynamic_cast<SGRGBAProtocol*>(m_pParent);
    if (parent && parent->isCascadeColorEnabled())
        parentColor = parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void SGNodeRGBA::updateDisplayedColor(const sgColor3B& parentColor)
{
    m_tDisplayedColor.r = modulate(m_tRealColor.r, parentColor.r);
    m_tDisplayedColor.g = modulate(m_tRealColor.g, parentColor.g);
    m_tDisplayedColor.b = modulate(m_tRealColor.b, parentColor.b);
    if (m_bCascadeColorEnabled)
        cascadeToChildren(m_pChildren, [this](SGRGBAProtocol* item) {
            item->updateDisplayedColor(m_tDisplayedColor);
        });
}

} // namespace sg

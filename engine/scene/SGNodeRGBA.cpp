/*
 * Passes colour and opacity down the node tree. With its cascade flag on, a setter in SGRGBAState
 * fetches the parent's displayed value, scales its own real value by it and hands the result to
 * its children. Their updates do the same, so one set call recurses depth first, going below a
 * child only if that child cascades too.
 */
#include "engine/scene/SGNodeRGBA.h"

#include "engine/base/SGArray.h"

namespace sg {

namespace {

// Plain children stop the cascade: it does not pass through them.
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

std::uint8_t sgParentCascadeOpacity(SGNode* parent)
{
    // A null parent casts to null, so a node without one gets 255, which changes nothing.
    SGRGBAProtocol* item = dynamic_cast<SGRGBAProtocol*>(parent);
    return item && item->isCascadeOpacityEnabled() ? item->getDisplayedOpacity() : 255;
}

sgColor3B sgParentCascadeColor(SGNode* parent)
{
    SGRGBAProtocol* item = dynamic_cast<SGRGBAProtocol*>(parent);
    return item && item->isCascadeColorEnabled() ? item->getDisplayedColor() : sgWHITE;
}

std::uint8_t sgCascadeModulate(std::uint8_t real, std::uint8_t parent)
{
    // For example, 200 under a parent of 128 gives 25600 / 255.0 = 100.39, stored as 100.
    return static_cast<std::uint8_t>(real * parent / 255.0);
}

sgColor3B sgCascadeModulate(const sgColor3B& real, const sgColor3B& parent)
{
    return {sgCascadeModulate(real.r, parent.r), sgCascadeModulate(real.g, parent.g),
            sgCascadeModulate(real.b, parent.b)};
}

void sgCascadeOpacityToChildren(SGArray* children, std::uint8_t opacity)
{
    cascadeToChildren(children,
                      [opacity](SGRGBAProtocol* item) { item->updateDisplayedOpacity(opacity); });
}

void sgCascadeColorToChildren(SGArray* children, const sgColor3B& color)
{
    cascadeToChildren(children,
                      [&color](SGRGBAProtocol* item) { item->updateDisplayedColor(color); });
}

SGNodeRGBA::SGNodeRGBA() = default;

SGNodeRGBA::~SGNodeRGBA() = default;

SGNodeRGBA* SGNodeRGBA::create()
{
    // Skips init(): the member initialisers already set the same colour, opacity and flags.
    SGNodeRGBA* node = new SGNodeRGBA();
    node->autorelease();
    return node;
}

bool SGNodeRGBA::init()
{
    resetColorAndOpacity();
    return true;
}

} // namespace sg

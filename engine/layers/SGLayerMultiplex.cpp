/*
 * Keeps a list of layers and shows one of them at a time by making it the node's child. The list
 * holds on to hidden layers, so a plain switch only swaps children and moves m_nEnabledLayer.
 * Lookups go through layerAt, which answers null for a bad index or for an entry that is not a
 * layer, and both switch methods check that before changing anything.
 */
#include "engine/layers/SGLayerMultiplex.h"

#include "engine/base/SGArray.h"
#include "engine/base/SGLog.h"

namespace sg {

SGLayerMultiplex::SGLayerMultiplex() = default;

SGLayerMultiplex::~SGLayerMultiplex()
{
    SG_SAFE_RELEASE(m_pLayers);
}

SGLayerMultiplex* SGLayerMultiplex::create(SGLayer* layer, ...)
{
    va_list args;
    // The arguments must end with a null pointer, where the loop in initWithLayers stops, and each
    // must be passed as an SGLayer*, since va_arg converts nothing.
    va_start(args, layer);
    SGLayerMultiplex* multiplex = new SGLayerMultiplex();
    const bool ok = multiplex->initWithLayers(layer, args);
    va_end(args);
    if (ok) {
        multiplex->autorelease();
        return multiplex;
    }
    delete multiplex;
    return nullptr;
}

SGLayerMultiplex* SGLayerMultiplex::createWithLayer(SGLayer* layer)
{
    return create(layer, nullptr);
}

SGLayerMultiplex* SGLayerMultiplex::create()
{
    SGLayerMultiplex* multiplex = new SGLayerMultiplex();
    if (multiplex->init()) {
        multiplex->autorelease();
        return multiplex;
    }
    delete multiplex;
    return nullptr;
}

SGLayerMultiplex* SGLayerMultiplex::createWithArray(SGArray* layers)
{
    SGLayerMultiplex* multiplex = new SGLayerMultiplex();
    if (multiplex->initWithArray(layers)) {
        multiplex->autorelease();
        return multiplex;
    }
    delete multiplex;
    return nullptr;
}

bool SGLayerMultiplex::initWithLayers(SGLayer* layer, va_list params)
{
    // A multiplex must have a first layer to show.
    if (!layer || !SGLayer::init())
        return false;
    SG_SAFE_RELEASE(m_pLayers);
    m_pLayers = SGArray::createWithCapacity(5);
    m_pLayers->retain();
    m_pLayers->addObject(layer);
    while (SGLayer* next = va_arg(params, SGLayer*))
        m_pLayers->addObject(next);
    m_nEnabledLayer = 0;
    addChild(layer);
    return true;
}

bool SGLayerMultiplex::initWithArray(SGArray* layers)
{
    // Only the first entry is checked, because it is shown at once; a later entry that is not a
    // layer is refused when switched to.
    if (!layers || layers->count() == 0 || !dynamic_cast<SGLayer*>(layers->objectAtIndex(0)) ||
        !SGLayer::init())
        return false;
    SG_SAFE_RELEASE(m_pLayers);
    m_pLayers = SGArray::createWithCapacity(layers->count());
    m_pLayers->addObjectsFromArray(layers);
    m_pLayers->retain();
    m_nEnabledLayer = 0;
    addChild(layerAt(0));
    return true;
}

void SGLayerMultiplex::addLayer(SGLayer* layer)
{
    if (!layer)
        return;
    if (!m_pLayers) {
        m_pLayers = SGArray::createWithCapacity(5);
        m_pLayers->retain();
    }
    // Adding does not show the layer; that takes a switch.
    m_pLayers->addObject(layer);
}

SGLayer* SGLayerMultiplex::layerAt(unsigned int n) const
{
    if (!m_pLayers || n >= m_pLayers->count())
        return nullptr;
    return dynamic_cast<SGLayer*>(m_pLayers->objectAtIndex(n));
}

bool SGLayerMultiplex::canSwitchTo(unsigned int n, const char* operation) const
{
    if (layerAt(n))
        return true;
    SGLog("SGLayerMultiplex: %s(%u) has no layer to show", operation, n);
    return false;
}

bool SGLayerMultiplex::hideCurrent()
{
    // A multiplex made empty shows nothing until its first switch.
    SGLayer* current = layerAt(m_nEnabledLayer);
    if (!current || current->getParent() != this)
        return false;
    removeChild(current, true);
    return true;
}

void SGLayerMultiplex::switchTo(unsigned int n)
{
    if (!canSwitchTo(n, "switchTo"))
        return;
    // Must follow the check, so that a bad index leaves the present layer on show. Switching to
    // the layer already shown removes it and adds it again.
    hideCurrent();
    m_nEnabledLayer = n;
    addChild(layerAt(n));
}

void SGLayerMultiplex::switchToAndReleaseCurrent(unsigned int n)
{
    // Releasing the layer about to be shown would leave nothing to show.
    if (!canSwitchTo(n, "switchToAndReleaseCurrent") || n == m_nEnabledLayer) {
        if (n == m_nEnabledLayer)
            SGLog("SGLayerMultiplex: switchToAndReleaseCurrent(%u) would release the layer it "
                  "shows",
                  n);
        return;
    }
    // The list holds no nulls: a plain object keeps the released layer's place.
    if (hideCurrent()) {
        SGObject* empty = new SGObject();
        // Keeping the place keeps the other indices valid. With layers 0, 1, 2 and 0 shown,
        // switching to 2 leaves 2 at index 2, where removal would shift it to 1; a later
        // switchTo(0) finds no layer and is refused.
        m_pLayers->replaceObjectAtIndex(m_nEnabledLayer, empty);
        empty->release();
    }
    m_nEnabledLayer = n;
    addChild(layerAt(n));
}

} // namespace sg

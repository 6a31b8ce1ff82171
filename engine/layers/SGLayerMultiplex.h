#pragma once

// A layer that shows one of a list of layers at a time, as its only child.
#include <cstdarg>

#include "engine/layers/SGLayer.h"

namespace sg {

class SGArray;

class SGLayerMultiplex : public SGLayer
{
public:
    SGLayerMultiplex();
    ~SGLayerMultiplex() override;

    // Shows the first layer. The list ends with null; null when the first layer is null.
    static SGLayerMultiplex* create(SGLayer* layer, ...);
    static SGLayerMultiplex* createWithLayer(SGLayer* layer);
    // No layers yet: add some with addLayer, then switch to one.
    static SGLayerMultiplex* create();
    // Null when the array is null or does not start with a layer.
    static SGLayerMultiplex* createWithArray(SGArray* layers);

    bool initWithLayers(SGLayer* layer, va_list params);
    bool initWithArray(SGArray* layers);

    void addLayer(SGLayer* layer);
    // Cleans up the shown layer and shows layer n instead. Ignored (with a log line) when n is
    // out of range or its layer was released.
    void switchTo(unsigned int n);
    // As switchTo, and the multiplex lets go of the layer it hides; its place stays, empty.
    void switchToAndReleaseCurrent(unsigned int n);

    unsigned int getEnabledLayer() const { return m_nEnabledLayer; }
    // Null when there is no list.
    SGArray* getLayers() { return m_pLayers; }
    // The layer at n; null when n is out of range or its place is empty.
    SGLayer* layerAt(unsigned int n) const;

protected:
    // Whether layer n may be shown in place of the current one.
    bool canSwitchTo(unsigned int n, const char* operation) const;
    // Removes the shown layer with cleanup; false when none was shown.
    bool hideCurrent();

    unsigned int m_nEnabledLayer = 0;
    SGArray* m_pLayers = nullptr;
};

} // namespace sg

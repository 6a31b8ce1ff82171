#pragma once

// A layer whose children are menu items. A press on an item selects it, moving the touch
// follows it from item to item and releasing over one activates it. It also lays its items
// out in a column, a row, or a grid by rows or by columns.
#include "engine/layers/SGLayer.h"

namespace sg {

class SGArray;
class SGMenuItem;

enum {
    kSGMenuStateWaiting = 0,
    kSGMenuStateTrackingTouch = 1,
};

// Served before ordinary receivers.
const int kSGMenuHandlerPriority = -128;

class SGMenu : public SGLayerRGBA
{
public:
    SGMenu() = default;
    ~SGMenu() override = default;

    static SGMenu* create();
    // The items up to a terminating null.
    static SGMenu* create(SGMenuItem* item, ...);
    static SGMenu* createWithItem(SGMenuItem* item);
    // Null only when the layer cannot be set up.
    static SGMenu* createWithArray(SGArray* items);

    bool init() override;
    // Window-sized, centred; the items join in array order with their index as z order.
    bool initWithArray(SGArray* items);

    void registerWithTouchDispatcher() override;
    // Changes the registration only, not the touch priority.
    void setHandlerPriority(int priority);

    using SGNode::removeChild;
    void removeChild(SGNode* child, bool cleanup) override;
    void onExit() override;

    bool sgTouchBegan(SGTouch* touch, SGEvent* event) override;
    void sgTouchMoved(SGTouch* touch, SGEvent* event) override;
    void sgTouchEnded(SGTouch* touch, SGEvent* event) override;
    void sgTouchCancelled(SGTouch* touch, SGEvent* event) override;

    // The first visible, enabled item whose rectangle holds the touch, edges included.
    SGMenuItem* itemForTouch(SGTouch* touch);

    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }
    int getState() const { return m_eState; }
    SGMenuItem* getSelectedItem() { return m_pSelectedItem; }

    // One column (or row) centred on the menu's origin, padded by 5 points unless given.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    // Counts of items per row (per column) up to a terminating 0, or boxed in an array.
    // Items beyond the places the counts give are left where they are.
    void alignItemsInColumns(unsigned int columns, ...);
    void alignItemsInColumnsWithArray(SGArray* rows);
    void alignItemsInRows(unsigned int rows, ...);
    void alignItemsInRowsWithArray(SGArray* columns);

protected:
    bool m_bEnabled = false;
    int m_eState = kSGMenuStateWaiting;
    SGMenuItem* m_pSelectedItem = nullptr;
};

} // namespace sg

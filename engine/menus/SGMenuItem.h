#pragma once

// The base of the items a menu holds: a coloured node that the menu selects, unselects and
// activates. Activation calls a member function of a target object with the item as sender.
#include "engine/base/SGGeometry.h"
#include "engine/scene/SGNodeRGBA.h"

namespace sg {

typedef void (SGObject::*SEL_MenuHandler)(SGObject*);
#define sg_menu_selector(_SELECTOR) static_cast<sg::SEL_MenuHandler>(&_SELECTOR)

// Tag of the label item's zoom action and of the sub-item a toggle shows.
const int kSGZoomActionTag = static_cast<int>(0xC0C05002u);
const int kSGCurrentItemTag = static_cast<int>(0xC0C05001u);

class SGMenuItem : public SGNodeRGBA
{
public:
    SGMenuItem() = default;
    ~SGMenuItem() override;

    static SGMenuItem* create();
    static SGMenuItem* create(SGObject* target, SEL_MenuHandler selector);
    // The target is not retained.
    bool initWithTarget(SGObject* target, SEL_MenuHandler selector);
    void setTarget(SGObject* target, SEL_MenuHandler selector);

    // In the parent's space, as the menu hit-tests it.
    SGRect rect();

    // Only while enabled: calls the target.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void registerScriptTapHandler(int handler);
    virtual void unregisterScriptTapHandler();
    int getScriptTapHandler() const { return m_nScriptTapHandler; }
    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }
    virtual bool isSelected() { return m_bSelected; }

protected:
    bool m_bSelected = false;
    bool m_bEnabled = false;
    SGObject* m_pListener = nullptr;
    SEL_MenuHandler m_pfnSelector = nullptr;
    int m_nScriptTapHandler = 0;
};

} // namespace sg

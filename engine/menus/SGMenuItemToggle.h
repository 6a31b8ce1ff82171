#pragma once

// A menu item that cycles through a list of sub-items, showing one at a time as its child.
#include "engine/menus/SGMenuItem.h"

namespace sg {

class SGArray;

class SGMenuItemToggle : public SGMenuItem
{
public:
    SGMenuItemToggle() = default;
    ~SGMenuItemToggle() override;

    // These two leave the colour cascade off; the ones without a target switch it on.
    static SGMenuItemToggle* createWithTarget(SGObject* target, SEL_MenuHandler selector,
                                              SGArray* items);
    // The items up to a terminating null.
    static SGMenuItemToggle* createWithTarget(SGObject* target, SEL_MenuHandler selector,
                                              SGMenuItem* item, ...);
    static SGMenuItemToggle* create();
    static SGMenuItemToggle* create(SGMenuItem* item);
    bool initWithItem(SGMenuItem* item);

    void addSubItem(SGMenuItem* item);
    // Null when there is no sub-item at the selected index.
    SGMenuItem* selectedItem();

    // Advances to the next sub-item before the target is called.
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    virtual unsigned int getSelectedIndex() { return m_uSelectedIndex; }
    // Shows the sub-item and takes its size; an index out of range is ignored.
    virtual void setSelectedIndex(unsigned int index);
    virtual SGArray* getSubItems() { return m_pSubItems; }
    virtual void setSubItems(SGArray* items);

protected:
    bool initWithTargetAndItems(SGObject* target, SEL_MenuHandler selector, SGArray* items);

    unsigned int m_uSelectedIndex = 0;
    SGArray* m_pSubItems = nullptr;
};

} // namespace sg

/*
 * Cycles through a list of sub-items, showing one at a time as its only tagged child. Both init
 * methods fill a fresh array and select index 0; from then on setSelectedIndex swaps the child and
 * fits the toggle to it. Activation moves to the next sub-item before calling the target.
 * Selection is passed to the sub-item on show, while enabling and disabling go to the list.
 */
#include "engine/menus/SGMenuItemToggle.h"

#include <cstdarg>

#include "engine/base/SGArray.h"

namespace sg {

SGMenuItemToggle::~SGMenuItemToggle()
{
    SG_SAFE_RELEASE(m_pSubItems);
}

bool SGMenuItemToggle::initWithTargetAndItems(SGObject* target, SEL_MenuHandler selector,
                                              SGArray* items)
{
    initWithTarget(target, selector);
    setSubItems(SGArray::create());
    if (items) {
        // Copied into the toggle's own array, so later changes to the caller's array do not affect
        // it. setSubItems, by contrast, keeps the very array it is given.
        for (unsigned int i = 0; i < items->count(); ++i)
            m_pSubItems->addObject(items->objectAtIndex(i));
    }
    // An index no sub-item has. With 0 here, setSelectedIndex(0) would see no change and return
    // without showing anything.
    m_uSelectedIndex = 0xFFFFFFFFu;
    setSelectedIndex(0);
    return true;
}

SGMenuItemToggle* SGMenuItemToggle::createWithTarget(SGObject* target, SEL_MenuHandler selector,
                                                     SGArray* items)
{
    SGMenuItemToggle* toggle = new SGMenuItemToggle();
    toggle->initWithTargetAndItems(target, selector, items);
    toggle->autorelease();
    return toggle;
}

SGMenuItemToggle* SGMenuItemToggle::createWithTarget(SGObject* target, SEL_MenuHandler selector,
                                                     SGMenuItem* item, ...)
{
    SGArray* items = SGArray::create();
    va_list args;
    va_start(args, item);
    // The list must end with a null pointer, the only thing that stops the loop. A null first item
    // gives an empty toggle.
    for (SGMenuItem* next = item; next; next = va_arg(args, SGMenuItem*))
        items->addObject(next);
    va_end(args);
    return createWithTarget(target, selector, items);
}

SGMenuItemToggle* SGMenuItemToggle::create()
{
    return create(nullptr);
}

SGMenuItemToggle* SGMenuItemToggle::create(SGMenuItem* item)
{
    SGMenuItemToggle* toggle = new SGMenuItemToggle();
    toggle->initWithItem(item);
    toggle->autorelease();
    return toggle;
}

bool SGMenuItemToggle::initWithItem(SGMenuItem* item)
{
    initWithTarget(nullptr, nullptr);
    setSubItems(SGArray::create());
    if (item)
        m_pSubItems->addObject(item);
    m_uSelectedIndex = 0xFFFFFFFFu;
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Needs an array in place, so an init must have run. The item only joins the list; it is shown
// once its index is selected.
void SGMenuItemToggle::addSubItem(SGMenuItem* item)
{
    m_pSubItems->addObject(item);
}

SGMenuItem* SGMenuItemToggle::selectedItem()
{
    // Also covers an empty toggle, whose index is still the out-of-range start value, and a list
    // replaced by a shorter one.
    if (!m_pSubItems || m_uSelectedIndex >= m_pSubItems->count())
        return nullptr;
    return static_cast<SGMenuItem*>(m_pSubItems->objectAtIndex(m_uSelectedIndex));
}

void SGMenuItemToggle::setSubItems(SGArray* items)
{
    // Retained before the release, so passing the array already held does not destroy it in
    // between.
    SG_SAFE_RETAIN(items);
    SG_SAFE_RELEASE(m_pSubItems);
    m_pSubItems = items;
}

void SGMenuItemToggle::setSelectedIndex(unsigned int index)
{
    // An index out of range is ignored and leaves the current sub-item on show.
    if (index == m_uSelectedIndex || !m_pSubItems || index >= m_pSubItems->count())
        return;
    m_uSelectedIndex = index;
    // Without cleanup: the sub-item that leaves keeps its actions and schedules.
    if (SGNode* shown = getChildByTag(kSGCurrentItemTag))
        shown->removeFromParentAndCleanup(false);
    auto* item = static_cast<SGMenuItem*>(m_pSubItems->objectAtIndex(index));
    addChild(item, 0, kSGCurrentItemTag);
    const SGSize& size = item->getContentSize();
    setContentSize(size);
    // Sub-items are anchored at their centre by default, so half the size makes them fill the
    // toggle: 80 by 30 puts the item at (40, 15).
    item->setPosition(SGPoint(size.width * 0.5f, size.height * 0.5f));
}

void SGMenuItemToggle::selected()
{
    SGMenuItem::selected();
    if (SGMenuItem* item = selectedItem())
        item->selected();
}

void SGMenuItemToggle::unselected()
{
    SGMenuItem::unselected();
    if (SGMenuItem* item = selectedItem())
        item->unselected();
}

void SGMenuItemToggle::activate()
{
    if (m_bEnabled && m_pSubItems && m_pSubItems->count() > 0)
        setSelectedIndex((m_uSelectedIndex + 1) % m_pSubItems->count());
    // Called last, so the target reads the new index. It still runs for an empty or one-item
    // toggle, where nothing changes on screen.
    SGMenuItem::activate();
}

void SGMenuItemToggle::setEnabled(bool enabled)
{
    if (m_bEnabled == enabled)
        return;
    SGMenuItem::setEnabled(enabled);
    if (!m_pSubItems)
        return;
    // Hidden sub-items are included, so one shown later already matches the toggle. A null entry
    // ends the pass.
    for (SGObject* object : *m_pSubItems) {
        if (!object)
            break;
        static_cast<SGMenuItem*>(object)->setEnabled(enabled);
    }
}

} // namespace sg

/*
 * Holds what a pressable node needs: a target with the member function to call on it, selected and
 * enabled flags, and the id of a script handler. Selecting and unselecting only flip a flag here,
 * while activation on an enabled item calls the target first and then hands the item to the script
 * engine.
 */
#include "engine/menus/SGMenuItem.h"

#include "engine/base/SGScriptSupport.h"

namespace sg {

SGMenuItem::~SGMenuItem()
{
    unregisterScriptTapHandler();
}

SGMenuItem* SGMenuItem::create()
{
    return create(nullptr, nullptr);
}

SGMenuItem* SGMenuItem::create(SGObject* target, SEL_MenuHandler selector)
{
    SGMenuItem* item = new SGMenuItem();
    item->initWithTarget(target, selector);
    item->autorelease();
    return item;
}

bool SGMenuItem::initWithTarget(SGObject* target, SEL_MenuHandler selector)
{
    setAnchorPoint(SGPoint(0.5f, 0.5f));
    m_pListener = target;
    m_pfnSelector = selector;
    m_bSelected = false;
    m_bEnabled = true;
    return true;
}

void SGMenuItem::setTarget(SGObject* target, SEL_MenuHandler selector)
{
    m_pListener = target;
    m_pfnSelector = selector;
}

// Uses the unscaled content size, so a zoom on the item leaves the area unchanged. Position (100,
// 50), size 40 by 20 and anchor 0.5 on both axes give an origin of (80, 40).
SGRect SGMenuItem::rect()
{
    return SGRect(m_obPosition.x - m_obContentSize.width * m_obAnchorPoint.x,
                  m_obPosition.y - m_obContentSize.height * m_obAnchorPoint.y,
                  m_obContentSize.width, m_obContentSize.height);
}

void SGMenuItem::activate()
{
    if (!m_bEnabled)
        return;
    if (m_pListener && m_pfnSelector)
        (m_pListener->*m_pfnSelector)(this);
    if (m_eScriptType != kScriptTypeNone) {
        if (SGScriptEngineProtocol* engine =
                SGScriptEngineManager::sharedManager()->getScriptEngine())
            engine->executeMenuItemEvent(this);
    }
}

void SGMenuItem::selected()
{
    m_bSelected = true;
}

void SGMenuItem::unselected()
{
    m_bSelected = false;
}

void SGMenuItem::registerScriptTapHandler(int handler)
{
    unregisterScriptTapHandler();
    m_nScriptTapHandler = handler;
}

void SGMenuItem::unregisterScriptTapHandler()
{
    // An id of 0 means no handler, so a repeated call, such as the destructor's, does not remove
    // the same handler twice.
    if (m_nScriptTapHandler == 0)
        return;
    if (SGScriptEngineProtocol* engine = SGScriptEngineManager::sharedManager()->getScriptEngine())
        engine->removeScriptHandler(m_nScriptTapHandler);
    m_nScriptTapHandler = 0;
}

} // namespace sg

/*
 * Gives derived actions their neutral defaults: stepping and updating do nothing and the action
 * counts as done at once, so run by itself it leaves its node unchanged.
 */
#include "engine/scene/SGAction.h"

#include "engine/base/SGString.h"

namespace sg {

SGAction::SGAction() = default;

SGAction::~SGAction() = default;

SGAction* SGAction::create()
{
    SGAction* action = new SGAction();
    action->autorelease();
    return action;
}

SGObject* SGAction::copyWithZone(SGZone* zone)
{
    SGZone* newZone = nullptr;
    SGAction* copy = nullptr;
    if (zone && zone->m_pCopyObject) {
        // A derived class that has already allocated the copy passes it in the zone, so just the
        // tag is filled in here; without one, a plain action is created.
        copy = static_cast<SGAction*>(zone->m_pCopyObject);
    } else {
        copy = new SGAction();
        newZone = new SGZone(copy);
    }
    // Targets are never copied.
    copy->m_nTag = m_nTag;
    delete newZone;
    return copy;
}

void SGAction::update(float /*time*/) {}

bool SGAction::isDone()
{
    return true;
}

void SGAction::startWithTarget(SGNode* target)
{
    m_pOriginalTarget = target;
    m_pTarget = target;
}

void SGAction::stop()
{
    m_pTarget = nullptr;
}

void SGAction::step(float /*dt*/) {}

const char* SGAction::description()
{
    return SGString::createWithFormat("<SGAction | Tag = %d>", m_nTag)->getCString();
}

} // namespace sg
